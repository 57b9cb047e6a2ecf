# Language switching of both main windows, with their real presenters over a
# fake device manager.
sw_add_test(tst_mainwindow_language SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_language.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h LIBS sw_testsupport sw_resources LABELS mainwindow)
