foreach(t tst_kdevice_requests tst_kdevice_queue tst_kdevice_decode tst_kdevice_auth tst_kdevice_remote)
    sw_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp LIBS sw_device sw_testsupport LABELS device)
endforeach()
