find_package(OpenSSL REQUIRED COMPONENTS Crypto)
sw_add_test(tst_updatepresenter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_updatepresenter.cpp
    LIBS sw_testsupport OpenSSL::Crypto LABELS web)
