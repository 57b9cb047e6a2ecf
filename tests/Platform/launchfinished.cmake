# The end of a launcher's startup sequence when a launch hands over, seen on
# the X server's root window.
sw_add_test(tst_launchfinishedx11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_launchfinishedx11.cpp
    LIBS sw_frame Qt5::X11Extras PkgConfig::X11DEPS LABELS frame x11)
target_include_directories(tst_launchfinishedx11 PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
# Qt's xcb plugin starts libxkbcommon-x11, whose strndup over a counted,
# unterminated buffer trips ASan's strict string checks; nothing of ours.
set_tests_properties(tst_launchfinishedx11 PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
