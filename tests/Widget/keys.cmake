sw_add_test(tst_keyfuncchooser SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyfuncchooser.cpp
    LIBS sw_tools sw_resources LABELS tools)
sw_add_test(tst_blackscreens SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_blackscreens.cpp
    LIBS sw_tools sw_resources LABELS tools)
sw_add_test(tst_countdown_wm SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_countdown_wm.cpp
    LIBS sw_tools sw_resources sw_xtestkit PkgConfig::X11DEPS LABELS tools x11)
target_include_directories(tst_countdown_wm PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
set_tests_properties(tst_countdown_wm PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
