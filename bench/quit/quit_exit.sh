#!/usr/bin/env bash
# Quit -> exit of the client with its bundled server: a guest signs in (so the server has written its
# database), waits a second in the lobby and quits. For each run: the milliseconds from the client's
# "quitting" log line to the client's exit, and to the bundled server's exit; then the medians. Each run has
# a profile of its own.
#   bench/quit/quit_exit.sh [CLIENT] [RUNS]     (default build/release/bin/teenpatti, 10)
set -euo pipefail
client=$(realpath "${1:-build/release/bin/teenpatti}")
runs=${2:-10}
work=$(mktemp -d "${TMPDIR:-/tmp}/quit-exit.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat >"$work/script.txt" <<'SCRIPT'
wait-scene Login
wait 1
tap Canvas/LoginPanel/btnGuest
wait-scene Dashboard
wait 1
quit
SCRIPT

ms_of() { # "YYYY-MM-DD HH:MM:SS.mmm" -> milliseconds since the epoch
  local whole=${1%.*} frac=${1##*.}
  echo $(($(date -d "$whole" +%s) * 1000 + 10#$frac))
}
now_ms() { # without starting a process, which would take milliseconds of its own
  local t=${EPOCHREALTIME/[.,]/}
  echo $((t / 1000))
}
running() { # pid: the process exists and has not exited
  local stat
  { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat:0:1}" != Z ]
}
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((i = 1; i <= runs; i++)); do
  home="$work/home$i"
  mkdir -p "$home"
  log="$home/state/teenpatti/teenpatti.log"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" XDG_CONFIG_HOME="$home/config" \
    "$client" --headless --no-audio --script "$work/script.txt" >"$work/out$i" 2>&1 &
  pid=$!
  # The server's pid, known before the client quits, so that nothing is started between the two exits.
  server=""
  while [ -z "$server" ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.05
    server=$(sed -n 's/.*bundled server (pid \([0-9]*\)) listening.*/\1/p' "$log" 2>/dev/null | tail -1 || true)
  done
  code=0
  wait "$pid" || code=$?
  client_exit=$(now_ms)
  # The server may finish after the client; it is not our child then, so watch it: it has exited when it
  # is gone or a zombie (that its new parent has yet to reap).
  while [ -n "$server" ] && running "$server"; do :; done
  server_exit=$(now_ms)
  if [ $code -ne 0 ] || [ -z "$server" ]; then
    echo "run $i: the client failed (exit code $code) or started no server; its output:" >&2
    cat "$work/out$i" >&2
    exit 1
  fi
  quit=$(ms_of "$(grep ' quitting with exit code' "$log" | tail -1 | cut -c1-23)")
  echo "$((client_exit - quit)) $((server_exit - quit))" | tee -a "$work/times"
done
echo "median quit -> client exit: $(cut -d' ' -f1 "$work/times" | median) ms," \
  "quit -> server exit: $(cut -d' ' -f2 "$work/times" | median) ms ($runs runs)"
