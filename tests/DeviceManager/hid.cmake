# The HID library: descriptor parser, and the library contract run against both
# backends (the simulated one and the hidraw one over a fake sysfs tree).
sw_add_test(tst_hid_descriptor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hid_descriptor.cpp LIBS sw_device LABELS device)
sw_add_test(tst_hid_nobackend SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hid_nobackend.cpp LIBS sw_device LABELS device)

# Any test linking the support library gets the simulated backend, even when it
# only reaches the HID library through the layers above.
target_link_options(sw_testsupport INTERFACE "LINKER:--undefined=_ZN13SimHidBackend5resetEv")

sw_add_test(tst_hid_contract_sim
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hid_contract.cpp ${CMAKE_CURRENT_LIST_DIR}/HidContractRigSim.cpp
    LIBS sw_testsupport LABELS device)
target_include_directories(tst_hid_contract_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR})

sw_add_test(tst_hid_contract_linux
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hid_contract.cpp ${CMAKE_CURRENT_LIST_DIR}/HidContractRigLinux.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../Platform/LinuxHidFakeSysfs.cpp
    LIBS sw_hid_linux LABELS device)
target_include_directories(tst_hid_contract_linux PRIVATE ${CMAKE_CURRENT_LIST_DIR}
    ${CMAKE_CURRENT_LIST_DIR}/../Platform)

sw_add_test(tst_kdevicediscovery SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_kdevicediscovery.cpp
    LIBS sw_testsupport LABELS device)

sw_add_test(tst_khiddevice SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_khiddevice.cpp LIBS sw_testsupport LABELS device
    TIMEOUT 600)
