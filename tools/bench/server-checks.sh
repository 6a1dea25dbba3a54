#!/usr/bin/env bash
# Hand-run checks of the match server under hostile load, too big for the unit tests:
#   a newcomer's hello while another client floods "l" against 20,000 rated players,
#   a newcomer's hello with 300 silent sockets open,
#   265,000 players kept across a rated game and a restart.
# 127.0.0.1 and free ports only. Exits non-zero when a check fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/bench/server-common.sh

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

# A fresh database, so it takes this file in: one that has imported a file never imports another.
rm -f "$work"/ratings.db*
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
