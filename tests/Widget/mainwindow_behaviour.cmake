# The main window's behaviour in both families: status, battery, manuals,
# choosers, countdown, file sharing and dialogs, over a fake device manager.
sw_add_test(tst_mainwindow_behaviour SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_behaviour.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_ui sw_resources sw_testsupport LABELS mainwindow)
