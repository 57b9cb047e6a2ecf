# The private folders (instance lock, downloads) and the folders above them.
sw_add_test(tst_privatedir SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_privatedir.cpp LIBS sw_platform LABELS frame)
target_include_directories(tst_privatedir PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
