#!/bin/sh
# What install needs is built with the program: with the icons and the manual
# page gone, building the program alone makes them again, and install puts the
# program (in games/), its manual page, desktop entry, every icon size, the
# meeting server's systemd unit and the copyright in place; the desktop entry
# starts the program where this prefix has it. Then the Debian package holds
# the same files and declares the libraries the program links.
# Usage: install_test.sh BUILD_DIR
set -u
BUILD="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$BUILD/icons" "$BUILD/doc"
cmake --build "$BUILD" --target dredmole >"$WORK/build.log" 2>&1 || { cat "$WORK/build.log"; fail "building the program"; }
cmake --install "$BUILD" --prefix "$WORK/usr" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "install"; }
FILES="games/dredmole share/applications/dredmole.desktop share/icons/hicolor/scalable/apps/dredmole.svg
  share/man/man6/dredmole.6.gz lib/systemd/system/dredmole-server.service share/doc/dredmole/copyright
  share/mime/packages/dredmole.xml"
for size in 16 32 48 64 128 256; do FILES="$FILES share/icons/hicolor/${size}x$size/apps/dredmole.png"; done
for f in $FILES; do [ -s "$WORK/usr/$f" ] || fail "install left out $f"; done
[ -e "$WORK/usr/lib/debug" ] && fail "install put the package's debug symbols in lib/debug"
desktop="$WORK/usr/share/applications/dredmole.desktop"
grep -qx "Exec=$WORK/usr/games/dredmole %f" "$desktop" || fail "the desktop entry does not start $WORK/usr/games/dredmole with the file opened: $(grep Exec "$desktop")"
# File managers open replays with the game: the entry takes the type the shared-mime-info entry names.
mime="$WORK/usr/share/mime/packages/dredmole.xml"
type=$(sed -n 's/.*mime-type type="\([^"]*\)".*/\1/p' "$mime" 2>/dev/null)
[ -n "$type" ] && grep -q '<glob pattern="\*\.dmr"/>' "$mime" || fail "the shared-mime-info entry names no type for *.dmr"
grep -qx "MimeType=$type;" "$desktop" || fail "the desktop entry does not take $type: $(grep MimeType "$desktop")"
if command -v xmllint >/dev/null 2>&1; then
  xmllint --noout "$mime" || fail "the shared-mime-info entry is not well-formed XML"
fi
if command -v update-mime-database >/dev/null 2>&1; then
  # The type as a system's database would hold it, from the installed entry alone.
  update-mime-database "$WORK/usr/share/mime" >/dev/null 2>&1 && grep -q "$type" "$WORK/usr/share/mime/globs2" ||
    fail "update-mime-database does not take the entry for $type"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
fi

if command -v cpack >/dev/null 2>&1 && command -v dpkg-shlibdeps >/dev/null 2>&1; then
  (cd "$BUILD" && cpack -G DEB -B "$WORK/deb") >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack -G DEB"; }
  deb=$(ls "$WORK"/deb/dredmole_*.deb 2>/dev/null | head -1)
  if [ -z "$deb" ]; then
    fail "no .deb made"
  else
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2 libenet libinih libpng libasound2 libc6; do
      case "$depends" in *"$lib"*) ;; *) fail "the package does not depend on $lib: $depends" ;; esac
    done
    dpkg-deb -c "$deb" >"$WORK/contents"
    for f in $FILES; do grep -q "\./usr/$f\$" "$WORK/contents" || fail "the package leaves out /usr/$f"; done
  fi
fi
[ "$failures" = 0 ] && echo "install and package checks passed"
exit "$failures"
