# The main window's two forms: resources, geometry, start state, lookup.
# The forms are compiled into the test itself so it needs no window class.
sw_add_test(tst_formresources SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_formresources.cpp
    ${PROJECT_SOURCE_DIR}/src/Widget/MainWindow1920.ui ${PROJECT_SOURCE_DIR}/src/Widget/MainWindow2k.ui
    LIBS sw_ui sw_resources sw_testsupport LABELS mainwindow TIMEOUT 900)
target_compile_definitions(tst_formresources PRIVATE SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
set_target_properties(tst_formresources PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/src/Widget)
# Targets made after this point (the photographer of uishots.cmake, which
# takes in shots_forms.cpp) find the forms too.
list(APPEND CMAKE_AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/src/Widget)
