sw_add_test(tst_dialogconventions SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dialogconventions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogRows.cpp LIBS sw_ui sw_resources LABELS dialogs)
