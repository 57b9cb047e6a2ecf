sw_add_test(tst_dialogs_b SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dialogs_b.cpp
    LIBS sw_testsupport sw_resources LABELS dialogs)
