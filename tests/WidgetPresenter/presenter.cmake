# The main window presenter against a recording view and a fake device manager.
foreach(t tst_presenter_startup tst_presenter_keys tst_presenter_device tst_presenter_web)
    sw_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${CMAKE_CURRENT_LIST_DIR}/PresenterRig.h
        LIBS sw_testsupport sw_resources LABELS presenter)
endforeach()
