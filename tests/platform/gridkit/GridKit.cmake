# Grid kit window tests and the demo grid they drive, which the benchmark and the demo program
# in examples/gridkit share (included by CMakeLists.txt only when the window parts are built).

add_library(gridkit_demo_grid STATIC ${CMAKE_CURRENT_LIST_DIR}/GridKitDemoGrid.cpp)
target_compile_options(gridkit_demo_grid PRIVATE ${PWK_WARNINGS})
target_include_directories(gridkit_demo_grid PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(gridkit_demo_grid PUBLIC grid gridkit_core)

pwk_test(GridKitGuiTest SOURCES GridKitGuiTest.cpp LIBS gridkit_demo_grid gridkit_wx
  GUI OWN_MAIN TIMEOUT 90 SHARDS 2)
