# Sourced by the meeting tests: writes DIR/host.txt and DIR/join.txt, one
# match start with BLUE driven from the host's keys and GREEN from the
# joiner's, then the lines given on stdin for both.   two_players DIR <TAIL
two_players() {
  {
    cat <<'S'
wait 2000 ms
snapshot menu
tap f1
wait 3400 ms
press d
wait 20 ticks
release d
press up
wait 60 ticks
snapshot play
release up
S
    cat
  } >"$1/host.txt"
  sed 's/^tap f1$/wait 0 ms/; s/press d/press left/; s/release d/release left/; s/press up/press w/; s/release up/release w/' \
    "$1/host.txt" >"$1/join.txt"
}

# The meeting tests' long session: both play two and a half minutes, then keep
# on (the last line); DIR/watch.txt is the spectator's script, which ends.
#   long_session DIR
long_session() {
  two_players "$1" <<'S'
wait 120000 ms
snapshot two
wait 20000 ms
snapshot late
wait 100000000 ms
S
  sed '$d' "$1/host.txt" >"$1/watch.txt"
}

# Each snapshot NAME of each DIR is the same, text and picture, as REFERENCE's,
# and the match started; else `fail` (the caller's) says which differs.
#   same_snapshots REFERENCE "NAMES" DIR...
same_snapshots() {
  ref="$1" names="$2"
  shift 2
  for name in $names; do
    for dir in "$@"; do
      [ -s "$ref/$name.txt" ] || fail "no snapshot $name in $ref"
      cmp -s "$ref/$name.txt" "$dir/$name.txt" || fail "snapshot $name differs in $dir"
      cmp -s "$ref/$name.png" "$dir/$name.png" || fail "picture $name differs in $dir"
    done
  done
  cmp -s "$ref/menu.txt" "$ref/play.txt" && fail "the match never started"
  return 0
}
