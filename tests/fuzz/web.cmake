sw_add_fuzzer(httpreply SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_httpreply.cpp LIBS sw_presenter)
