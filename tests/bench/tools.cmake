# bin/bench_tools: frame cost of the on-screen tools and their idle cost.
sw_add_bench(tools SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tools.cpp LIBS sw_tools sw_resources)
# bin/bench_first_show: the first show of a tool in a fresh process and the
# memory once every tool has been shown.
sw_add_bench(first_show SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_first_show.cpp LIBS sw_testsupport sw_resources)
