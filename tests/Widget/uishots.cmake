# The window photographer of scripts/screenshots.sh; every shots_*.cpp here
# registers the windows of its area.
file(GLOB _ui_shot_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/shots_*.cpp)
add_executable(ui_screenshot ${CMAKE_CURRENT_LIST_DIR}/ui_screenshot.cpp ${_ui_shot_sources})
target_link_libraries(ui_screenshot PRIVATE sw_ui sw_resources sw_testsupport Qt5::Test)
set_target_properties(ui_screenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SLIDEWAND_TEST_DIR})
