# The program's magnifier in a headless sway session, its picture from
# xdg-desktop-portal-wlr (which needs PipeWire running) over a native client.
sw_add_test(tst_magnifier_wayland SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_magnifier_wayland.cpp
    LIBS sw_testsupport sw_resources LABELS e2e wayland TIMEOUT 300)
target_compile_definitions(tst_magnifier_wayland PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_magnifier_wayland Slidewand Ravelink)
# The portal's backend writes its picture to one fixed file in /tmp.
set_tests_properties(tst_magnifier_wayland PROPERTIES ENVIRONMENT "SW_WAYLAND_PIPEWIRE=1"
    PROCESSORS 2 RESOURCE_LOCK sw_screenshot_portal)
