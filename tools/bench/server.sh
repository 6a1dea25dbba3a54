#!/usr/bin/env bash
# The match server's two figures, on 127.0.0.1 and free ports:
#   resident memory with 10,000 open connections (each has said hello), and
#   battle messages forwarded per second with the server held to one core.
# Prints one line per figure ending in "ratio R". For memory R = value / budget; for messages per
# second, where more is better, R = budget / value, so that R <= 1 means within budget either way.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/bench/server-common.sh

# Memory: 10,000 connections held open, resident set of the server process.
start_server
mkfifo "$work/hold"
"$load" conns "$port" 10000 <"$work/hold" >"$work/conns.out" &
load_pid=$!
exec 3>"$work/hold"
for _ in $(seq 1 600); do
  grep -q ready "$work/conns.out" 2>/dev/null && break
  sleep 0.1
done
grep -q ready "$work/conns.out" || { echo "the connections did not open" >&2; exit 1; }
sleep 0.5
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$server_pid/status")
exec 3>&-
wait "$load_pid" || true
stop_server
rss_mb=$(awk -v k="$rss_kb" 'BEGIN {printf "%.1f", k / 1024}')

# Throughput: the server on one core, the load on others; the median of three runs.
start_server "${pin_server[@]}"
rates=$(for _ in 1 2 3; do "${pin_load[@]}" "$load" relay "$port" 16 2; done)
stop_server
rate=$(printf '%s\n' "$rates" | median)

awk -v v="$rss_mb" 'BEGIN {printf "match server: 10,000 open connections, resident memory: %s MB, budget 64 MB, ratio %.2f\n", v, v / 64}'
awk -v v="$rate" 'BEGIN {printf "match server: forwarded battle messages per second, one core: %.0f k, budget 150 k, ratio %.2f\n", v / 1000, 150000 / v}'
