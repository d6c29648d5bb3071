# Docking kit window tests, the demo program and the demo frame they share (included by
# CMakeLists.txt only when the window parts are built).

add_library(dockkit_demo_frame STATIC ${CMAKE_CURRENT_LIST_DIR}/DockKitDemoFrame.cpp)
target_compile_options(dockkit_demo_frame PRIVATE ${PWK_WARNINGS})
target_include_directories(dockkit_demo_frame PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(dockkit_demo_frame PUBLIC dockkit)

# The demo program: built with the tests, not installed.
add_executable(DockKitDemo ${CMAKE_CURRENT_LIST_DIR}/DockKitDemo.cpp)
target_compile_options(DockKitDemo PRIVATE ${PWK_WARNINGS})
target_link_libraries(DockKitDemo PRIVATE dockkit_demo_frame)

find_package(X11 REQUIRED)
pwk_test(DockKitGuiTest SOURCES DockKitGuiTest.cpp
  LIBS dockkit_demo_frame pwk_test_support GUI OWN_MAIN TIMEOUT 180)
