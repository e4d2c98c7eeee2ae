# The code page test runs wine under a Japanese locale of its own, so that its process has the
# ANSI code page 932 (no change to the prefix's registry); the locale is made first, once.
set(KX_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
add_test(NAME codepage_locale COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/locale.sh ${KX_LOCALE_DIR})
set_tests_properties(codepage_locale PROPERTIES FIXTURES_SETUP japanese_locale)
set_tests_properties(codepage_wintest PROPERTIES FIXTURES_REQUIRED japanese_locale
    ENVIRONMENT "${env};LOCPATH=${KX_LOCALE_DIR};LANG=ja_JP.UTF-8;LC_ALL=ja_JP.UTF-8")
add_dependencies(codepage_wintest sampledrv formtool)
