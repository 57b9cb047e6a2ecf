# The HID library's hidraw backend is chosen at link time: it is its own static
# library, linked into the application only. Tests of the layers above link the
# simulated backend instead (tests/support/SimHidBackend.cpp).
set(SW_HID_LINUX_PATTERN "/Platform/LinuxHid[^/]*\\.(cpp|h)$")
get_target_property(_platform_sources sw_platform SOURCES)
set(SW_HID_LINUX_SOURCES ${_platform_sources})
list(FILTER SW_HID_LINUX_SOURCES INCLUDE REGEX "${SW_HID_LINUX_PATTERN}")
list(FILTER _platform_sources EXCLUDE REGEX "${SW_HID_LINUX_PATTERN}")
if(NOT _platform_sources)
    set(_platform_sources ${CMAKE_CURRENT_BINARY_DIR}/sw_platform_empty.cpp)
    if(NOT EXISTS ${_platform_sources})
        file(WRITE ${_platform_sources} "// no sources yet\n")
    endif()
endif()
set_property(TARGET sw_platform PROPERTY SOURCES ${_platform_sources})

add_library(sw_hid_linux STATIC ${SW_HID_LINUX_SOURCES})
target_include_directories(sw_hid_linux PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Platform)
target_link_libraries(sw_hid_linux PUBLIC sw_device Qt5::Core)

# Whole archive: nothing in the application refers to the backend by name
# before the library that calls it, so the linker would otherwise drop it.
# The -u list keeps every hid_ function in the executable even when nothing
# calls it yet, and the dynamic list exports these by name and nothing else
# of the program: libraries loaded at run time see only the HID functions.
set(SW_HID_EXPORTS hid_init hid_exit hid_enumerate hid_free_enumeration hid_open hid_open_path hid_write
    hid_read_timeout hid_read hid_set_nonblocking hid_send_feature_report hid_get_feature_report hid_close
    hid_get_manufacturer_string hid_get_product_string hid_get_serial_number_string hid_get_indexed_string
    hid_error hid_set_event hid_get_input_report_length hid_get_output_report_length)
foreach(sym ${SW_HID_EXPORTS})
    target_link_options(Slidewand PRIVATE "LINKER:--undefined=${sym}")
endforeach()
set(_hid_dynamic_list ${CMAKE_CURRENT_BINARY_DIR}/Slidewand.dynamic-list)
list(JOIN SW_HID_EXPORTS ";\n    " _hid_dynamic_body)
file(CONFIGURE OUTPUT ${_hid_dynamic_list} CONTENT "{\n    ${_hid_dynamic_body};\n};\n")
target_link_options(Slidewand PRIVATE "LINKER:--dynamic-list=${_hid_dynamic_list}")
# The linker would also export what the program shares with a library it
# links (template code that both hold, such as std::vector members): the
# version script keeps those local, so each uses its own copy.
set(_hid_version_script ${CMAKE_CURRENT_BINARY_DIR}/Slidewand.version)
file(CONFIGURE OUTPUT ${_hid_version_script}
    CONTENT "{\n  global:\n    ${_hid_dynamic_body};\n  local:\n    *;\n};\n")
target_link_options(Slidewand PRIVATE "LINKER:--version-script=${_hid_version_script}")
set_property(TARGET Slidewand APPEND PROPERTY LINK_DEPENDS ${_hid_dynamic_list} ${_hid_version_script})
target_link_libraries(Slidewand PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,sw_hid_linux>")

# Access for the logged-in user to the remotes' hidraw nodes. udev reads
# /usr/lib/udev/rules.d and /etc/udev/rules.d; set SLIDEWAND_UDEV_RULES_DIR to
# /etc/udev/rules.d when installing under another prefix. The Debian package
# keeps it in /usr/lib/udev/rules.d (dist/debian/cpack-layout.cmake).
set(SLIDEWAND_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING "Where cmake --install puts the udev rule")
install(FILES ${PROJECT_SOURCE_DIR}/dist/udev/70-slidewand.rules DESTINATION ${SLIDEWAND_UDEV_RULES_DIR})
