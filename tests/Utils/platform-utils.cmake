sw_add_test(tst_autostart SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_autostart.cpp LIBS sw_frame LABELS frame)
sw_add_test(tst_applanguage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_applanguage.cpp LIBS sw_frame LABELS frame)
sw_add_test(tst_winutils SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_winutils.cpp LIBS sw_testsupport LABELS frame)
add_dependencies(tst_winutils frame_helper)
