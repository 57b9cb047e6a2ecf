# The hidraw backend of the HID library against a fake sysfs tree.
sw_add_test(tst_linuxhid
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_linuxhid.cpp ${CMAKE_CURRENT_LIST_DIR}/LinuxHidFakeSysfs.cpp
    LIBS sw_hid_linux LABELS device)
