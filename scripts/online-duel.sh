#!/usr/bin/env bash
# Two games fight one online duel through the match server, each in its own process, all on
# 127.0.0.1 with a free port. Prints the turns played, the winner, and "identical" when both
# devices agreed on every stack after every turn ("differ" and the first difference otherwise).
#
#   scripts/online-duel.sh [full|quit|kill|pause5|pause15|pause70|killserver] [--build DIR]
#                          [--shots DIR] [--policy tap|computer]
#
# With --shots the peers' screenshots go there, and at the end the peers' output and traces
# (every message received, every hand-over) and the server's log.
#
# full: the battle is played to its end; quit: the second game quits after three turns; kill:
# the second game is killed after three turns. In the last two the first game must win with the
# opponent gone, and the server must rate it.
#
# The chaos runs hold up or kill something after the second game's third turn. pauseN stops the
# second game for N seconds: up to a turn's minute both games play on and agree at every
# hand-over; past a turn and the server's grace (65 s) the stopped game loses the match by the
# server's clock, the first wins with the opponent gone, and the stopped one, going on, hears the
# server end the match. killserver kills the server: both games end with the connection lost.
# Every game that ends goes back to the lobby through its result window.
set -uo pipefail
cd "$(dirname "$0")/.."

mode=full build=build shots="" policy=tap
while [ $# -gt 0 ]; do
  case "$1" in
    full|quit|kill|pause5|pause15|pause70|killserver) mode=$1 ;;
    --build) build=$2; shift ;;
    --shots) shots=$2; shift ;;
    --policy) policy=$2; shift ;;
    *) echo "usage: $0 [full|quit|kill|pause5|pause15|pause70|killserver] [--build DIR] [--shots DIR] [--policy tap|computer]" >&2; exit 2 ;;
  esac
  shift
done
for bin in matchserver crownhex-duel-peer; do
  [ -x "$build/$bin" ] || { echo "missing $build/$bin (build first)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/crownhex-duel-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work"/*.out "$work"/*.err "$work/server.log" "$shots/" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $2 tenths of a second for a line matching $3 in file $1.
await() {
  for _ in $(seq "$2"); do grep -q "$3" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

"$build/matchserver" --host 127.0.0.1 --port 0 --state "$work/ratings.db" >"$work/server.log" 2>&1 &
pids+=($!)
server=$!
pause=0
case "$mode" in pause*) pause=${mode#pause} ;; esac
await "$work/server.log" 50 "^listening on" || { echo "the match server did not start" >&2; exit 1; }
port=$(sed -n 's/^listening on .*:\([0-9][0-9]*\).*/\1/p' "$work/server.log" | head -1)

peer() {  # name seed extra...
  local name=$1 seed=$2; shift 2
  local extra=()
  [ -n "$shots" ] && extra+=(--shots "$shots/$name" --trace)
  # A game held up waits on the wall clock while its opponent's frames run on: room for that.
  "$build/crownhex-duel-peer" --server "127.0.0.1:$port" --nick "$name" --seed "$seed" \
    --policy "$policy" --res "$build/res" --limit-ms $((600000 + pause * 20000)) "${extra[@]}" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
}

peer Ayla 11
await "$work/Ayla.out" 200 "^SEARCHING" || { echo "the first game did not reach the lobby" >&2; exit 1; }
if [ "$mode" = quit ]; then peer Bern 22 --preset 2 --quit-after 3; else peer Bern 22 --preset 2; fi
bern=${pids[-1]}
case "$mode" in
  kill|pause*|killserver)
    await "$work/Bern.out" 400 "^DIGEST 3 " || { echo "the second game did not play three turns" >&2; exit 1; } ;;
esac
case "$mode" in
  kill) { kill -9 "$bern" && wait "$bern"; } 2>/dev/null ;;
  killserver) { kill -9 "$server" && wait "$server"; } 2>/dev/null ;;
  pause*)
    kill -STOP "$bern"
    echo "held the second game up for $pause s"
    sleep "$pause"
    kill -CONT "$bern" ;;
esac

# Both games end by themselves (and go back to the lobby); 55 seconds at most after the chaos.
both=0
case "$mode" in full|pause*|killserver) both=1 ;; esac
for _ in $(seq 550); do
  done=1
  grep -q "^LOBBY\|^TIMEOUT" "$work/Ayla.out" || done=0
  if [ $both = 1 ]; then grep -q "^LOBBY\|^TIMEOUT" "$work/Bern.out" || done=0; fi
  [ $done = 1 ] && break
  sleep 0.1
