#!/bin/sh
# The Windows program under Wine plays exactly as the Linux one: every replay
# of the corpus replays, and a table of scripts on every adapter gives the same
# snapshots, world files and recordings byte for byte; each side's recording
# replays on the other.
# Usage: windows_test.sh LINUX_DREDMOLE WINDOWS_DREDMOLE_EXE
set -u
BIN=$1
EXE=$2
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$EXE" ] || { echo "SKIPPED: no Windows build ($EXE; sh tools/windows.sh makes it)"; exit 77; }
EXE=$(cd "$(dirname "$EXE")" && pwd)/$(basename "$EXE")
WINE=$(command -v wine64 || command -v wine || true)
[ -n "$WINE" ] || { echo "SKIPPED: wine64 is not installed"; exit 77; }
# A Wine of our own under the build folder, quiet.
export WINEPREFIX="${WINEPREFIX:-$(dirname "$EXE")/wine-prefix}" WINEDEBUG=-all
WORK=$(mktemp -d)
XVFB=""
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# Wine sees the machine's root as drive Z:.
win() { "$WINE" "$EXE" "$@" </dev/null; }
"$WINE" wineboot -i >/dev/null 2>&1

for replay in "$ROOT"/tests/replays/*.dmr; do
  win --headless --replay "Z:$replay" >"$WORK/out" 2>&1 || { fail "$(basename "$replay") does not replay"; cat "$WORK/out"; }
done

# Scripts: the title and menu, the help pages, a match with keys held and
# fired, and a match of two computers.
cat >"$WORK/menu.txt" <<'EOF'
wait 2000 ms
snapshot title
tap f2
wait 1500 ms
snapshot help
tap esc
wait 500 ms
world menu
EOF
cat >"$WORK/match.txt" <<'EOF'
wait 2000 ms
tap f1
wait 3400 ms
snapshot intro
press lctrl
press d
press right
wait 40 ticks
release d
press w
press enter
wait 60 ticks
snapshot round
world round
release w
release lctrl
release enter
release right
wait 100 ticks
snapshot later
EOF
cat >"$WORK/computers.txt" <<'EOF'
wait 2000 ms
tap f1
wait 30000 ms
snapshot played
world played
EOF
clock="1992-03-14 12:00:00.00"
for adapter in vga mcga ega cga att; do
  for script in menu match computers; do
    case=$adapter-$script
    set -- --headless --adapter "$adapter" --clock "$clock" --script "$WORK/$script.txt"
    [ "$script" = computers ] && set -- "$@" --computer blue:hard --computer green:easy
    mkdir -p "$WORK/linux/$case" "$WORK/windows/$case"
    "$BIN" "$@" --out "$WORK/linux/$case" --record "$WORK/linux/$case/r.dmr" >/dev/null 2>&1 ||
      { fail "$case: the Linux program failed"; continue; }
    # The same arguments with Windows paths.
    shift 7
    win --headless --adapter "$adapter" --clock "$clock" --script "Z:$WORK/$script.txt" "$@" \
      --out "Z:$WORK/windows/$case" --record "Z:$WORK/windows/$case/r.dmr" >/dev/null 2>&1 ||
      { fail "$case: the Windows program failed"; continue; }
    for f in "$WORK/linux/$case"/*; do
      name=$(basename "$f")
      cmp -s "$f" "$WORK/windows/$case/$name" || fail "$case: $name differs"
    done
    [ "$(ls "$WORK/linux/$case" | wc -l)" = "$(ls "$WORK/windows/$case" | wc -l)" ] || fail "$case: other files"
    "$BIN" --headless --replay "$WORK/windows/$case/r.dmr" >/dev/null 2>&1 || fail "$case: Windows recording on Linux"
    win --headless --replay "Z:$WORK/linux/$case/r.dmr" >/dev/null 2>&1 || fail "$case: Linux recording on Windows"
  done
done

# A recording over an older file takes its place whole (it is moved there
# while still being written), and nothing is left beside it.
mkdir -p "$WORK/replace"
printf 'an older file\n' >"$WORK/replace/r.dmr"
win --headless --adapter vga --clock "$clock" --script "Z:$WORK/menu.txt" --out "Z:$WORK/replace" \
  --record "Z:$WORK/replace/r.dmr" >/dev/null 2>&1 || fail "replacing: the Windows program failed"
cmp -s "$WORK/replace/r.dmr" "$WORK/linux/vga-menu/r.dmr" || fail "replacing: the recording over an older file differs"
[ "$(ls "$WORK/replace")" = "$(ls "$WORK/linux/vga-menu")" ] || fail "replacing: other files: $(ls "$WORK/replace" | tr '\n' ' ')"

# A recording that cannot be written says why, in the Linux program's words.
for target in "$WORK/no-such-folder/r.dmr" "$WORK"; do
  "$BIN" --headless --script "$WORK/menu.txt" --record "$target" >/dev/null 2>"$WORK/why.linux"
  win --headless --script "Z:$WORK/menu.txt" --record "Z:$target" >/dev/null 2>"$WORK/why.windows"
  linux=$(sed -n 's/.*(\(.*\))$/\1/p' "$WORK/why.linux")
  windows=$(tr -d '\r' <"$WORK/why.windows" | sed -n 's/.*(\(.*\))$/\1/p')
  [ -n "$linux" ] && [ "$linux" = "$windows" ] || fail "recording to $target: Linux says '$linux', Windows '$windows'"
done

# A network session on loopback: a Linux host, a Windows joiner. BLUE drives
# from the host's keys, GREEN from the joiner's; both see the same.
. "$ROOT/tests/net/waits.sh"
. "$ROOT/tests/net/two_players.sh"
mkdir -p "$WORK/net/h" "$WORK/net/j"
printf 'wait 40 ticks\nsnapshot later\ntap esc\nwait 1500 ms\nsnapshot map\nwait 1000 ms\n' | two_players "$WORK/net"
sed -i 's/^snapshot map$/snapshot map\ntap space/' "$WORK/net/join.txt"
printf 'wait 3000 ms\n' >>"$WORK/net/join.txt"
PORT=$(python3 "$ROOT/tests/net/free_port.py")
"$BIN" --headless --host "$PORT" --script "$WORK/net/host.txt" --out "$WORK/net/h" --record "$WORK/net/h/r.dmr" \
  2>"$WORK/net/host.err" & HOST=$!
if await_text "$WORK/net/host.err" "waiting for the other player" 30; then
  win --headless --join "127.0.0.1:$PORT" --script "Z:$WORK/net/join.txt" --out "Z:$WORK/net/j" \
    --record "Z:$WORK/net/j/r.dmr" 2>"$WORK/net/join.err" & JOIN=$!
  await "$JOIN" 60; j=$?; await "$HOST" 20; h=$?
  [ "$h" = 0 ] && [ "$j" = 0 ] || { fail "network: statuses host $h joiner $j"; cat "$WORK/net/host.err" "$WORK/net/join.err"; }
  for name in menu play later map; do
    [ -s "$WORK/net/h/$name.txt" ] || fail "network: no host snapshot $name"
    cmp -s "$WORK/net/h/$name.txt" "$WORK/net/j/$name.txt" || fail "network: snapshot $name differs"
    cmp -s "$WORK/net/h/$name.png" "$WORK/net/j/$name.png" || fail "network: picture $name differs"
  done
  cmp -s "$WORK/net/h/menu.txt" "$WORK/net/h/play.txt" && fail "network: the match never started"
  "$BIN" --headless --replay "$WORK/net/j/r.dmr" >/dev/null 2>&1 || fail "network: the Windows joiner's recording on Linux"
else
  fail "network: the host does not listen"
fi
kill "$HOST" 2>/dev/null

# Through a meeting server on loopback, the Windows program's: a Linux host
# opens a room, a Windows joiner comes in by its code.
mkdir -p "$WORK/meet/h" "$WORK/meet/j"
cp "$WORK/net/host.txt" "$WORK/net/join.txt" "$WORK/meet/"
PORT=$(python3 "$ROOT/tests/net/free_port.py")
METRICS=$(python3 "$ROOT/tests/net/free_port.py")
"$WINE" "$EXE" --server "$PORT" --metrics "$METRICS" </dev/null 2>"$WORK/meet/server.err" & SERVER=$!
if await_text "$WORK/meet/server.err" "meeting server on port" 30; then
  "$BIN" --headless --host "@127.0.0.1:$PORT" --script "$WORK/meet/host.txt" --out "$WORK/meet/h" 2>"$WORK/meet/host.err" &
  HOST=$!
  if await_text "$WORK/meet/host.err" "room code" 30; then
    code=$(sed -n 's/.*room code \([2-9A-Z]*\) .*/\1/p' "$WORK/meet/host.err")
    win --headless --join "$code@127.0.0.1:$PORT" --script "Z:$WORK/meet/join.txt" --out "Z:$WORK/meet/j" \
      2>"$WORK/meet/join.err" & JOIN=$!
    await "$JOIN" 60; j=$?; await "$HOST" 20; h=$?
    [ "$h" = 0 ] && [ "$j" = 0 ] || { fail "meeting: statuses host $h joiner $j"; cat "$WORK/meet/"*.err; }
    for name in menu play later map; do
      cmp -s "$WORK/meet/h/$name.txt" "$WORK/meet/j/$name.txt" || fail "meeting: snapshot $name differs"
    done
    grep -q "room $code" "$WORK/meet/join.err" || fail "meeting: the joiner names no room"
    # The counters' page, with the process's memory as Windows tells it.
    resident=$(python3 -c "import urllib.request as u; print(u.urlopen('http://127.0.0.1:$METRICS/metrics', timeout=10).read().decode())" 2>&1 |
      sed -n 's/^process_resident_memory_bytes \([0-9]*\)$/\1/p')
    [ "${resident:-0}" -gt 0 ] || fail "meeting: the server's counters give no resident memory"
  else
    fail "meeting: the host got no room code"; cat "$WORK/meet/"*.err
  fi
  kill "$HOST" 2>/dev/null
