sw_add_test(tst_dialogconventions SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dialogconventions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogRows.cpp LIBS sw_ui sw_resources sw_testsupport LABELS dialogs)
sw_add_test(tst_selectdevicedialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_selectdevicedialog.cpp
    LIBS sw_ui sw_resources LABELS dialogs)
sw_add_test(tst_bleconnectdialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bleconnectdialog.cpp
    LIBS sw_ui sw_resources sw_testsupport LABELS dialogs)
sw_add_test(tst_workmodedialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workmodedialog.cpp
    LIBS sw_ui sw_resources LABELS dialogs)
sw_add_test(tst_workmodex11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workmodex11.cpp
    LIBS sw_ui sw_resources LABELS dialogs x11)
target_include_directories(tst_workmodex11 PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
sw_add_test(tst_keyviewer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_keyviewer.cpp
    LIBS sw_ui sw_resources LABELS dialogs)
