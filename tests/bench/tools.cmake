# bin/bench_tools: frame cost of the on-screen tools and their idle cost.
sw_add_bench(tools SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tools.cpp LIBS sw_tools sw_resources)
