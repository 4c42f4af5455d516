#!/bin/sh
# Sets up what is missing, builds everything (the Windows program too) and runs
# every test twice: in the release build and in the debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
# The test and benchmark libraries; Xvfb, xdotool, a window manager and the X
# utilities for the window test (it is skipped without them); dpkg-dev for the
# Debian package's dependencies, lintian and desktop-file-utils to judge the package
# and its desktop entry, shared-mime-info and libxml2-utils its replay type; ip and nft for the routers
# of the meeting tests; imagemagick for the launcher test's look at the window's screenshots.
sh tools/ensure-packages.sh libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool openbox x11-utils dpkg-dev \
  lintian desktop-file-utils shared-mime-info libxml2-utils iproute2 nftables imagemagick
# The browser tests' tools; without them those tests say why they are skipped.
sh tools/ensure-web.sh --tests || echo "test: the web build's tools could not be installed; browser tests will be skipped"
# The Windows program, for the Windows test (ctest) that runs it under Wine
# beside the Linux one. When the build fails no older program is left for it
# to test: the test says it is skipped and why.
sh tools/windows.sh || {
  rm -f build/windows/dredmole.exe
  echo "test: the Windows build failed; the Windows test will be skipped"
}
for preset in release debug; do
  cmake --preset "$preset" -DDREDMOLE_BUILD_TESTS=ON -DDREDMOLE_BUILD_BENCH=ON >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --preset "$preset" -j"$(nproc)"
done
