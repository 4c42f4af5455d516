# The Windows build's libraries, cross-built statically by tools/windows.sh:
# one program with no DLLs beside it.
if(TARGET SDL2::SDL2-static AND NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()
# pkg-config looks only at the cross-built libraries. (Set here as well as in
# the toolchain file: a first configure does not keep what that file set.)
set(ENV{PKG_CONFIG_LIBDIR} ${DREDMOLE_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# libstdc++, libgcc and winpthread linked in as well.
add_link_options(-static -static-libgcc -static-libstdc++)
link_libraries(winmm ws2_32 iphlpapi bcrypt psapi)
# MinGW-w64's localtime_r and the like.
add_compile_definitions(_POSIX_THREAD_SAFE_FUNCTIONS=200112L)
