# The wine tests of the storage jobs print through wine's spooler to raw CUPS queues whose
# device is printersim's job port, and read the stored forms back through kbapi.dll; a
# fixture starts a printersim and a cupsd of their own around them.
set(KX_STORAGE_SIM_DIR ${CMAKE_BINARY_DIR}/storagesim)
set(KX_STORAGE_SIM_BIN ${CMAKE_BINARY_DIR}/../host/printersim)
add_test(NAME storagesim_start COMMAND sh ${CMAKE_SOURCE_DIR}/tools/printersim/fixture.sh start ${KX_STORAGE_SIM_DIR} ${KX_STORAGE_SIM_BIN})
add_test(NAME storagesim_stop COMMAND sh ${CMAKE_SOURCE_DIR}/tools/printersim/fixture.sh stop ${KX_STORAGE_SIM_DIR})
set_tests_properties(storagesim_start PROPERTIES FIXTURES_SETUP storagesim)
set_tests_properties(storagesim_stop PROPERTIES FIXTURES_CLEANUP storagesim)
set_tests_properties(storage_wintest PROPERTIES FIXTURES_REQUIRED storagesim)
set_property(TEST storage_wintest APPEND PROPERTY ENVIRONMENT "KX_SIM_DIR=${KX_STORAGE_SIM_DIR}"
    "CUPS_SERVER=${KX_STORAGE_SIM_DIR}/cups/cups.sock")
add_dependencies(storage_wintest kbapi sampledrv formtool)
