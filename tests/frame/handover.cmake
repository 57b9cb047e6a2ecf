# The running copy's reading of later launches' hand-overs, with the test as
# the running copy.
sw_add_test(tst_handover SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_handover.cpp LIBS sw_frame LABELS frame)
target_include_directories(tst_handover PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
