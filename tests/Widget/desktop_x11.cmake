# The black cover over every pixel of one and of two screens.
sw_add_test(tst_cover_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cover_x11.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS tools x11)
