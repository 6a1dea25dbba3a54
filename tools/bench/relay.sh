#!/usr/bin/env bash
# The match server's forwarding against a minimal relay (tools/bench/minirelay.cpp), both held
# to one core and fed by the same load on the same sockets, in the same run. Prints
#   match server forwarding against a minimal relay: <relay rate / server rate> times, budget 1.25 times, ratio R
# with the two rates on stderr.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/bench/server-common.sh
cmake --build "$build" --target minirelay >/dev/null

# Turn about, so a busy moment of the machine falls on both; the figure is the median of each
# round's ratio, as the machine's pace drifts between rounds (the same server swings by a
# third here) more than within one.
server_rates=()
relay_rates=()
ratios=()
for _ in 1 2 3 4 5; do
  start_server "${pin_server[@]}"
  s=$("${pin_load[@]}" "$load" relay "$port" 16 2)
  stop_server
  SERVER_BIN=$build/tools/bench/minirelay start_server "${pin_server[@]}"
  r=$("${pin_load[@]}" "$load" relay "$port" 16 2)
  stop_server
  server_rates+=("$s")
  relay_rates+=("$r")
  ratios+=("$(awk -v s="$s" -v r="$r" 'BEGIN {printf "%.4f", r / s}')")
done
server=$(printf '%s\n' "${server_rates[@]}" | median)
relay=$(printf '%s\n' "${relay_rates[@]}" | median)
ratio=$(printf '%s\n' "${ratios[@]}" | median)
echo "match server forwards $server messages a second, the minimal relay $relay (medians; rounds' ratios ${ratios[*]})" >&2
awk -v x="$ratio" 'BEGIN {printf "match server forwarding against a minimal relay: %.2f times, budget 1.25 times, ratio %.2f\n", x, x / 1.25}'
