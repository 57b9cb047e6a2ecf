sw_add_test(tst_singleapplication SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_singleapplication.cpp LIBS sw_frame LABELS frame)
