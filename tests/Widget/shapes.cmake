# Every window with see-through parts over a plain desktop, with and without
# a compositing manager; the 2k windows need a screen larger than 1920x1080.
sw_add_test(tst_windowshapex11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_windowshapex11.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h LIBS sw_ui sw_resources sw_testsupport LABELS dialogs x11 TIMEOUT 600)
set_tests_properties(tst_windowshapex11 PROPERTIES ENVIRONMENT "SW_XVFB_SCREEN=2560x1440x24")