done

side() { sed -n 's/^SIDE \([lr]\).*/\1/p' "$work/$1.out" | head -1; }
result() { sed -n 's/^RESULT //p' "$work/$1.out" | head -1; }
digests() { sed -n 's/^DIGEST //p' "$work/$1.out"; }

digests Ayla >"$work/a.dig"
digests Bern >"$work/b.dig"
turns=$(join -j1 <(cut -d' ' -f1 "$work/a.dig" | sort) <(cut -d' ' -f1 "$work/b.dig" | sort) | wc -l)
first=""
while read -r line; do
  n=${line%% *}
  other=$(grep "^$n " "$work/b.dig" | head -1)
  [ -z "$other" ] && continue
  if [ "$line" != "$other" ]; then first="$n"; break; fi
done <"$work/a.dig"

ra=$(result Ayla) rb=$(result Bern)
echo "sides: Ayla $(side Ayla), Bern $(side Bern)"
echo "turns played: $turns"
winner=""
case "$ra" in win*) winner="Ayla ($(side Ayla))" ;; esac
case "$rb" in win*) winner="Bern ($(side Bern))" ;; esac
echo "winner: ${winner:-none}"
echo "Ayla: ${ra:-no result}"
[ $both = 1 ] && echo "Bern: ${rb:-no result}"
for f in Ayla Bern; do grep -q "^LOBBY" "$work/$f.out" && echo "$f: back in the lobby"; done

ok=1
if [ -n "$first" ]; then
  echo "differ at turn $first:"
  echo "  Ayla: $(grep "^$first " "$work/a.dig" | head -1)"
  echo "  Bern: $(grep "^$first " "$work/b.dig" | head -1)"
  # Each game's clock is its own frames: one held up for seconds sees the other's timer pass
  # turns it still plays, which two real devices on the wall clock do not.
  for f in Ayla Bern; do
    t=$(sed -n 's/^TIMER //p' "$work/$f.out" | head -1)
    [ -n "$t" ] && echo "  the turn timer passed hand-over $t in $f's game: a game was held up for seconds"
  done
  ok=0
else
  echo "identical"
fi
# The server plays the duel too: a fair game never sends what its copy refuses.
refused=$(grep -c ': refused "' "$work/server.log")
grep -q "^referee: every duel played by the rules" "$work/server.log" || echo "the server did not play the duel"
echo "messages the server refused: $refused"
[ "$refused" = 0 ] || { grep ': refused "' "$work/server.log" | head -3; ok=0; }
[ "$turns" -ge 1 ] || ok=0
grep -q "^LOBBY" "$work/Ayla.out" || ok=0
[ $both = 1 ] && { grep -q "^LOBBY" "$work/Bern.out" || ok=0; }
case "$mode" in
  full|pause5|pause15)
    grep -q "against the computer" "$work/Ayla.out" "$work/Bern.out" && ok=0
    { [[ "$ra" == win* && "$rb" == loss* ]] || [[ "$ra" == loss* && "$rb" == win* ]]; } || ok=0
    # The winner's game reports the result and hears its rating. The loser's "x" can come
    # while its own battle still plays the last fall, and a battle shows it only with its result
    # window open (the lobby shows it later): then the server's log must show the loss rated.
    for r in "$ra" "$rb"; do
      case "$r" in
        win*) [[ "$r" == *rating=[0-9]* ]] || ok=0 ;;
        loss*) [[ "$r" == *rating=[0-9]* ]] || grep -q " lost [0-9]*->[0-9]*" "$work/server.log" || ok=0 ;;
      esac
    done ;;
  quit|kill)
    [[ "$ra" == "win reason=q rating="[0-9]* ]] || ok=0 ;;
  pause70)
    # The stopped game loses by the server's clock; it learns so from the server going on.
    [[ "$ra" == "win reason=q rating="[0-9]* ]] || ok=0
    [[ "$rb" == "loss reason=s rating="[0-9]* ]] || ok=0
    grep -q "stopped sending" "$work/server.log" || ok=0 ;;
  killserver)
    [[ "$ra" == "loss reason=c"* && "$rb" == "loss reason=c"* ]] || ok=0 ;;
esac
if [ $ok = 0 ]; then
  echo "FAILED ($mode)"
  for f in Ayla Bern; do echo "--- $f"; tail -5 "$work/$f.out"; tail -5 "$work/$f.err"; done
  echo "--- server"; tail -20 "$work/server.log"
  exit 1
fi
echo "ok ($mode)"
