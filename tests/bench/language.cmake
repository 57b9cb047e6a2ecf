# bin/bench_language: one language switch of the main window.
sw_add_bench(language SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_language.cpp LIBS sw_testsupport sw_resources)
target_include_directories(bench_language PRIVATE ${PROJECT_SOURCE_DIR}/tests/Widget)
