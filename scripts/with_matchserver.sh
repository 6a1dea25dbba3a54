#!/usr/bin/env bash
# usage: with_matchserver.sh MATCHSERVER DRIVER [DRIVER ARGS...] SCRIPT
# Starts a match server on a free port of 127.0.0.1 with its own ratings file, runs the driver
# against it (--server 127.0.0.1:PORT is added), stops the server and returns the driver's code.
set -u
server=$1; shift
work=$(mktemp -d)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
"$server" --host 127.0.0.1 --port "$port" --state "$work/ratings.json" > "$work/server.log" 2>&1 &
pid=$!
# Wait (at most 5 s) until it listens.
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 0.2).close()" 2>/dev/null && break
  sleep 0.1
done
driver=$1; shift
"$driver" --server "127.0.0.1:$port" "$@"
rc=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$work"
exit $rc
