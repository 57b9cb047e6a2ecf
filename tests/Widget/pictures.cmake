# The pictures that explain the remote and its tools, checked in the real
# window of both families: manuals, key tags, laser, badge, magnifier lens.
sw_add_test(tst_pictures SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
    LIBS sw_ui sw_resources sw_testsupport Qt5::Svg LABELS mainwindow)
