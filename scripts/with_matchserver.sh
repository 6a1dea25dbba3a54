#!/usr/bin/env bash
# usage: with_matchserver.sh MATCHSERVER DRIVER [DRIVER ARGS...] SCRIPT
# Starts a match server on a free port of 127.0.0.1 with its own ratings file, runs the driver
# against it (--server 127.0.0.1:PORT is added), stops the server and returns the driver's code.
set -u
server=$1; shift
work=$(mktemp -d)
# Port 0: the system picks a free port and the server prints it.
"$server" --host 127.0.0.1 --port 0 --state "$work/ratings.db" > "$work/server.log" 2>&1 &
pid=$!
port=""
for _ in $(seq 50); do
  port=$(sed -n 's/^listening on .*:\([0-9][0-9]*\).*/\1/p' "$work/server.log" | head -1)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "with_matchserver: the match server did not start" >&2
  cat "$work/server.log" >&2
  kill "$pid" 2>/dev/null
  rm -rf "$work"
  exit 1
fi
driver=$1; shift
"$driver" --server "127.0.0.1:$port" "$@"
rc=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$work"
exit $rc
