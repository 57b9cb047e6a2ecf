sw_add_test(tst_singleapplication SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_singleapplication.cpp LIBS sw_frame LABELS frame)
target_include_directories(tst_singleapplication PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
sw_add_test(tst_messagehandler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_messagehandler.cpp LIBS sw_frame LABELS frame)
sw_add_test(tst_customtimer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_customtimer.cpp LIBS sw_frame LABELS frame)
sw_add_test(tst_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_frame.cpp LIBS sw_frame LABELS frame)
sw_add_test(tst_mainwindowframe SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindowframe.cpp LIBS sw_ui sw_resources LABELS frame)
target_include_directories(tst_mainwindowframe PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
# Runs the real program, so it needs it built.
sw_add_test(tst_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp LIBS sw_frame LABELS frame x11)
add_dependencies(tst_startup Slidewand)
target_compile_definitions(tst_startup PRIVATE SLIDEWAND_EXECUTABLE="$<TARGET_FILE:Slidewand>")
# The program beside this test wants a core of its own.
set_tests_properties(tst_startup PROPERTIES PROCESSORS 2)
