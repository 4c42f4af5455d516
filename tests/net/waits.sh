# Sourced by the network tests: bounded waits for processes and files.
# await PID SECONDS: the process's status, or 124 when it was still running then.
await() {
  n=0
  while kill -0 "$1" 2>/dev/null; do
    n=$((n + 1)); [ "$n" -gt $(($2 * 10)) ] && return 124
    sleep 0.1
  done
  wait "$1"
}
# await_text FILE TEXT SECONDS: true once TEXT is in FILE, false after SECONDS.
await_text() {
  n=0
  until grep -q "$2" "$1" 2>/dev/null; do
    n=$((n + 1)); [ "$n" -gt $(($3 * 10)) ] && return 1
    sleep 0.1
  done
}
