# A launch handing over to the running copy, seen on the X server: the end
# of the launcher's startup sequence and the window brought back on screen.
sw_add_test(tst_handoverx11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_handoverx11.cpp
    LIBS sw_frame Qt5::X11Extras PkgConfig::X11DEPS LABELS frame x11)
target_include_directories(tst_handoverx11 PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
# Qt's xcb plugin starts libxkbcommon-x11, whose strndup over a counted,
# unterminated buffer trips ASan's strict string checks; nothing of ours.
set_tests_properties(tst_handoverx11 PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
