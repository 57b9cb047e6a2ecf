# The whole program as a user runs it under Xvfb, with a compositor, a tray
# host and a simulated remote behind the fake bridge: the first run's model
# choice, the remote's on-screen tools, quitting from the tray and the
# settings read back by the next run.
sw_add_test(tst_program_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_program_e2e.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_xtestkit sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS e2e x11 TIMEOUT 600)
target_include_directories(tst_program_e2e PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
target_compile_definitions(tst_program_e2e PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_program_e2e Slidewand Ravelink)
set_tests_properties(tst_program_e2e PROPERTIES ENVIRONMENT "SW_XVFB_SCREEN=1920x1080x24"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
# The program, this test and their X server want a core each; the tests that
# keep a tray host and a compositor take turns, so none waits on a starved one.
set_tests_properties(tst_program_e2e PROPERTIES PROCESSORS 2 RESOURCE_LOCK sw_desktop)
