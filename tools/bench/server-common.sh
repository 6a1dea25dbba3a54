# Shared by server.sh and server-checks.sh (sourced): builds the match server and the load
# tool, a work folder cleaned on exit, and a server on a free 127.0.0.1 port.
root=$(pwd)
build=${BUILD_DIR:-$root/build}
[ -f "$build/CMakeCache.txt" ] || ./scripts/setup.sh >/dev/null
cmake --build "$build" --target matchserver serverload >/dev/null
load=$build/tools/bench/serverload

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The server held to one core and the load on others, where the machine has them.
cores=$(nproc)
pin_server=()
pin_load=()
if command -v taskset >/dev/null && [ "$cores" -ge 2 ]; then
  pin_server=(taskset -c 0)
  pin_load=(taskset -c "1-$((cores > 4 ? 4 : cores - 1))")
fi

# Starts the server (after an optional command prefix such as taskset); sets server_pid and port.
# SERVER_BIN puts another program that speaks the same way in its place.
start_server() {
  : >"$work/server.log"
  # All load comes from one address, as fast as it can: the per-address caps are off.
  "$@" "${SERVER_BIN:-$build/matchserver}" --port 0 --state "$work/ratings.db" --per-address 0 --connect-rate 0 \
    --new-ids 0 --relay-rate 0 >"$work/server.log" 2>&1 &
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
