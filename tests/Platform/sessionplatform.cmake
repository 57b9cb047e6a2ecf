# The platform chosen from the session's environment before Qt picks one.
sw_add_test(tst_sessionplatform SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sessionplatform.cpp LIBS sw_platform
    LABELS frame)
