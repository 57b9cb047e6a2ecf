foreach(t tst_kdevice_requests)
    sw_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp LIBS sw_device sw_testsupport LABELS device)
endforeach()
