# The dialog tests' own small dialog templates, beside the library's resources.
target_sources(dialogs_wintest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/testdialog.rc)

# hhtest.dll: the tests' stand-in for the HTML Help control (HtmlHelpA at ordinal 14), found
# through the control's class id key that the tests write into their prefix.
add_library(hhtest SHARED ${CMAKE_CURRENT_LIST_DIR}/hhtest/hhtest.cpp ${CMAKE_CURRENT_LIST_DIR}/hhtest/hhtest.def)
set_target_properties(hhtest PROPERTIES PREFIX "" OUTPUT_NAME "hhtest" SUFFIX ".dll")
target_link_options(hhtest PRIVATE ${KX_WIN_LINK_FLAGS} -Wl,--kill-at)
target_link_libraries(hhtest PRIVATE user32)
add_dependencies(dialogs_wintest hhtest sampledrv)
