sw_add_test(tst_hooklogic SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hooklogic.cpp LIBS sw_frame LABELS frame)
sw_add_test(tst_hookmanager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_hookmanager.cpp LIBS sw_testsupport LABELS frame)