else
  fail "meeting: the Windows server does not listen"; cat "$WORK/meet/server.err"
fi
kill "$SERVER" 2>/dev/null

# The packages tools/windows.sh makes beside the program. The zip runs from a
# folder whose name is no ASCII, and reads and writes files there.
DIR=$(dirname "$EXE")
ZIP=$(ls "$DIR"/dredmole-*-windows-x64.zip 2>/dev/null | head -n 1)
INSTALLER=$(ls "$DIR"/dredmole-*-windows-x64.exe 2>/dev/null | head -n 1)
if [ -n "$ZIP" ]; then
  unzipped="$WORK/zip ü €"
  mkdir -p "$unzipped"
  python3 -m zipfile -e "$ZIP" "$unzipped"
  program=$(ls "$unzipped"/*/dredmole.exe)
  cp "$WORK/menu.txt" "$unzipped/menü.txt"
  "$WINE" "$program" --headless --clock "$clock" --script "Z:$unzipped/menü.txt" --out "Z:$unzipped" </dev/null >/dev/null 2>&1 &&
    cmp -s "$unzipped/title.txt" "$WORK/linux/vga-menu/title.txt" || fail "the zip's program in a folder named in UTF-8"
else
  fail "no zip beside $EXE (tools/windows.sh makes it)"
fi
if [ -n "$INSTALLER" ]; then
  installed="$WINEPREFIX/drive_c/Program Files/DREDMOLE"
  menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/DREDMOLE/DREDMOLE.lnk"
  # NSIS's programs go on in the background: wineserver -w waits for them.
  "$WINE" "$INSTALLER" /S </dev/null >/dev/null 2>&1; timeout 60 wineserver -w
  [ -f "$installed/dredmole.exe" ] || fail "the installer installed no program"
  [ -f "$menu" ] || fail "the installer made no Start-menu entry"
  "$WINE" reg query 'HKCR\DREDMOLE.Replay\shell\open\command' 2>/dev/null | grep -q 'dredmole.exe" --replay "%1"' ||
    fail "replay files do not open with the game"
  [ "$("$WINE" "$installed/dredmole.exe" --version </dev/null 2>/dev/null | tr -d '\r')" = "$("$BIN" --version)" ] ||
    fail "the installed program does not run"
  "$WINE" "$installed/Uninstall.exe" /S </dev/null >/dev/null 2>&1; timeout 60 wineserver -w
  [ -e "$installed/dredmole.exe" ] && fail "the uninstaller left the program"
  [ -e "$menu" ] && fail "the uninstaller left the Start-menu entry"
  "$WINE" reg query 'HKCR\.dmr' >/dev/null 2>&1 && fail "the uninstaller left the .dmr association"
else
  fail "no installer beside $EXE (tools/windows.sh makes it)"
fi

# The window on an X server of its own: a start without a mode opens the
# launcher over the menu, and Esc closes it; then F12's screenshot of the
# menu is the Linux program's headless snapshot, and F10 there ends the program.
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$WORK/display" >/dev/null 2>&1 &
  XVFB=$!
  await_text "$WORK/display" "[0-9]" 10 || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$WORK/display")"
  # Wine's server for this prefix started without a display: a new one sees it.
  wineserver -k 2>/dev/null; timeout 60 wineserver -w
  printf '[window]\nscreenshots = Z:%s/shots\n' "$WORK" >"$WORK/window.conf"
  "$WINE" "$EXE" --mute --config "Z:$WORK/window.conf" --clock "$clock" </dev/null >"$WORK/window.err" 2>&1 &
  RUN=$!
  n=0
  until xdotool search --name DREDMOLE >/dev/null 2>&1 || [ $n -gt 300 ]; do sleep 0.1; n=$((n + 1)); done
  xdotool search --name DREDMOLE windowfocus >/dev/null 2>&1
  await_text "$WORK/window.err" "menu: DREDMOLE: choose a game" 30 || fail "the window under Wine: no launcher"
  xdotool key Escape
  # Wine may take a while to reach the menu on a busy machine: F12 until a
  # screenshot shows it, for up to 30 s.
  shown=""
  n=0
  while [ -z "$shown" ] && [ $n -lt 60 ]; do
    xdotool key F12
    sleep 0.5
    for shot in "$WORK"/shots/*.png; do
      [ -f "$shot" ] && cmp -s "$shot" "$WORK/linux/vga-menu/title.png" && shown="$shot"
    done
    n=$((n + 1))
  done
  if ! ls "$WORK"/shots/*.png >/dev/null 2>&1; then
    fail "the window under Wine: F12 wrote no screenshot"
    cat "$WORK/window.err"
  elif [ -z "$shown" ]; then
    fail "the window under Wine: no screenshot in 30 s is the menu"
  fi
  xdotool key F10
  await "$RUN" 20; status=$?
  [ "$status" = 0 ] || { fail "the window under Wine: F10 in the menu -> status $status"; cat "$WORK/window.err"; }
  kill "$RUN" 2>/dev/null
else
  echo "(the window under Wine is not checked: Xvfb and xdotool are not installed)"
fi

[ "$failures" = 0 ] && echo "the Windows program plays as the Linux one"
[ "$failures" = 0 ]
