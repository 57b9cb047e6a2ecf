# The desktop portal's clients against stand-in portals on a private bus.
sw_add_test(tst_screenshotportal SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screenshotportal.cpp
    LIBS sw_platform sw_testsupport LABELS frame)
