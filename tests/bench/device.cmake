sw_add_bench(device SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_device.cpp LIBS sw_device)
