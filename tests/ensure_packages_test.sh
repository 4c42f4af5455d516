#!/bin/sh
# tools/ensure-packages.sh against stub commands: it installs only where it can
# (as root, or with a sudo that needs no password) and otherwise names what is missing.
# Usage: ensure_packages_test.sh PATH/TO/ensure-packages.sh
set -u
SCRIPT="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
STUBS="$WORK/bin"
mkdir "$STUBS"
failures=0

# STUB_INSTALLED: "all" or empty; STUB_UID; STUB_SUDO: absent, password or nopass; STUB_APT: ok or fail.
cat >"$STUBS/dpkg-query" <<'EOF'
#!/bin/sh
[ "$STUB_INSTALLED" = all ] && printf 'install ok installed'
exit 0
EOF
cat >"$STUBS/id" <<'EOF'
#!/bin/sh
echo "$STUB_UID"
EOF
cat >"$STUBS/apt-get" <<'EOF'
#!/bin/sh
echo "apt-get $* (${DEBIAN_FRONTEND:-})" >>"$STUB_LOG"
[ "$STUB_APT" = ok ]
EOF
cat >"$STUBS/sudo" <<'EOF'
#!/bin/sh
if [ "$STUB_SUDO" != nopass ]; then
  echo "sudo: a password is required" >&2
  exit 1
fi
[ "$1" = -n ] && shift
echo "sudo $*" >>"$STUB_LOG"
exec "$@"
EOF
chmod +x "$STUBS"/*
# The few real programs the script and the stubs run (true is a shell builtin, so found by hand).
for tool in env grep true; do
  for dir in /usr/bin /bin; do [ -x "$dir/$tool" ] && ln -sf "$dir/$tool" "$STUBS/$tool" && break; done
done

# run NAME INSTALLED UID SUDO APT: the script with stdin not a terminal.
run() {
  name="$1"
  rm -f "$WORK/log" "$WORK/out" "$WORK/err"
  [ "$4" = absent ] && rm -f "$STUBS/sudo.off" && mv "$STUBS/sudo" "$STUBS/sudo.off"
  touch "$WORK/log"
  PATH="$STUBS" STUB_INSTALLED="$2" STUB_UID="$3" STUB_SUDO="$4" STUB_APT="$5" STUB_LOG="$WORK/log" \
    /bin/sh "$SCRIPT" >"$WORK/out" 2>"$WORK/err" </dev/null
  status=$?
  [ -f "$STUBS/sudo.off" ] && mv "$STUBS/sudo.off" "$STUBS/sudo"
}
fail() {
  echo "FAIL: $name: $1"; cat "$WORK/out" "$WORK/err" "$WORK/log"; failures=$((failures + 1))
}
# Says only what is missing and how to install it: nothing tried, nothing claimed.
expect_told() {
  [ "$status" = 1 ] || fail "status $status"
  grep -q "missing: g++ cmake" "$WORK/err" || fail "no list of missing packages"
  grep -q "apt-get install g++ cmake" "$WORK/err" || fail "no install command"
  grep -q "Installing" "$WORK/out" "$WORK/err" && fail "claims to install"
  grep -q "sudo:" "$WORK/err" && fail "sudo's own error left in the output"
}
expect_installed() {
  [ "$status" = 0 ] || fail "status $status"
  grep -q "^Installing: g++ cmake" "$WORK/out" || fail "does not say what it installs"
  grep -q "^apt-get update -q" "$WORK/log" || fail "no apt-get update"
  grep -q "^apt-get install -y -q g++ cmake .*(noninteractive)$" "$WORK/log" || fail "no apt-get install"
  if [ "$1" = sudo ]; then
    grep -q "^sudo apt-get update" "$WORK/log" && grep -q "^sudo env .*apt-get install" "$WORK/log" ||
      fail "not through sudo"
  fi
}

run "nothing missing" all 1000 absent ok
{ [ "$status" = 0 ] && [ ! -s "$WORK/out" ] && [ ! -s "$WORK/err" ] && [ ! -s "$WORK/log" ]; } || fail "not quiet"
run "no root, no sudo" "" 1000 absent ok
expect_told
run "sudo that needs a password, no terminal" "" 1000 password ok
expect_told
run "root" "" 0 absent ok
expect_installed root
run "sudo without a password" "" 1000 nopass ok
expect_installed sudo
run "root, apt-get fails" "" 0 absent fail
[ "$status" = 1 ] && grep -q "missing: g++" "$WORK/err" || fail "no list after a failed install"

[ "$failures" = 0 ] && echo "all ensure-packages checks passed"
exit "$failures"
