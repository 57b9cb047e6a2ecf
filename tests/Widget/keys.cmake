sw_add_test(tst_keyfuncchooser SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyfuncchooser.cpp
    LIBS sw_tools sw_resources LABELS tools)
sw_add_test(tst_blackscreens SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_blackscreens.cpp
    LIBS sw_tools sw_resources LABELS tools)
