# 64-bit Windows programs from Linux with MinGW-w64 (Debian:
# g++-mingw-w64-x86-64-posix), run under Wine for the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
# The POSIX thread model, which GoogleTest's threads need.
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe each, without the compiler's runtime DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine (cmake/wine.cmake), in a prefix of the build's
# own, made when the build is configured. Without Wine, or with
# -DQUELLOX_WINE=OFF, the programs alone build (-DQUELLOX_TESTS=OFF).
find_program(QUELLOX_WINE wine)
find_program(QUELLOX_WINESERVER wineserver)
if(QUELLOX_WINE AND QUELLOX_WINESERVER)
  include(${CMAKE_CURRENT_LIST_DIR}/../wine.cmake)
  set(QUELLOX_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
  quellox_wine_command(${QUELLOX_WINE} ${QUELLOX_WINE_PREFIX} CMAKE_CROSSCOMPILING_EMULATOR)
endif()
