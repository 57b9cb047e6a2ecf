# Every form's widget geometry against one table, both families.
sw_add_test(tst_form_geometry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_form_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogRows.cpp
    ${PROJECT_SOURCE_DIR}/src/Widget/MainWindow1920.ui ${PROJECT_SOURCE_DIR}/src/Widget/MainWindow2k.ui
    LIBS sw_ui sw_resources sw_testsupport LABELS mainwindow dialogs)
target_compile_definitions(tst_form_geometry PRIVATE
    SW_FORM_TABLE="${CMAKE_CURRENT_LIST_DIR}/form_geometry.txt")
set_target_properties(tst_form_geometry PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/src/Widget)

# The committed main window forms are exactly what the form writer makes of
# its table.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_test(NAME tst_mainwindow_forms_written
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_mainwindow_forms.py ${PROJECT_SOURCE_DIR})
    set_tests_properties(tst_mainwindow_forms_written PROPERTIES LABELS mainwindow TIMEOUT 120)
endif()

# Every text of every window state in English, against one table of the
# English of the Chinese texts; and back in Chinese.
sw_add_test(tst_english_walker SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_english_walker.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowRig.h LIBS sw_testsupport sw_resources LABELS mainwindow)
target_compile_definitions(tst_english_walker PRIVATE
    SW_ENGLISH_TEXTS="${CMAKE_CURRENT_LIST_DIR}/english_texts.txt")
