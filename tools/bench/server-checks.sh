#!/usr/bin/env bash
# Hand-run checks of the match server under hostile load, too big for the unit tests:
#   a newcomer's hello while another client floods "l" against 20,000 rated players,
#   a newcomer's hello with 300 silent sockets open,
#   265,000 players kept across a rated game and a restart.
# 127.0.0.1 and free ports only. Exits non-zero when a check fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || ./scripts/setup.sh >/dev/null
cmake --build "$build" --target matchserver >/dev/null
load=$build/serverload
if [ ! -x "$load" ] || [ tools/bench/serverload.cpp -nt "$load" ]; then
  c++ -std=c++20 -O2 -Wall -Wextra -o "$load" tools/bench/serverload.cpp
fi

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_server() {
  : >"$work/server.log"
  "$build/matchserver" --port 0 --state "$work/ratings.json" >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 1 600); do
    port=$(sed -n 's/^listening on [^:]*:\([0-9]*\)$/\1/p' "$work/server.log" | head -1)
    [ -n "$port" ] && return 0
    sleep 0.05
  done
  echo "match server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
}
stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}
ratings_file() {
  python3 - "$1" "$work/ratings.json" <<'PY'
import json, sys
n = int(sys.argv[1])
players = {str(76561190000000000 + i): {"nick": "player %d" % i, "rating": 1000 + i % 1500, "games": 1 + i % 7}
           for i in range(n)}
json.dump({"version": 1, "k": 32, "players": players}, open(sys.argv[2], "w"), separators=(",", ":"))
PY
}
failed=0

ratings_file 20000
start_server
line=$("$load" flood "$port" 5)
ms=${line%% ms*}
echo "hello during a top-list flood, 20,000 rated players: $line"
awk -v m="$ms" 'BEGIN {exit !(m < 100)}' || { echo "  FAILED: over 100 ms"; failed=1; }

line=$("$load" silent "$port" 300)
ms=${line%% ms*}
echo "hello with silent sockets: $line"
awk -v m="$ms" 'BEGIN {exit !(m < 100)}' || { echo "  FAILED: over 100 ms"; failed=1; }
stop_server

ratings_file 265000
start_server
"$load" game "$port" 111 222
stop_server
start_server
if grep -q "ratings: 265002 players from" "$work/server.log"; then
  echo "265,000 players and the two who played kept across the game and a restart"
else
  echo "  FAILED: after the restart: $(grep ratings: "$work/server.log")"
  failed=1
fi
stop_server
exit $failed
