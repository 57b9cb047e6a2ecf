sw_add_test(tst_singleapplication SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_singleapplication.cpp LIBS sw_frame LABELS frame)
sw_add_test(tst_messagehandler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_messagehandler.cpp LIBS sw_frame LABELS frame)
sw_add_test(tst_customtimer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_customtimer.cpp LIBS sw_frame LABELS frame)
