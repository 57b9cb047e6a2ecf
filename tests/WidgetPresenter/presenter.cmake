# The main window presenter against a recording view and a fake device manager.
foreach(t tst_presenter_startup tst_presenter_keys tst_presenter_device tst_presenter_web tst_presenter_picture)
    sw_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${CMAKE_CURRENT_LIST_DIR}/PresenterRig.h
        LIBS sw_testsupport sw_resources LABELS presenter)
endforeach()

# Under Xvfb, with the real device layer over the simulated HID backend; the
# keys typed go to a window of another process, as they would to a slideshow.
add_executable(presenter_keysink ${CMAKE_CURRENT_LIST_DIR}/presenter_keysink.cpp)
target_link_libraries(presenter_keysink PRIVATE Qt5::Widgets Qt5::Test)
set_target_properties(presenter_keysink PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR})
sw_add_test(tst_presenter_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_presenter_x11.cpp
    LIBS sw_testsupport sw_resources LABELS presenter x11)
add_dependencies(tst_presenter_x11 presenter_keysink)
target_compile_definitions(tst_presenter_x11 PRIVATE SW_KEYSINK="$<TARGET_FILE:presenter_keysink>")
if(TARGET Ravelink)
    add_dependencies(tst_presenter_x11 Ravelink)
endif()

# QR pictures decoded beside the window; the samples are written with zlib
# and libjpeg.
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
sw_add_test(tst_qrcodepicture SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qrcodepicture.cpp
    LIBS sw_testsupport ZLIB::ZLIB JPEG::JPEG LABELS presenter)
