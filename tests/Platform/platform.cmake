sw_add_test(tst_virtualkeys SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_virtualkeys.cpp LIBS sw_platform LABELS frame)
sw_add_test(tst_x11hooks SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_x11hooks.cpp
    LIBS sw_xtestkit sw_frame PkgConfig::X11DEPS LABELS frame x11)
sw_add_test(tst_hookstart SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hookstart.cpp
    LIBS sw_xtestkit sw_frame PkgConfig::X11DEPS LABELS frame x11)
sw_add_test(tst_desktopgrab SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_desktopgrab.cpp LIBS sw_platform
    LABELS frame x11)
sw_add_test(tst_bluetoothsettings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bluetoothsettings.cpp LIBS sw_platform LABELS frame)
# Qt's xcb plugin starts libxkbcommon-x11, whose strndup over a counted,
# unterminated buffer trips ASan's strict string checks; nothing of ours.
set_tests_properties(tst_x11hooks tst_hookstart tst_desktopgrab PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
sw_add_test(tst_screenlayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screenlayout.cpp LIBS sw_frame LABELS tools)
