#!/usr/bin/env bash
# usage: with_matchserver.sh [--pair] MATCHSERVER DRIVER [DRIVER ARGS...] SCRIPT
# Starts a match server on a free port of 127.0.0.1 with its own ratings file, runs the driver
# against it (--server 127.0.0.1:PORT is added), stops the server and returns the driver's code.
# --pair runs two drivers at once, each a game of its own (own documents folder; screenshots in
# the subfolders "a" and "b" of the driver's --out), and also needs the server to have paired
# them with each other.
set -u
pair=0
if [ "${1:-}" = --pair ]; then pair=1; shift; fi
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
if [ $pair = 0 ]; then
  "$driver" --server "127.0.0.1:$port" "$@"
  rc=$?
else
  out=.
  args=("$@")
  for ((i = 0; i + 1 < ${#args[@]}; i++)); do [ "${args[i]}" = --out ] && out=${args[i + 1]}; done
  "$driver" --server "127.0.0.1:$port" "$@" --out "$out/a" > "$work/a.log" 2>&1 &
  a=$!
  "$driver" --server "127.0.0.1:$port" "$@" --out "$out/b" > "$work/b.log" 2>&1 &
  b=$!
  wait "$a"; rca=$?
  wait "$b"; rcb=$?
  rc=0
  [ $rca = 0 ] && [ $rcb = 0 ] || rc=1
  if ! grep -q "^match #[0-9]*: .* vs .*" "$work/server.log"; then
    echo "with_matchserver: the server paired nobody" >&2
    rc=1
  fi
  if [ $rc != 0 ]; then
    echo "--- game a (exit $rca)"; tail -20 "$work/a.log"
    echo "--- game b (exit $rcb)"; tail -20 "$work/b.log"
  fi
  echo "--- server"; cat "$work/server.log"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$work"
exit $rc
