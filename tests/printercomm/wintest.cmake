# The wine tests of the printer communication reach printersim (built by the host build
# beside this one) through kbapi.dll; a fixture starts and stops it around them.
set(KX_SIM_DIR ${CMAKE_BINARY_DIR}/printersim)
set(KX_SIM_BIN ${CMAKE_BINARY_DIR}/../host/printersim)
add_test(NAME printersim_start COMMAND sh ${CMAKE_SOURCE_DIR}/tools/printersim/fixture.sh start ${KX_SIM_DIR} ${KX_SIM_BIN})
add_test(NAME printersim_stop COMMAND sh ${CMAKE_SOURCE_DIR}/tools/printersim/fixture.sh stop ${KX_SIM_DIR})
set_tests_properties(printersim_start PROPERTIES FIXTURES_SETUP printersim)
set_tests_properties(printersim_stop PROPERTIES FIXTURES_CLEANUP printersim)
set_tests_properties(printercomm_wintest PROPERTIES FIXTURES_REQUIRED printersim)
set_property(TEST printercomm_wintest APPEND PROPERTY ENVIRONMENT "KX_SIM_DIR=${KX_SIM_DIR}" "CUPS_SERVER=${KX_SIM_DIR}/cups/cups.sock")
