# The main window's behaviour in both families: status, battery, manuals,
# choosers, countdown, file sharing and dialogs, over a fake device manager.
sw_add_test(tst_mainwindow_behaviour SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_behaviour.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_ui sw_resources sw_testsupport LABELS mainwindow TIMEOUT 900)

# Under Xvfb with a tray host: the icon, opening and closing, focus and
# slider presses, and the program itself quitting from the tray menu.
sw_add_test(tst_mainwindow_tray SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_tray.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_xtestkit sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS mainwindow x11)
target_include_directories(tst_mainwindow_tray PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
target_compile_definitions(tst_mainwindow_tray PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_mainwindow_tray Slidewand Ravelink)
set_tests_properties(tst_mainwindow_tray PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")

# The program itself with a simulated remote behind the fake bridge: battery,
# link status, the cover key and an S5 shortcut typed into another program.
sw_add_test(tst_mainwindow_remote SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_remote.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_xtestkit sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS mainwindow x11)
target_include_directories(tst_mainwindow_remote PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
target_compile_definitions(tst_mainwindow_remote PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>"
    SW_KEYSINK="$<TARGET_FILE:presenter_keysink>")
add_dependencies(tst_mainwindow_remote Slidewand Ravelink presenter_keysink)
# The program beside this test: see e2e.cmake.
set_tests_properties(tst_mainwindow_tray PROPERTIES PROCESSORS 2 RESOURCE_LOCK sw_desktop)
set_tests_properties(tst_mainwindow_remote PROPERTIES PROCESSORS 2)
