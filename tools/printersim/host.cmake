# printersim: the printer simulator (native, loopback only).
add_executable(printersim ${CMAKE_CURRENT_LIST_DIR}/printersim.cpp ${CMAKE_CURRENT_LIST_DIR}/simstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simjobs.cpp ${CMAKE_CURRENT_LIST_DIR}/simpreview.cpp)
target_include_directories(printersim PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(printersim PRIVATE kxcore_host)
# The host tests of the printer communication run the simulator from outside.
if(TARGET printercomm_hosttest)
  target_compile_definitions(printercomm_hosttest PRIVATE KX_PRINTERSIM="$<TARGET_FILE:printersim>")
  add_dependencies(printercomm_hosttest printersim)
endif()
# The storage host tests carry jobs out with the simulator's own code.
if(TARGET storage_hosttest)
  target_sources(storage_hosttest PRIVATE ${CMAKE_CURRENT_LIST_DIR}/simjobs.cpp ${CMAKE_CURRENT_LIST_DIR}/simstate.cpp
      ${CMAKE_CURRENT_LIST_DIR}/simpreview.cpp)
  target_include_directories(storage_hosttest PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
