# Host build: the platform-free code under AddressSanitizer and UndefinedBehaviorSanitizer.
set(KX_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers ${KX_SANITIZE} -g)
add_link_options(${KX_SANITIZE})
# Fuzzing: coverage feedback from the library code too, not only from the targets.
if(KX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

add_library(kxcore_host STATIC ${KX_PURE_SOURCES} ${KX_POSIX_SOURCES})
target_include_directories(kxcore_host PUBLIC ${KX_INCLUDE_DIRS})

find_package(GTest REQUIRED)
file(GLOB KX_HOST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*_posix.cpp)
add_library(kxtestsupport_host STATIC ${KX_HOST_SUPPORT} ${KX_TEST_SUPPORT_PURE})
target_include_directories(kxtestsupport_host PUBLIC ${KX_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kxtestsupport_host PUBLIC kxcore_host GTest::gtest)

# Host test programs: one per folder of tests/, from its *_test.cpp files.
file(GLOB KX_TEST_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir ${KX_TEST_DIRS})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(srcs)
    get_filename_component(name ${dir} NAME)
    add_executable(${name}_hosttest ${srcs})
    target_link_libraries(${name}_hosttest PRIVATE kxtestsupport_host GTest::gtest_main)
    add_test(NAME ${name}_hosttest COMMAND ${name}_hosttest)
  endif()
endforeach()

# The folders of src/ as layers: no include points up.
add_test(NAME layers_test COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/layers.sh)

# Native helpers and simulators (tools/<name>/host.cmake).
file(GLOB KX_HOST_TOOLS ${CMAKE_SOURCE_DIR}/tools/*/host.cmake)
foreach(f ${KX_HOST_TOOLS})
  include(${f})
endforeach()

if(KX_FUZZ)
  file(GLOB KX_FUZZ_TARGETS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(f ${KX_FUZZ_TARGETS})
    get_filename_component(name ${f} NAME_WE)
    add_executable(${name} ${f} ${KX_TEST_SUPPORT_PURE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE kxcore_host)
  endforeach()
endif()
