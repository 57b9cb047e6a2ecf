sw_add_bench(device SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_device.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bench_device_manager.cpp LIBS sw_device sw_testsupport)
