sw_add_test(tst_httpreply SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_httpreply.cpp LIBS sw_presenter LABELS web)
sw_add_test(tst_httpmanager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_httpmanager.cpp LIBS sw_testsupport LABELS web)
