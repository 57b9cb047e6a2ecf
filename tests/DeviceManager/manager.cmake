# Device manager, its Bluetooth LE bridge link and the fake bridge library.

# The fake bridge: libRavelink.so beside the test executables only.
function(sw_fake_ravelink target dir)
    add_library(${target} SHARED ${CMAKE_CURRENT_LIST_DIR}/FakeRavelink.cpp)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME Ravelink
        LIBRARY_OUTPUT_DIRECTORY ${dir} CXX_VISIBILITY_PRESET hidden)
    target_link_libraries(${target} PRIVATE Threads::Threads)
endfunction()

sw_fake_ravelink(Ravelink ${SLIDEWAND_TEST_DIR})
sw_fake_ravelink(RavelinkPartial ${SLIDEWAND_TEST_DIR}/partialbridge)
target_compile_definitions(RavelinkPartial PRIVATE FAKE_RAVELINK_WITHOUT_IS_DEVICE_EXIST)

set(SW_DEVICE_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

# One loader test per library situation, each in its own folder.
sw_add_test(tst_bleinterface SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bleinterface.cpp
    LIBS sw_device sw_testsupport LABELS device)
target_compile_definitions(tst_bleinterface PRIVATE BRIDGE_FULL)
add_dependencies(tst_bleinterface Ravelink)

sw_add_test(tst_bleinterface_partial SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bleinterface.cpp
    LIBS sw_device sw_testsupport LABELS device)
target_compile_definitions(tst_bleinterface_partial PRIVATE BRIDGE_PARTIAL)
set_target_properties(tst_bleinterface_partial PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR}/partialbridge)
add_dependencies(tst_bleinterface_partial RavelinkPartial)

sw_add_test(tst_bleinterface_nobridge SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bleinterface.cpp
    LIBS sw_device sw_testsupport LABELS device)
target_compile_definitions(tst_bleinterface_nobridge PRIVATE FAKE_RAVELINK_FILE="$<TARGET_FILE:Ravelink>")
set_target_properties(tst_bleinterface_nobridge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR}/nobridge)
add_dependencies(tst_bleinterface_nobridge Ravelink)

sw_add_test(tst_bledevice SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bledevice.cpp LIBS sw_device sw_testsupport LABELS device)
add_dependencies(tst_bledevice Ravelink)

sw_add_test(tst_devicemanager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_devicemanager.cpp
    LIBS sw_device sw_testsupport LABELS device TIMEOUT 900)
add_dependencies(tst_devicemanager Ravelink)
