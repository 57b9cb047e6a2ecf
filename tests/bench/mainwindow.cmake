# Runs the program itself, so it needs it built.
sw_add_bench(mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_mainwindow.cpp LIBS sw_frame)
add_dependencies(bench_mainwindow Slidewand)
target_compile_definitions(bench_mainwindow PRIVATE SLIDEWAND_EXECUTABLE="$<TARGET_FILE:Slidewand>")
