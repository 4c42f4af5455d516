# 64-bit Windows with Debian's MinGW-w64 (the posix thread model, for std::thread).
# DREDMOLE_WINDOWS_PREFIX names the folder the cross-built libraries are installed in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar)
set(CMAKE_RANLIB ${triple}-ranlib)

if(NOT DREDMOLE_WINDOWS_PREFIX)
  set(DREDMOLE_WINDOWS_PREFIX $ENV{DREDMOLE_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${DREDMOLE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks only at the cross-built libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} ${DREDMOLE_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Programs made at build time run under Wine, when it is there.
find_program(DREDMOLE_WINE NAMES wine64 wine)
if(DREDMOLE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DREDMOLE_WINE})
endif()
