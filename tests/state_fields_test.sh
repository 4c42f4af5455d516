#!/bin/sh
# A member added to a struct of the saved state and left out of the
# fingerprint (or of the speaker schedule's copy), or added to Program beside
# its state, fails to build: the tree builds, and a copy of it with one member
# planted in each struct does not.
# Usage: state_fields_test.sh SOURCE_ROOT CXX
set -u
ROOT="$1"
CXX="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# The planted header shadows the tree's: the sources include by full path.
compile() { "$CXX" -std=c++20 -fsyntax-only -I "$WORK/src" -I "$ROOT" "$ROOT/$1" 2>&1; }
for source in session/fingerprint.cpp platform/speaker_schedule.cpp game/state/program_state.cpp; do
  out="$(compile "$source")" || { echo "FAIL: $source does not build as it is: $out"; exit 1; }
done
fails=0
# HEADER|STRUCT|SOURCES THAT NAME ITS MEMBERS
while IFS='|' read -r header name sources; do
  [ -n "$header" ] || continue
  rm -rf "$WORK/src"; mkdir -p "$WORK/src/$(dirname "$header")"
  sed "/^ *struct $name[ :{]/a\\  int32_t Planted = 0;" "$ROOT/$header" >"$WORK/src/$header"
  cmp -s "$ROOT/$header" "$WORK/src/$header" && { echo "FAIL: no struct $name in $header"; fails=1; continue; }
  for source in $sources; do
    if out="$(compile "$source")"; then
      echo "FAIL: a member planted in $name builds in $source"; fails=1
    elif ! echo "$out" | grep -qE "decompos|static.assert"; then
      echo "FAIL: $source with a member planted in $name fails otherwise: $out"; fails=1
    fi
  done
done <<'PLANTS'
game/state/round_state.h|Tank|session/fingerprint.cpp
game/state/round_state.h|Shot|session/fingerprint.cpp
game/state/round_state.h|Particle|session/fingerprint.cpp
game/state/round_state.h|DebrisBurst|session/fingerprint.cpp
game/state/round_state.h|RoundState|session/fingerprint.cpp
game/state/shell_state.h|KeyPress|session/fingerprint.cpp
game/state/shell_state.h|ShellState|session/fingerprint.cpp
game/state/world_gen_state.h|WorldGenState|session/fingerprint.cpp
game/state/display_state.h|DisplayState|session/fingerprint.cpp
game/state/keyboard_state.h|KeyboardState|session/fingerprint.cpp
game/state/match_record.h|MatchRecord|session/fingerprint.cpp
game/state/world_map.h|WorldMap|session/fingerprint.cpp
game/state/program_state.h|ProgramState|session/fingerprint.cpp
platform/random.h|RandomSource|session/fingerprint.cpp
platform/memory.h|FarPtr|session/fingerprint.cpp
platform/video.h|VideoAdapter|session/fingerprint.cpp
platform/speaker.h|PcSpeaker|session/fingerprint.cpp
platform/speaker_schedule.h|SpeakerSchedule|session/fingerprint.cpp platform/speaker_schedule.cpp
platform/speaker_schedule.h|Slot|session/fingerprint.cpp platform/speaker_schedule.cpp
platform/pc_state.h|PcState|session/fingerprint.cpp
game/state/program.h|Program|game/state/program_state.cpp
PLANTS
[ "$fails" = 0 ] && echo "every planted member fails to build"
exit "$fails"
