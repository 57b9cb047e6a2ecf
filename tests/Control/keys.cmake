sw_add_test(tst_keyinfo SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyinfo.cpp LIBS sw_tools LABELS tools)
sw_add_test(tst_shortcutkeyedit SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_shortcutkeyedit.cpp LIBS sw_testsupport sw_resources
    LABELS tools)
sw_add_test(tst_previewwidgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_previewwidgets.cpp LIBS sw_tools LABELS tools)
sw_add_test(tst_shortcutkeyedit_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_shortcutkeyedit_x11.cpp
    LIBS sw_xtestkit sw_tools PkgConfig::X11DEPS LABELS tools x11)
