# bin/bench_program: the program itself beside the fake bridge, with trayer as
# its tray host: start-up to the tray icon, idle CPU and resident size.
sw_add_bench(program SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_program.cpp
    LIBS sw_frame sw_testsupport PkgConfig::X11DEPS)
add_dependencies(bench_program Slidewand Ravelink sw_test_res)
target_compile_definitions(bench_program PRIVATE SLIDEWAND_EXECUTABLE="$<TARGET_FILE:Slidewand>"
    SW_FAKE_BRIDGE="$<TARGET_FILE:Ravelink>" SW_TEST_RES="${SLIDEWAND_TEST_DIR}/res")
