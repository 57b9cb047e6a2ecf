# The program under real window managers that keep others from taking the
# focus (mutter and kwin on X11): a second launch brings its window over a
# focused full-screen window.
sw_add_test(tst_activation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_activation.cpp
    LIBS sw_xtestkit sw_ui sw_resources sw_testsupport PkgConfig::X11DEPS LABELS e2e x11 TIMEOUT 300)
target_compile_definitions(tst_activation PRIVATE SW_SLIDEWAND="$<TARGET_FILE:Slidewand>")
add_dependencies(tst_activation Slidewand Ravelink)
set_tests_properties(tst_activation PROPERTIES PROCESSORS 2)
