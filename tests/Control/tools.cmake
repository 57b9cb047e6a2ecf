# On-screen tools: laser, spotlight, magnifier, annotation.
foreach(t tst_overlayframe tst_overlaypaint tst_overlaytiming tst_screenannotation)
    sw_add_test(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp ${CMAKE_CURRENT_LIST_DIR}/OverlayTestKit.h
        LIBS sw_tools sw_resources LABELS tools)
endforeach()
sw_add_test(tst_overlayx11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_overlayx11.cpp LIBS sw_tools sw_resources
    sw_xtestkit LABELS tools x11)
target_include_directories(tst_overlayx11 PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)

# The screenshot helper is driven by scripts/screenshots.sh; the test runs the
# script and checks the pictures.
add_executable(tools_screenshot ${CMAKE_CURRENT_LIST_DIR}/tools_screenshot.cpp)
target_link_libraries(tools_screenshot PRIVATE sw_tools sw_resources Qt5::Test)
set_target_properties(tools_screenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR})
sw_add_test(tst_toolscreenshots TIMEOUT 900 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_toolscreenshots.cpp
    LIBS sw_tools sw_resources LABELS tools x11)
add_dependencies(tst_toolscreenshots tools_screenshot)
target_compile_definitions(tst_toolscreenshots PRIVATE
    SW_SCREENSHOT_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/screenshots.sh"
    SW_SCREENSHOT_HELPER="$<TARGET_FILE:tools_screenshot>")
# Several X servers with their compositors, one after another.
set_tests_properties(tst_toolscreenshots PROPERTIES PROCESSORS 2)
# Every tool over every pixel of one and of two screens.
sw_add_test(tst_tooledges_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tooledges_x11.cpp
    LIBS sw_tools sw_resources PkgConfig::X11DEPS LABELS tools x11)
target_include_directories(tst_tooledges_x11 PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
# The same at a scale factor of 2 on a 4K screen.
add_test(NAME tst_tooledges_x11_scale2 COMMAND sh ${SW_TEST_RUNNER} --x11 $<TARGET_FILE:tst_tooledges_x11>)
set_tests_properties(tst_tooledges_x11_scale2 PROPERTIES LABELS "tools;x11" TIMEOUT 300
    WORKING_DIRECTORY ${SLIDEWAND_TEST_DIR} ENVIRONMENT "SW_XVFB_SCREEN=3840x2160x24;QT_SCALE_FACTOR=2")
# The magnifier's picture: from the portal (a test double here) or the X server.
sw_add_test(tst_zoompicture SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_zoompicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OverlayTestKit.h LIBS sw_tools sw_resources LABELS tools)
target_include_directories(tst_zoompicture PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
