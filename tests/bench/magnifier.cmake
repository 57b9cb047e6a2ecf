# bin/bench_magnifier_portal: the magnifier key to the lens on screen, with
# the picture from the X server, a stand-in portal, or a Wayland session's own.
sw_add_bench(magnifier_portal SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_magnifier_portal.cpp
    LIBS sw_testsupport sw_resources)
