# The program in a headless Wayland session (sway, Xwayland, Qt's Wayland
# platform installed) beside a native window: the platform it runs on, its
# tools over the output without the focus, where they start.
sw_add_test(tst_wayland_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wayland_program.cpp
    LIBS sw_xtestkit sw_ui sw_testsupport PkgConfig::X11DEPS LABELS e2e wayland TIMEOUT 300)
target_include_directories(tst_wayland_program PRIVATE ${PROJECT_SOURCE_DIR}/tests/Platform)
target_compile_definitions(tst_wayland_program PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_wayland_program Slidewand Ravelink)
# PipeWire, without which the desktop portal's -wlr backend (the magnifier's
# picture) quits.
set_tests_properties(tst_wayland_program PROPERTIES ENVIRONMENT "SW_WAYLAND_PIPEWIRE=1"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
# The program, this test, sway and Xwayland want a core each.
set_tests_properties(tst_wayland_program PROPERTIES PROCESSORS 2)
# The same under mutter, GNOME's compositor, whose Xwayland keeps a window of
# its own under every other.
add_test(NAME tst_wayland_program_mutter
    COMMAND sh ${SW_TEST_RUNNER} --wayland $<TARGET_FILE:tst_wayland_program>)
set_tests_properties(tst_wayland_program_mutter PROPERTIES LABELS "e2e;wayland" TIMEOUT 300
    WORKING_DIRECTORY ${SLIDEWAND_TEST_DIR} SKIP_RETURN_CODE 77 PROCESSORS 2
    ENVIRONMENT "SW_WAYLAND_COMPOSITOR=mutter"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
