# Sourced by the window tests (and tools/net_windows.sh): an X server of their
# own (Xvfb, whose display number the server picks) in DISPLAY, its process in
# XVFB, a work folder in WORK, and `within`. Skips (status 0) where Xvfb or
# xdotool is not installed.

# Up to SECONDS for a shell condition to hold: within SECONDS CONDITION.
within() {
  n=0
  until eval "$2"; do
    n=$((n + 1)); [ "$n" -gt $(($1 * 10)) ] && return 1
    sleep 0.1
  done
}
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
  echo "skipped: needs Xvfb and xdotool"
  exit 0
fi
WORK="$(mktemp -d)"
# System libraries loaded by SDL at run time leave allocations behind at exit that are not ours.
export ASAN_OPTIONS=detect_leaks=0
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" 3>"$WORK/display" >/dev/null 2>&1 &
XVFB=$!
within 10 '[ -s "$WORK/display" ]' || { echo "FAIL: Xvfb did not start"; kill $XVFB 2>/dev/null; exit 1; }
export DISPLAY=":$(cat "$WORK/display")"
