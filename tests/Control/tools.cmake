# On-screen tools: laser, spotlight, magnifier, annotation.
foreach(t tst_overlayframe tst_overlaypaint tst_overlaytiming tst_screenannotation)
    sw_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${CMAKE_CURRENT_LIST_DIR}/OverlayTestKit.h
        LIBS sw_tools sw_resources LABELS tools)
endforeach()
sw_add_test(tst_overlayx11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_overlayx11.cpp LIBS sw_tools sw_resources
    LABELS tools x11)
