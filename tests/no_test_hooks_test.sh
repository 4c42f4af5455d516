#!/bin/sh
# The shipped program holds no test hook: no DREDMOLE_TEST_ name is in it. The
# same check on the tests' build with faults planted must find them there.
# Usage: no_test_hooks_test.sh PATH/TO/dredmole PATH/TO/dredmole_faulty
set -u
hooks() { grep -aoE 'DREDMOLE_TEST_[A-Z_]+' "$1" | sort -u | tr '\n' ' '; }
found="$(hooks "$1")"
[ -z "$found" ] || { echo "FAIL: the shipped program holds test hooks: $found"; exit 1; }
planted="$(hooks "$2")"
[ -n "$planted" ] || { echo "FAIL: the check finds no hook in the build that plants them"; exit 1; }
echo "no test hooks: passed (the faulty build's found: $planted)"
