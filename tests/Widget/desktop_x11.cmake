# The secondary windows under real window managers, as a task bar and a pager
# see them; the 2k main window needs a screen larger than 1920x1080.
sw_add_test(tst_dialogs_wm SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dialogs_wm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_ui sw_resources sw_testsupport sw_xtestkit PkgConfig::X11DEPS LABELS dialogs x11 TIMEOUT 900)
set_tests_properties(tst_dialogs_wm PROPERTIES ENVIRONMENT "SW_XVFB_SCREEN=2560x1440x24" PROCESSORS 2)
# The black cover over every pixel of one and of two screens.
sw_add_test(tst_cover_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cover_x11.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS tools x11)
# Screens that change while the program runs, under Xorg with the dummy
# driver (skips where that server cannot start).
sw_add_test(tst_screenchange_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_screenchange_x11.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS tools x11)
