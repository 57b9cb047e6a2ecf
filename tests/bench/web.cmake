# bin/bench_web: a large installer download from a server on 127.0.0.1,
# the client's CPU time and peak memory.
sw_add_bench(web SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_web.cpp LIBS sw_presenter)
