# The program itself over a settings file of hostile numbers, its tools shown
# and stepped by a simulated remote behind the fake bridge.
sw_add_test(tst_hostile_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hostile_settings.cpp
    LIBS sw_testsupport LABELS mainwindow x11 TIMEOUT 600)
target_compile_definitions(tst_hostile_settings PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_hostile_settings Slidewand Ravelink)
set_tests_properties(tst_hostile_settings PROPERTIES PROCESSORS 2
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
