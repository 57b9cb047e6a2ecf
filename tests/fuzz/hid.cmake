sw_add_fuzzer(hid_descriptor SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_hid_descriptor.cpp LIBS sw_device)
