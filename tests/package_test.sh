#!/bin/sh
# The Debian packages as lintian judges them (no error or warning), and what
# lintian cannot see: the program's debug symbols are in dredmole-dbgsym under
# the build ID of the stripped program, the desktop entry and the server's
# systemd unit start the program where the package puts it, and the changelog's
# latest entry is the package's version.
# Usage: package_test.sh BUILD_DIR
set -u
BUILD="$1"
for tool in cpack lintian dpkg-shlibdeps dpkg-parsechangelog readelf; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed (tools/test.sh installs it)"; exit 77; }
done
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$BUILD" && cpack -G DEB -B "$WORK/deb") >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$WORK"/deb/dredmole_*.deb 2>/dev/null | head -1)
dbgsym=$(ls "$WORK"/deb/dredmole-dbgsym_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { fail "no dredmole package made"; exit "$failures"; }
[ -n "$dbgsym" ] || fail "no dredmole-dbgsym package made"
case "$(dpkg-deb -f "$dbgsym" Description 2>/dev/null | head -1)" in
  "debug symbols for dredmole") ;;
  *) fail "dredmole-dbgsym's summary is not its own: $(dpkg-deb -f "$dbgsym" Description 2>/dev/null | head -1)" ;;
esac

# lintian refuses nothing as root but says so on stderr; its tags go to stdout.
# Its information tags stay in the log.
lintian --fail-on error,warning --display-info "$deb" $dbgsym >"$WORK/lintian.log" 2>/dev/null || fail "lintian:"
cat "$WORK/lintian.log"

dpkg-deb -x "$deb" "$WORK/root"
program="$WORK/root/usr/games/dredmole"
[ -f "$program" ] || fail "the package has no /usr/games/dredmole"
if [ -n "$dbgsym" ]; then
  dpkg-deb -x "$dbgsym" "$WORK/root"
  id=$(readelf -n "$program" 2>/dev/null | sed -n 's/.*Build ID: *\([0-9a-f]*\).*/\1/p')
  rest=${id#??}
  debug="$WORK/root/usr/lib/debug/.build-id/${id%"$rest"}/$rest.debug"
  if [ -z "$id" ]; then
    fail "the packaged program has no build ID"
  elif [ ! -f "$debug" ]; then
    fail "dredmole-dbgsym has no /usr/lib/debug/.build-id/${id%"$rest"}/$rest.debug: $(dpkg-deb -c "$dbgsym")"
  elif ! readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info'; then
    fail "$debug holds no debug information"
  fi
fi
readelf -S "$program" 2>/dev/null | grep -q '\.debug_info' && fail "the packaged program still has its debug information"
readelf -S "$program" 2>/dev/null | grep -q '\.comment' && fail "the packaged program still has the compilers' notes (.comment)"

# The full path each names is the packaged program.
for named in "usr/share/applications/dredmole.desktop Exec=" "usr/lib/systemd/system/dredmole-server.service ExecStart="; do
  file=${named% *} key=${named#* }
  path=$(sed -n "s|^$key\([^ ]*\).*|\1|p" "$WORK/root/$file" 2>/dev/null)
  [ "$path" = /usr/games/dredmole ] || fail "$file starts '$path', not /usr/games/dredmole"
done

version=$(dpkg-deb -f "$deb" Version)
logged=$(gzip -dc "$WORK/root/usr/share/doc/dredmole/changelog.gz" 2>/dev/null | dpkg-parsechangelog -l - -S Version 2>/dev/null)
[ "$logged" = "$version" ] || fail "the changelog's latest entry is '$logged', the package $version"

[ "$failures" = 0 ] && echo "package checks passed"
exit "$failures"
