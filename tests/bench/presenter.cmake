sw_add_bench(presenter SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_presenter.cpp LIBS sw_testsupport sw_resources)
