# The wine tests of the storage jobs print through wine's spooler to raw CUPS queues whose
# device is printersim's job port, and read the stored forms back through kbapi.dll; a
# fixture starts a printersim and a cupsd of their own around them.
set(KX_STORAGE_SIM_DIR ${CMAKE_BINARY_DIR}/storagesim)
set(KX_STORAGE_SIM_BIN ${CMAKE_BINARY_DIR}/../host/printersim)
# Its web pages are served on port 80 of a loopback address of its own: the preview address
# has no port, and the printer's address (from its state file) names that loopback address.
set(KX_STORAGE_SIM_HTTP 127.0.0.77)
add_test(NAME storagesim_start COMMAND sh ${CMAKE_SOURCE_DIR}/tools/printersim/fixture.sh start ${KX_STORAGE_SIM_DIR} ${KX_STORAGE_SIM_BIN} ${KX_STORAGE_SIM_HTTP})
add_test(NAME storagesim_stop COMMAND sh ${CMAKE_SOURCE_DIR}/tools/printersim/fixture.sh stop ${KX_STORAGE_SIM_DIR})
set_tests_properties(storagesim_start PROPERTIES FIXTURES_SETUP storagesim)
set_tests_properties(storagesim_stop PROPERTIES FIXTURES_CLEANUP storagesim)
set_tests_properties(storage_wintest PROPERTIES FIXTURES_REQUIRED storagesim)
set_property(TEST storage_wintest APPEND PROPERTY ENVIRONMENT "KX_SIM_DIR=${KX_STORAGE_SIM_DIR}"
    "CUPS_SERVER=${KX_STORAGE_SIM_DIR}/cups/cups.sock")
add_dependencies(storage_wintest kbapi sampledrv formtool)
# The tests' web browser: it records the addresses the library opens.
add_executable(urlrecorder ${CMAKE_CURRENT_LIST_DIR}/urlrecorder.cpp)
target_link_options(urlrecorder PRIVATE ${KX_WIN_LINK_FLAGS})
add_dependencies(storage_wintest urlrecorder)
# The printer's web page is fetched as a browser would.
target_link_libraries(storage_wintest PRIVATE wininet)
# Then the same address in a real browser, from printersim's web pages.
add_test(NAME storage_browser COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/browser.sh ${KX_STORAGE_SIM_DIR}
    ${CMAKE_BINARY_DIR}/screenshots/storage)
set_tests_properties(storage_browser PROPERTIES DEPENDS storage_wintest FIXTURES_REQUIRED storagesim
    SKIP_RETURN_CODE 77 TIMEOUT 180)
