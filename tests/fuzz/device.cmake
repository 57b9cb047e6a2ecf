sw_add_fuzzer(device_receive SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_device_receive.cpp LIBS sw_device)
