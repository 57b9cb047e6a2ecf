# Language switching of both main windows, with their real presenters over a
# fake device manager.
sw_add_test(tst_mainwindow_language SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_language.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h LIBS sw_testsupport sw_resources LABELS mainwindow TIMEOUT 900)

# The program itself switching its language under Xvfb, with a compositor
# and a tray host: once on a 1920x1080 screen, once on a 2560x1440 one.
sw_add_test(tst_language_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_language_program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_xtestkit sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS e2e x11 TIMEOUT 600)
target_include_directories(tst_language_program PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
target_compile_definitions(tst_language_program PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_language_program Slidewand Ravelink)
set_tests_properties(tst_language_program PROPERTIES ENVIRONMENT "SW_XVFB_SCREEN=1920x1080x24")
add_test(NAME tst_language_program_2k
    COMMAND sh ${SW_TEST_RUNNER} --x11 $<TARGET_FILE:tst_language_program>)
set_tests_properties(tst_language_program_2k PROPERTIES LABELS "e2e;x11" TIMEOUT 600
    WORKING_DIRECTORY ${SLIDEWAND_TEST_DIR} ENVIRONMENT "SW_XVFB_SCREEN=2560x1440x24")
# Programs on a desktop of their own: see e2e.cmake.
set_tests_properties(tst_language_program tst_language_program_2k PROPERTIES PROCESSORS 2 RESOURCE_LOCK sw_desktop)

# Under Xvfb with window managers, clicked through the X server: the
# language drop-down leaving the screen (also for another program's click), and the English status line with
# the shipped font.
sw_add_test(tst_mainwindow_x11clicks SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_x11clicks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h ${CMAKE_CURRENT_LIST_DIR}/StatusLine.h
    LIBS sw_xtestkit sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS mainwindow x11 TIMEOUT 900)
target_include_directories(tst_mainwindow_x11clicks PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
set_tests_properties(tst_mainwindow_x11clicks PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
