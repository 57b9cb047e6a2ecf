find_package(OpenSSL REQUIRED COMPONENTS Crypto)
sw_add_fuzzer(httpreply SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_httpreply.cpp LIBS sw_presenter OpenSSL::Crypto)
