# Cross build: KXFORM64.DLL, its tools and the tests that run under wine.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# The runtimes are linked statically so that the DLL needs only system DLLs;
# ASLR, high-entropy address space and DEP are asked for explicitly.
set(KX_WIN_LINK_FLAGS -static -static-libgcc -static-libstdc++
    -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

add_library(kxcore STATIC ${KX_PURE_SOURCES} ${KX_WIN_SOURCES})
target_include_directories(kxcore PUBLIC ${KX_INCLUDE_DIRS})
target_link_libraries(kxcore PUBLIC user32 gdi32 advapi32 winspool shell32)

configure_file(${CMAKE_SOURCE_DIR}/src/frame/version.rc.in ${CMAKE_BINARY_DIR}/version.rc @ONLY)
set(KX_RESOURCES ${CMAKE_SOURCE_DIR}/src/frame/strings.rc ${CMAKE_BINARY_DIR}/version.rc
    ${CMAKE_SOURCE_DIR}/src/dialogs/dialogs.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/frame/strings.rc ${CMAKE_BINARY_DIR}/version.rc PROPERTIES
    OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/src/frame/strings.inc)
# The dialog templates and bitmaps; control ids shared with the code in dialogs.inc.
file(GLOB KX_DIALOG_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/dialogs/*.inc
    ${CMAKE_SOURCE_DIR}/src/dialogs/*.bmp ${CMAKE_SOURCE_DIR}/src/dialogs/*.rc)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/dialogs/dialogs.rc PROPERTIES
    OBJECT_DEPENDS "${KX_DIALOG_RESOURCE_FILES}")

add_library(KXFORM64 SHARED ${KX_DLL_SOURCES} ${KX_RESOURCES} ${CMAKE_SOURCE_DIR}/src/frame/kxform.def)
set_target_properties(KXFORM64 PROPERTIES PREFIX "" OUTPUT_NAME "KXFORM64" SUFFIX ".DLL"
    IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
target_include_directories(KXFORM64 PRIVATE ${KX_INCLUDE_DIRS})
target_link_libraries(KXFORM64 PRIVATE kxcore)
target_link_options(KXFORM64 PRIVATE ${KX_WIN_LINK_FLAGS} -Wl,--kill-at)
# The DLL ships without its debug information: that moves to KXFORM64.DLL.debug beside it in
# the build tree (never installed), which the DLL names by a debug link for the debugger.
add_custom_command(TARGET KXFORM64 POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:KXFORM64> $<TARGET_FILE:KXFORM64>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:KXFORM64>.debug
            $<TARGET_FILE:KXFORM64>
    VERBATIM)

# GoogleTest, cross-built from Debian's sources.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Windows test programs: one per folder of tests/, from its *_wintest.cpp files, with the
# shared support code. CTest runs each as one entry under wine.
file(GLOB KX_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*_win.cpp)
add_library(kxtestsupport STATIC ${KX_TEST_SUPPORT} ${KX_TEST_SUPPORT_PURE})
target_include_directories(kxtestsupport PUBLIC ${KX_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kxtestsupport PUBLIC kxcore gtest)

file(GLOB KX_TEST_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir ${KX_TEST_DIRS})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*_wintest.cpp)
  if(srcs)
    get_filename_component(name ${dir} NAME)
    add_executable(${name}_wintest ${srcs} ${KX_RESOURCES})
    target_link_libraries(${name}_wintest PRIVATE kxtestsupport version)
    target_link_options(${name}_wintest PRIVATE ${KX_WIN_LINK_FLAGS})
    add_dependencies(${name}_wintest KXFORM64)
    add_test(NAME ${name}_wintest COMMAND ${name}_wintest)
    # Folders holding a file named "xvfb" run with the real display driver on an Xvfb server
    # of their own, and leave pictures of their message boxes and dialogs in screenshots/.
    set(env "KX_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
    if(EXISTS ${dir}/xvfb)
      set(shots "Z:${CMAKE_BINARY_DIR}/screenshots/${name}")
      list(APPEND env "KX_WINE_X11=1" "KX_SCREENSHOT_DIR=${shots}")
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/screenshots)
    endif()
    set_tests_properties(${name}_wintest PROPERTIES TIMEOUT 900 ENVIRONMENT "${env}")
    # A folder may add fixtures to its test program (services it needs while it runs).
    if(EXISTS ${dir}/wintest.cmake)
      include(${dir}/wintest.cmake)
    endif()
  endif()
endforeach()

# Benchmarks: programs run by scripts/bench.sh, not tests.
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/bench/CMakeLists.txt)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/bench ${CMAKE_BINARY_DIR}/bench)
endif()

# Tools: each folder of tools/ that has a CMakeLists.txt.
file(GLOB KX_TOOL_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tools/*)
foreach(dir ${KX_TOOL_DIRS})
  if(EXISTS ${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endforeach()

install(TARGETS KXFORM64 RUNTIME DESTINATION bin ARCHIVE DESTINATION lib LIBRARY DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/include/kxform.h DESTINATION include)

# The public header compiles as C and as C++, warning-free.
add_library(kxheader_check OBJECT ${CMAKE_SOURCE_DIR}/tests/header/c_check.c
    ${CMAKE_SOURCE_DIR}/tests/header/cxx_check.cpp)
target_include_directories(kxheader_check PRIVATE ${CMAKE_SOURCE_DIR}/include)
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/header/c_check.c PROPERTIES COMPILE_OPTIONS "-std=c99;-pedantic;-Werror")
set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/header/cxx_check.cpp PROPERTIES COMPILE_OPTIONS "-pedantic;-Werror")

# What ships, used as a driver author uses it: the header in every language standard, a
# driver's C89 program built against dist/ by mingw-w64 gcc and by clang and run under wine,
# the DLL without debug information. dist/ is laid out by scripts/build.sh (cmake --install).
add_test(NAME header_dist_test COMMAND sh ${CMAKE_SOURCE_DIR}/tests/header/dist_test.sh
    ${CMAKE_SOURCE_DIR}/dist ${CMAKE_BINARY_DIR}/headercheck ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(header_dist_test PROPERTIES TIMEOUT 300)
