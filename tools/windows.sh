#!/bin/sh
# Builds dredmole.exe for 64-bit Windows with Debian's MinGW-w64 into
# build/windows. The libraries come from their Debian source packages,
# cross-built once into build/windows-deps/prefix and reused from then on.
# Installs (through ensure-packages.sh): the cross compiler, dpkg-dev for
# apt-get source, wine64 to run the Windows programs and tests, nsis for the
# installer. Downloads nothing but those packages and the libraries' sources.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${DREDMOLE_JOBS:-8}
sh tools/ensure-packages.sh g++-mingw-w64-x86-64-posix dpkg-dev wine64 nsis

deps=$root/build/windows-deps
prefix=$deps/prefix
src=$deps/src
triple=x86_64-w64-mingw32
cc=$triple-gcc-posix
mkdir -p "$src" "$prefix/lib/pkgconfig" "$prefix/include" "$deps/stamps"

# A private apt configuration whose deb-src entries are the machine's own deb
# entries: nothing of the machine's apt set-up changes.
apt_sources() {
  apt=$deps/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
  : >"$apt/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
  done
  APT_OPTS="-o Dir::Etc::SourceList=$apt/sources.list -o Dir::Etc::SourceParts=$apt/sources.list.d \
    -o Dir::State::Lists=$apt/lists -o Dir::Cache=$apt/cache -o APT::Sandbox::User=root"
  if [ ! -f "$deps/stamps/apt-update" ]; then
    echo "windows: reading the source package lists"
    # shellcheck disable=SC2086
    apt-get $APT_OPTS update -q >/dev/null
    touch "$deps/stamps/apt-update"
  fi
}

# fetch SOURCE-PACKAGE: unpacks its newest version under $src; prints the folder.
fetch() {
  found=$(find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  if [ -z "$found" ]; then
    # shellcheck disable=SC2086
    (cd "$src" && apt-get $APT_OPTS source -q "$1" >/dev/null 2>&1) || { echo "windows: apt-get source $1 failed" >&2; exit 1; }
    found=$(find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  fi
  echo "$found"
}

cmake_lib() {
  dir=$1; shift
  cmake -S "$dir" -B "$dir/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DDREDMOLE_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >/dev/null
  cmake --build "$dir/build-windows" -j"$jobs" >/dev/null
  cmake --install "$dir/build-windows" >/dev/null
}

# A library of a few C files, without its own build system's options: objects into an archive.
archive_lib() {
  name=$1 dir=$2; shift 2
  out=$dir/build-windows
  mkdir -p "$out"
  for c in "$@"; do $cc -O2 -I"$dir/include" -I"$dir" -c "$dir/$c" -o "$out/$(basename "$c" .c).o"; done
  rm -f "$prefix/lib/lib$name.a"
  $triple-ar rcs "$prefix/lib/lib$name.a" "$out"/*.o
}

pc_file() {
  # name version libs
  cat >"$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
Name: $1
Description: $1, cross-built for Windows
Version: $2
Libs: -L\${prefix}/lib $3
Cflags: -I\${prefix}/include
EOF
}

build_zlib() {
  d=$(fetch zlib)
  archive_lib z "$d" adler32.c compress.c crc32.c deflate.c gzclose.c gzlib.c gzread.c gzwrite.c infback.c \
    inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
  cp "$d/zlib.h" "$d/zconf.h" "$prefix/include/"
  pc_file zlib 1.2.13 -lz
}

build_libpng() {
  d=$(fetch libpng1.6)
  cmake_lib "$d" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_sdl2() {
  d=$(fetch libsdl2)
  cmake_lib "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

build_enet() {
  d=$(fetch enet)
  archive_lib enet "$d" callbacks.c compress.c host.c list.c packet.c peer.c protocol.c win32.c
  mkdir -p "$prefix/include/enet" && cp "$d"/include/enet/*.h "$prefix/include/enet/"
  pc_file libenet 1.3.17 "-lenet -lws2_32 -lwinmm"
}

build_inih() {
  d=$(fetch libinih)
  archive_lib inih "$d" ini.c
  cp "$d/ini.h" "$prefix/include/"
  pc_file inih 55 -linih
}

build_libwebsockets() {
  d=$(fetch libwebsockets)
  # No TLS: the meeting server speaks plain WebSocket (a proxy in front adds TLS).
  cmake_lib "$d" -DLWS_WITH_SSL=OFF -DLWS_WITH_SHARED=OFF -DLWS_WITH_STATIC=ON -DLWS_WITHOUT_TESTAPPS=ON \
    -DLWS_WITH_MINIMAL_EXAMPLES=OFF -DLWS_WITH_ZLIB=OFF -DLWS_WITH_ZIP_FOPS=OFF -DLWS_WITH_HTTP2=OFF \
    -DLWS_WITH_EXTERNAL_POLL=OFF -DLWS_WITH_PLUGINS=OFF -DLWS_WITH_LIBUV=OFF -DDISABLE_WERROR=ON
  # Its own installation has no pkg-config file on Windows.
  pc_file libwebsockets 4.1.6 "-lwebsockets_static -lws2_32 -luserenv -lpsapi -liphlpapi"
}

apt_sources
# Each once: its stamp says it is in the prefix.
for lib in zlib libpng sdl2 enet inih libwebsockets; do
  if [ ! -f "$deps/stamps/$lib" ]; then
    echo "windows: cross-building $lib"
    "build_$lib"
    touch "$deps/stamps/$lib"
  fi
done

# Programs of the build (the icon's maker) run under a Wine of the build's own.
export WINEPREFIX="$root/build/windows/wine-prefix" WINEDEBUG=-all
cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DDREDMOLE_WINDOWS_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j"$jobs" "$@"
# The zip and the installer.
(cd build/windows && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
echo "windows: built build/windows/dredmole.exe, dredmole-$(sed -n 's/^project(dredmole VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-windows-x64.zip and .exe (the installer)"
