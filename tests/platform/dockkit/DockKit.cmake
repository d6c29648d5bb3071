# Docking kit window tests and the demo frame they drive, which the demo program in
# examples/dockkit shares (included by CMakeLists.txt only when the window parts are built).

add_library(dockkit_demo_frame STATIC ${CMAKE_CURRENT_LIST_DIR}/DockKitDemoFrame.cpp)
target_compile_options(dockkit_demo_frame PRIVATE ${PWK_WARNINGS})
target_include_directories(dockkit_demo_frame PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(dockkit_demo_frame PUBLIC dockkit)

find_package(X11 REQUIRED)
pwk_test(DockKitGuiTest SOURCES DockKitGuiTest.cpp
  LIBS dockkit_demo_frame pwk_test_support GUI OWN_MAIN TIMEOUT 180 SHARDS 2)
