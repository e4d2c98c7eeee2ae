# The dialog tests' own small dialog template, beside the library's resources.
target_sources(dialogs_wintest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/testdialog.rc)
