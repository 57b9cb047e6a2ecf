# Helper process for the crash and exit-time tests.
add_executable(frame_helper ${CMAKE_CURRENT_LIST_DIR}/frame_helper.cpp)
target_link_libraries(frame_helper PRIVATE sw_frame)
set_target_properties(frame_helper PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR})

# Where the read-only files and the writable ones are, by the executable's layout.
sw_add_test(tst_apppaths SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_apppaths.cpp LABELS frame install)
add_dependencies(tst_apppaths frame_helper)
sw_add_test(tst_crashhandler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_crashhandler.cpp LABELS frame)
add_dependencies(tst_crashhandler frame_helper)
