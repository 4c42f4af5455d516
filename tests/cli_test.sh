#!/bin/sh
# The command line as a user meets it: statuses and messages of the real binary.
# Usage: cli_test.sh PATH/TO/dredmole
set -u
BIN="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
failures=0

# expect STATUS PATTERN-IN-STDERR ARGS...
expect() {
  want="$1"; pattern="$2"; shift 2
  "$BIN" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: dredmole $* -> status $got, wanted $want"; cat "$WORK/err"; failures=$((failures + 1))
  elif [ -n "$pattern" ] && ! grep -q -- "$pattern" "$WORK/err" "$WORK/out"; then
    echo "FAIL: dredmole $* -> no '$pattern' in its output"; cat "$WORK/err"; failures=$((failures + 1))
  fi
}

printf 'wait 200 ms\nsnapshot title\ntap F10\nwait 100 ms\n' >"$WORK/ok.txt"
printf 'wait 10 ms\n\n# fine\njump 3\n' >"$WORK/bad.txt"
printf 'wait 100 ms\n' >"$WORK/short.txt"

expect 0 "usage: dredmole" --help
expect 0 "usage: dredmole" -h
expect 2 "--mute takes no value" --mute=yes
expect 0 "dredmole 2" --version
expect 2 "unknown option '--bogus'" --bogus
expect 2 "usage: dredmole" --memory lots
expect 2 "usage: dredmole" --adapter tandy
expect 2 "usage: dredmole" --clock "1991-13-01 00:00:00.00"
expect 2 "--computer takes blue or green" --computer purple
expect 0 "" --headless --computer green:hard --computer blue --script "$WORK/short.txt"
expect 2 "needs --script" --headless
expect 2 "a port is a number" --host 70000
expect 2 "a port is a number" --join 127.0.0.1:0
expect 2 "--join needs an address" --join :27960
expect 2 "cannot be used together" --host --join 127.0.0.1
expect 6 "nobody answers" --headless --join 127.0.0.1:9 --script "$WORK/short.txt"
expect 2 "cannot read the script" --headless --script "$WORK/missing.txt"
expect 2 "bad.txt:4: unknown command 'jump'" --headless --script "$WORK/bad.txt"
printf 'wait 1 ms\npress pause\n' >"$WORK/pause.txt"
expect 2 "pause.txt:2: Pause is only tapped: 'tap Pause'" --headless --script "$WORK/pause.txt"
expect 0 "" --headless --script "$WORK/ok.txt" --out "$WORK"
[ -s "$WORK/title.txt" ] && [ -s "$WORK/title.png" ] || { echo "FAIL: no snapshot files"; failures=$((failures + 1)); }
head -1 "$WORK/title.txt" | grep -q "^mode text rows 25 cursor 0 51$" || { echo "FAIL: snapshot header"; failures=$((failures + 1)); }
# The version --version prints is the one the title shows.
title="$(sed -n 5p "$WORK/title.txt" | sed 's/^ *//; s/ *$//' | tr 'A-Z' 'a-z')"
[ "$("$BIN" --version)" = "$title" ] || { echo "FAIL: --version says '$("$BIN" --version)', the title '$title'"; failures=$((failures + 1)); }
expect 3 "Not enough memory." --headless --memory 1000 --script "$WORK/short.txt"
expect 2 "detected=7\]" --headless --adapter=Hercules --script="$WORK/short.txt"
# Recording and replaying: the settings come from the file, damaged files get one line.
expect 0 "" --headless --script "$WORK/ok.txt" --out "$WORK" --record "$WORK/r.dmr"
expect 0 "" --headless --replay "$WORK/r.dmr"
expect 0 "ended with status 0" --replay-info "$WORK/r.dmr"
expect 2 "ok.txt: not a DREDMOLE replay file" --replay-info "$WORK/ok.txt"
[ "$(wc -l <"$WORK/err")" = 1 ] || { echo "FAIL: more than one line for a bad replay"; failures=$((failures + 1)); }
expect 2 "missing.dmr: cannot be read" --headless --replay "$WORK/missing.dmr"
# Files that are no recording are refused at once: a FIFO is not waited on, /dev/zero not read.
mkfifo "$WORK/fifo.dmr"
expect 2 "fifo.dmr: not a regular file" --headless --replay "$WORK/fifo.dmr"
expect 2 "/dev/zero: not a regular file" --replay-info /dev/zero
expect 2 "$WORK: a folder, not a replay file" --headless --replay "$WORK"
# A script is read the same way: a FIFO is refused at once, a folder is no empty script.
expect 2 "cannot read the script $WORK/fifo.dmr: not a regular file, not a script" --headless --script "$WORK/fifo.dmr"
expect 2 "cannot read the script $WORK: a folder, not a script" --headless --script "$WORK"
expect 2 "takes the adapter, memory and clock from its file" --replay "$WORK/r.dmr" --clock "1992-01-01 00:00:00"
expect 2 "cannot go together" --replay "$WORK/r.dmr" --record "$WORK/again.dmr"
expect 2 "ok.txt:3: a replay's keys come from its file" --headless --replay "$WORK/r.dmr" --script "$WORK/ok.txt"
expect 4 "cannot write the recording" --headless --script "$WORK/ok.txt" --record "$WORK/no/such/dir.dmr"

