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
