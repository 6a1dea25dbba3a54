#!/usr/bin/env bash
# The match server's forwarding against a minimal relay (tools/bench/minirelay.cpp), both held
# to one core and fed by the same load on the same sockets, in the same run. Prints
#   match server forwarding against a minimal relay: <relay rate / server rate> times, budget 1.25 times, ratio R
# with the two rates on stderr.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/bench/server-common.sh
cmake --build "$build" --target minirelay >/dev/null

# Turn about, so a busy moment of the machine falls on both.
server_rates=()
relay_rates=()
for _ in 1 2 3; do
  start_server "${pin_server[@]}"
  server_rates+=("$("${pin_load[@]}" "$load" relay "$port" 16 2)")
  stop_server
  SERVER_BIN=$build/tools/bench/minirelay start_server "${pin_server[@]}"
  relay_rates+=("$("${pin_load[@]}" "$load" relay "$port" 16 2)")
  stop_server
done
server=$(printf '%s\n' "${server_rates[@]}" | median)
relay=$(printf '%s\n' "${relay_rates[@]}" | median)
echo "match server forwards $server messages a second, the minimal relay $relay" >&2
awk -v s="$server" -v r="$relay" 'BEGIN {printf "match server forwarding against a minimal relay: %.2f times, budget 1.25 times, ratio %.2f\n", r / s, r / s / 1.25}'
