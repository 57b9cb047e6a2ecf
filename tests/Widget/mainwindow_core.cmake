# The main window's construction, page navigation and tool settings page,
# with the real presenter over a fake device manager.
foreach(t tst_mainwindow_startup tst_mainwindow_tools)
    sw_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
        LIBS sw_testsupport sw_resources LABELS mainwindow)
endforeach()