# Without a display the window host says so in one line.
# (X11 only: a console with a usable DRM device could otherwise show the game full screen there.)
SDL_VIDEODRIVER=x11 timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" >"$WORK/out" 2>"$WORK/err" </dev/null
got=$?
if [ "$got" != 1 ] || [ "$(wc -l <"$WORK/err")" != 1 ] || ! grep -q -- "--headless" "$WORK/err"; then
  echo "FAIL: no display -> status $got"; cat "$WORK/err"; failures=$((failures + 1))
fi

# A recording that cannot start leaves an older file as it was.
printf 'an older recording' >"$WORK/keep.dmr"
SDL_VIDEODRIVER=x11 timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$BIN" --record "$WORK/keep.dmr" >"$WORK/out" 2>"$WORK/err" </dev/null
[ "$(cat "$WORK/keep.dmr")" = "an older recording" ] || { echo "FAIL: a run that never started emptied keep.dmr"; failures=$((failures + 1)); }
[ "$(ls "$WORK" | grep -c keep.dmr)" = 1 ] || { echo "FAIL: files left beside keep.dmr: $(ls "$WORK")"; failures=$((failures + 1)); }
expect 4 "cannot write the recording /dev/full (No space left on device)" --headless --script "$WORK/short.txt" --record /dev/full
[ "$(cat "$WORK/keep.dmr")" = "an older recording" ] || { echo "FAIL: keep.dmr changed"; failures=$((failures + 1)); }
# A pipe or a device is written as it is, not replaced.
"$BIN" --headless --script "$WORK/short.txt" --record /dev/stdout 2>"$WORK/err" </dev/null | cat >"$WORK/piped.dmr"
expect 0 "ended with status 0" --replay-info "$WORK/piped.dmr"
# One that stops writing (the file size limit) says so with the reason and the time, long before the end
# at 1:30, and again at the end; what it holds replays.
printf 'wait 90000 ms\n' >"$WORK/long.txt"
(ulimit -f 1; exec "$BIN" --headless --script "$WORK/long.txt" --record "$WORK/cut.dmr" >"$WORK/out" 2>"$WORK/err" </dev/null)
got=$?
if [ "$got" != 4 ] || [ "$(grep -c "cannot write the recording $WORK/cut.dmr (File too large) at 0:" "$WORK/err")" != 2 ]; then
  echo "FAIL: a recording past the size limit -> status $got"; cat "$WORK/err"; failures=$((failures + 1))
fi
expect 0 "cut short" --replay-info "$WORK/cut.dmr"

# Files a script cannot write name the system's reason; a world asked for before the start says there is none yet.
printf 'world early\nwait 10 ms\n' >"$WORK/early.txt"
expect 4 "cannot write world $WORK/early (there is no world yet" --headless --script "$WORK/early.txt" --out "$WORK"
expect 4 "cannot write snapshot $WORK/no/such/title (No such file or directory)" --headless --script "$WORK/ok.txt" --out "$WORK/no/such"
(ulimit -f 1; exec "$BIN" --headless --script "$WORK/ok.txt" --out "$WORK" >"$WORK/out" 2>"$WORK/err" </dev/null)
got=$?
if [ "$got" != 4 ] || ! grep -q "cannot write snapshot $WORK/title (File too large)" "$WORK/err"; then
  echo "FAIL: a snapshot past the size limit -> status $got"; cat "$WORK/err"; failures=$((failures + 1))
fi

# A settings file that is no plain file is one warning, not a hang or a crash; the run goes on.
for conf in /dev/zero "$WORK/fifo.dmr" "$WORK"; do
  expect 0 "cannot read the settings file $conf: " --headless --config "$conf" --script "$WORK/short.txt"
  [ "$(wc -l <"$WORK/err")" = 1 ] || { echo "FAIL: --config $conf: more than one line"; failures=$((failures + 1)); }
done

[ "$failures" = 0 ] && echo "all command-line checks passed"
exit "$failures"
