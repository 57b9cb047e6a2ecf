# The main window's construction, page navigation and tool settings page,
# with the real presenter over a fake device manager.
foreach(t tst_mainwindow_startup tst_mainwindow_tools)
    sw_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h
        LIBS sw_testsupport sw_resources LABELS mainwindow TIMEOUT 900)
endforeach()

# The program itself under Xvfb, started from a scratch folder beside the fake
# bridge library, with the simulated remote in the test.
sw_add_test(tst_mainwindow_program SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow_program.cpp
    LIBS sw_testsupport LABELS mainwindow x11)
add_dependencies(tst_mainwindow_program Slidewand Ravelink)
target_compile_definitions(tst_mainwindow_program PRIVATE SLIDEWAND_EXECUTABLE="$<TARGET_FILE:Slidewand>")
# The program beside this test: see e2e.cmake.
set_tests_properties(tst_mainwindow_program PROPERTIES PROCESSORS 2)
