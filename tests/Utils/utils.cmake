sw_add_test(tst_datamanager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_datamanager.cpp LIBS sw_frame LABELS frame)
