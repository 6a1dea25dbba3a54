#!/bin/sh
# The arena's records, end to end: battles recorded and played back print the same summary
# (every line but the speed), and a record cut short, edited or of other game data stops the
# play-back with exit 2, naming the battle and the order.
#   replay-check.sh ARENA RES WORKDIR
set -u
arena=$1 res=$2 dir=$3
mkdir -p "$dir"
rec=$dir/run.rec
fail() { echo "replay-check: $*"; exit 1; }

"$arena" --res "$res" --battles 30 --seed 4 --jobs 2 --armies 'r1_3,12; r1_2,10; r1_5,6|r2_3,12; r2_2,10; r2_5,6' \
  --record "$rec" >"$dir/played.txt" || fail "the recorded run failed"
"$arena" --res "$res" --replay "$rec" --jobs 2 >"$dir/replayed.txt" || fail "the replay failed"
grep -v '^battles per second' "$dir/played.txt" >"$dir/played.cut"
grep -v '^battles per second' "$dir/replayed.txt" >"$dir/replayed.cut"
cmp -s "$dir/played.cut" "$dir/replayed.cut" || { diff "$dir/played.cut" "$dir/replayed.cut"; fail "the replay's summary differs"; }

# Expects exit 2 and a message matching $2 from replaying $1.
refused() {
  out=$("$arena" --res "$res" --replay "$1" ${3:-} 2>&1)
  code=$?
  [ "$code" -eq 2 ] || fail "$1: exit $code, not 2: $out"
  echo "$out" | grep -Eq "$2" || fail "$1: \"$out\" does not say \"$2\""
  echo "$out"
}
# Cut in the middle of the fifth battle.
line=$(grep -n '^battle 5 ' "$rec" | cut -d: -f1)
head -n $((line + 8)) "$rec" >"$dir/cut.rec"
refused "$dir/cut.rec" 'cannot replay .*: battle 5, order 7: the record is cut short'
# One order of the second battle sent elsewhere.
awk '/^battle 2 /{b=1} b && /^[lr] / && ++n==3 {$0 = substr($0,1,2) "move 1_1 #00000000"} {print}' "$rec" >"$dir/edited.rec"
refused "$dir/edited.rec" 'cannot replay .*: battle 2, order 3: "[lr] move 1_1" (is refused|could not be applied): '
# The same battles against game data changed by a byte.
{ cat "$res/data/data.xml"; echo; } >"$dir/other-data.xml"
refused "$rec" 'cannot replay .*: battle 1, order 1: the record was played with game data' "--data $dir/other-data.xml"
echo "replay-check: ok"
