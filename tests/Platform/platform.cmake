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
# The remote-desktop portal client against a stand-in portal on a bus of the
# test's own.
sw_add_test(tst_remotedesktopportal SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_remotedesktopportal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemoteDesktopStandIn.h LIBS sw_platform Qt5::DBus LABELS frame)
target_include_directories(tst_remotedesktopportal PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support)
add_executable(remotedesktop_standin ${CMAKE_CURRENT_LIST_DIR}/remotedesktop_standin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemoteDesktopStandIn.h)
target_link_libraries(remotedesktop_standin PRIVATE Qt5::Core Qt5::DBus)
set_target_properties(remotedesktop_standin PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR})
add_dependencies(tst_remotedesktopportal remotedesktop_standin)
target_compile_definitions(tst_remotedesktopportal PRIVATE
    SW_REMOTEDESKTOP_STANDIN="$<TARGET_FILE:remotedesktop_standin>")
# The same keys into a native window of mutter's headless Wayland session,
# through mutter's own remote-desktop interface: from the injector, and from
# the program at a press of the simulated remote.
add_executable(wayland_keylog ${CMAKE_CURRENT_LIST_DIR}/wayland_keylog.cpp)
target_link_libraries(wayland_keylog PRIVATE Qt5::Widgets)
set_target_properties(wayland_keylog PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR})
sw_add_test(tst_remotedesktop_mutter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_remotedesktop_mutter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemoteDesktopStandIn.h LIBS sw_testsupport sw_resources Qt5::DBus
    LABELS e2e wayland)
add_dependencies(tst_remotedesktop_mutter wayland_keylog Slidewand Ravelink)
target_compile_definitions(tst_remotedesktop_mutter PRIVATE SW_WAYLAND_KEYLOG="$<TARGET_FILE:wayland_keylog>"
    SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
set_tests_properties(tst_remotedesktop_mutter PROPERTIES ENVIRONMENT "SW_WAYLAND_COMPOSITOR=mutter"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
