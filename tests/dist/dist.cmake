# The installed program (cmake --install into a scratch DESTDIR) and the
# Debian package (cpack from this build folder).
set(SW_DIST_DEFINITIONS SW_APP_ID="${SLIDEWAND_APP_ID}" SW_VERSION="${PROJECT_VERSION}"
    SW_BUILD_DIR="${CMAKE_BINARY_DIR}" SW_SOURCE_RES="${PROJECT_SOURCE_DIR}/res"
    SW_UDEV_RULES_DIR="${SLIDEWAND_UDEV_RULES_DIR}" SW_CHANGELOG="${PROJECT_SOURCE_DIR}/dist/debian/changelog")

sw_add_test(tst_install SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_install.cpp ${CMAKE_CURRENT_LIST_DIR}/DistCheck.h
    LIBS sw_xtestkit sw_testsupport Qt5::Svg PkgConfig::X11DEPS LABELS install x11)
target_include_directories(tst_install PRIVATE ${PROJECT_SOURCE_DIR}/tests/Widget ${PROJECT_SOURCE_DIR}/tests/Platform)
target_compile_definitions(tst_install PRIVATE ${SW_DIST_DEFINITIONS} SW_CMAKE="${CMAKE_COMMAND}")
add_dependencies(tst_install Slidewand sw_desktop_icons sw_debian_docs Ravelink)
set_tests_properties(tst_install PROPERTIES
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")

sw_add_test(tst_package SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_package.cpp ${CMAKE_CURRENT_LIST_DIR}/DistCheck.h
    LIBS Qt5::Core LABELS install TIMEOUT 1200)
target_compile_definitions(tst_package PRIVATE ${SW_DIST_DEFINITIONS} SW_CPACK="${CMAKE_CPACK_COMMAND}")
add_dependencies(tst_package Slidewand sw_desktop_icons sw_debian_docs)
# The installed program beside this test, and a second run of it.
set_tests_properties(tst_install PROPERTIES PROCESSORS 2)

# The scripts' dependency handling, against stand-ins for apt and sudo; and
# run.sh's choice of display (the test's own X server is one that answers).
sw_add_test(tst_scripts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scripts.cpp ${CMAKE_CURRENT_LIST_DIR}/DistCheck.h
    LIBS Qt5::Core LABELS install x11)
target_compile_definitions(tst_scripts PRIVATE ${SW_DIST_DEFINITIONS} SW_SOURCE="${PROJECT_SOURCE_DIR}")
