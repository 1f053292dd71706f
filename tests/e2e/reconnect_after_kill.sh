#!/bin/sh
# A client process killed at a table comes back to its seat: the server holds the seat of a connection
# that broke, and a new process of the same guest within the hold is put back at the same table.
# Arguments: a scratch folder, the client, the server, the folder of the two scripts.
set -u
dir=$1 client=$2 server=$3 scripts=$4
rm -rf "$dir"
mkdir -p "$dir/home"
cpid=
"$server" --listen 127.0.0.1:0 --identity-listen 127.0.0.1:0 --ads-listen off --data-dir "$dir/data" \
  >"$dir/server.out" 2>"$dir/server.log" &
spid=$!
trap 'kill $spid 2>/dev/null; [ -n "$cpid" ] && kill -9 $cpid 2>/dev/null' EXIT
fail() {
  echo "reconnect_after_kill: $1" >&2
  echo "--- server log" >&2
  cat "$dir/server.log" >&2
  exit 1
}
# Waits up to 60 s for a line of a log (the server's unless a second argument names another).
await() {
  log=${2:-$dir/server.log}
  i=0
  while ! grep -q "$1" "$log"; do
    i=$((i + 1))
    [ $i -gt 600 ] && fail "never logged in $log: \"$1\""
    sleep 0.1
  done
}
i=0
until grep -q "listening on" "$dir/server.out"; do
  i=$((i + 1))
  [ $i -gt 300 ] && fail "the server did not start"
  sleep 0.1
done
game=$(sed -n 's/^teenpatti-server listening on //p' "$dir/server.out")
identity=$(sed -n 's|^teenpatti-server identity on http://||p' "$dir/server.out")
export XDG_DATA_HOME="$dir/home/data" XDG_STATE_HOME="$dir/home/state" XDG_CONFIG_HOME="$dir/home/config"
run_client() {
  exec "$client" --headless --no-audio --server "$game" --identity "$identity" --script "$scripts/$1"
}

cd "$dir"
run_client reconnect_sit_down.txt >"$dir/client1.log" 2>&1 &
cpid=$!
await "sat down"
# His hand is dealt.
await "Table: Running" "$dir/client1.log"
sleep 1
# No goodbye: the process is killed.
kill -9 $cpid
wait $cpid 2>/dev/null
cpid=
await "seat held for"

(run_client reconnect_back.txt) >"$dir/client2.log" 2>&1 || fail "the second client failed: $(tail -5 "$dir/client2.log")"
grep -q "is back within the hold" "$dir/server.log" || fail "the new login did not take the held seat"
grep -q "is back at seat" "$dir/server.log" || fail "the table did not see the player back"
[ "$(grep -c "sat down" "$dir/server.log")" = 1 ] || fail "the player was seated twice"
grep -q "hold ran out" "$dir/server.log" && fail "the hold ran out"
test -s "$dir/reconnect-after-restart.png" || fail "no screenshot after the return"
exit 0
