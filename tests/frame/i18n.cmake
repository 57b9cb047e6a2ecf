# The English catalogue against the sources (runs lupdate on a copy) and the
# compiled catalogue in the resources.
sw_add_test(tst_catalogue SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_catalogue.cpp
    LIBS sw_frame sw_resources LABELS i18n)
target_compile_definitions(tst_catalogue PRIVATE
    SW_LUPDATE="$<TARGET_FILE:Qt5::lupdate>"
    SW_SOURCE_DIR="${PROJECT_SOURCE_DIR}/src"
    SW_FAMILY_TEXTS="${SW_FAMILY_TEXTS_SOURCE}"
    SW_EN_TS="${PROJECT_SOURCE_DIR}/src/res_lang/lang_En.ts"
    SW_ZH_TS="${PROJECT_SOURCE_DIR}/src/res_lang/lang_Zh.ts")
