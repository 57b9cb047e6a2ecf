# The program started again and again under openbox, kwin_x11, xfwm4 and
# mutter beside a tray host: its window reaches the screen at the first show
# and from the tray; once on a 1920x1080 screen, once on a 2560x1440 one.
sw_add_test(tst_mainwindow_show_wm SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_show_wm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_xtestkit sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS e2e x11 TIMEOUT 900)
target_include_directories(tst_mainwindow_show_wm PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
target_compile_definitions(tst_mainwindow_show_wm PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_mainwindow_show_wm Slidewand Ravelink)
set_tests_properties(tst_mainwindow_show_wm PROPERTIES ENVIRONMENT "SW_XVFB_SCREEN=1920x1080x24")
add_test(NAME tst_mainwindow_show_wm_2k
    COMMAND sh ${SW_TEST_RUNNER} --x11 $<TARGET_FILE:tst_mainwindow_show_wm>)
set_tests_properties(tst_mainwindow_show_wm_2k PROPERTIES LABELS "e2e;x11" TIMEOUT 900
    WORKING_DIRECTORY ${SLIDEWAND_TEST_DIR} ENVIRONMENT "SW_XVFB_SCREEN=2560x1440x24")
# Programs on a desktop of their own: see e2e.cmake.
set_tests_properties(tst_mainwindow_show_wm tst_mainwindow_show_wm_2k PROPERTIES PROCESSORS 2
    RESOURCE_LOCK sw_desktop
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
