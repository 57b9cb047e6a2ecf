sw_add_test(tst_processstart SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_processstart.cpp LIBS sw_platform LABELS frame)
