# Every control of the main window and of the dialogs clicked as a user
# clicks it, and the window's sequences step by step.
sw_add_test(tst_controls_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_controls_mainwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h ${CMAKE_CURRENT_LIST_DIR}/UserClicks.h
    LIBS sw_ui sw_resources sw_testsupport LABELS mainwindow TIMEOUT 900)
sw_add_test(tst_controls_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_controls_dialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UserClicks.h LIBS sw_ui sw_resources sw_testsupport LABELS dialogs)
sw_add_test(tst_sequences SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sequences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h ${CMAKE_CURRENT_LIST_DIR}/UserClicks.h
    LIBS sw_ui sw_resources sw_testsupport LABELS mainwindow)
