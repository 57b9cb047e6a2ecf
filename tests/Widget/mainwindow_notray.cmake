# Under Xvfb with no tray host: the close button ends the program, in this
# process over a stand-in for the tray and in the program itself; once a
# tray host comes up it puts the window away again.
sw_add_test(tst_mainwindow_notray SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_notray.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_xtestkit sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS mainwindow x11)
target_include_directories(tst_mainwindow_notray PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
target_compile_definitions(tst_mainwindow_notray PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_mainwindow_notray Slidewand Ravelink)
set_tests_properties(tst_mainwindow_notray PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
# The program beside this test: see e2e.cmake.
set_tests_properties(tst_mainwindow_notray PROPERTIES PROCESSORS 2)
