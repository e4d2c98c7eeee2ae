# Source sets. Files named *_win.cpp are the Windows edge (they include <windows.h>);
# *_posix.cpp stand in for them in the host build; everything else is platform-free.
file(GLOB_RECURSE KX_ALL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
set(KX_PURE_SOURCES ${KX_ALL_SOURCES})
list(FILTER KX_PURE_SOURCES EXCLUDE REGEX "_(win|posix|dll)\\.cpp$")
set(KX_WIN_SOURCES ${KX_ALL_SOURCES})
list(FILTER KX_WIN_SOURCES INCLUDE REGEX "_win\\.cpp$")
set(KX_POSIX_SOURCES ${KX_ALL_SOURCES})
list(FILTER KX_POSIX_SOURCES INCLUDE REGEX "_posix\\.cpp$")
# Files that only the DLL itself holds, never the test programs: the entry point, the
# diagnostics block and two thin export files. Most exports (extern "C" ... KXAPI) live beside
# the code they call, in files of the other sets, so that the tests reach them in kxcore.
set(KX_DLL_SOURCES ${KX_ALL_SOURCES})
list(FILTER KX_DLL_SOURCES INCLUDE REGEX "_dll\\.cpp$")

set(KX_INCLUDE_DIRS ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/src)
set(GTEST_SOURCE_DIR /usr/src/googletest)

# Test doubles that need no platform (memory files, the fault layer): in both test builds.
file(GLOB KX_TEST_SUPPORT_PURE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER KX_TEST_SUPPORT_PURE EXCLUDE REGEX "_(win|posix)\\.cpp$")
