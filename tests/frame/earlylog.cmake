# What the start-up says before the log is open.
sw_add_test(tst_earlylog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_earlylog.cpp LIBS sw_frame LABELS frame)
