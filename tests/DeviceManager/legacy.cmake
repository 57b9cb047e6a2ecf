# The older device stack, on the simulated HID backend and the fake bridge.
sw_add_test(tst_legacydevice SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_legacydevice.cpp
    LIBS sw_testsupport LABELS device)
target_include_directories(tst_legacydevice PRIVATE ${CMAKE_CURRENT_LIST_DIR})
add_dependencies(tst_legacydevice Ravelink)

# Without a bridge library beside the executable.
sw_add_test(tst_legacydevice_nobridge SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_legacydevice_nobridge.cpp
    LIBS sw_testsupport LABELS device)
set_target_properties(tst_legacydevice_nobridge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR}/legacynobridge)
