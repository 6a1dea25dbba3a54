#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer (clang, with ASan and UBSan):
#   scripts/fuzz.sh [-j N] SECONDS [TARGET...]
# Each target runs SECONDS, N at a time (default: all at once), from seeds made of the shipped
# files plus the corpus of earlier runs (build-fuzz/corpus/). Exits non-zero on any finding; every
# failing input is copied to tests/fuzz/regressions/TARGET/, which the default suite replays.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

jobs=0
while getopts "j:" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    *) echo "usage: scripts/fuzz.sh [-j N] SECONDS [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh [-j N] SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
all=(xml profile frametable tcp lobby matchserver ratings battle referee record)
targets=("${@:-${all[@]}}")
[ "$jobs" -gt 0 ] || jobs=${#targets[@]}

# The pictures, frame tables and texts come from the normal build.
res=${CROWNHEX_RES:-$root/build/res}
if [ ! -d "$res/image" ]; then ./scripts/setup.sh; fi
export CROWNHEX_RES=$res

out=$root/build-fuzz
if [ ! -f "$out/CMakeCache.txt" ]; then
  flags="-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=/usr/bin/clang++ \
    -DCROWNHEX_FUZZ=ON -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$out" --parallel "${BUILD_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# Seeds: the shipped files each reader takes, and a few sessions of each protocol.
seeds=$out/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{xml,profile,frametable,tcp,lobby,matchserver,ratings,battle,referee,record}
cp data/*.xml "$seeds/xml/"
find "$res/image" -name '*.json' -exec cp {} "$seeds/frametable/" \;
profile='{"1":{"money":1500,"level":3,"exp":120,"userAttack":2,"leadership":40,"army":{"1":{"id":"r1_1","count":12}},"stock":[{"name":"r1_2","count":3}],"magic":["fire"],"units":{"r1_1":true},"5":{"win":true,"diff":1}},"optionsDiff":1,"unlockAchievments":[1,0,0]}'
printf '\x00%s' "$profile" >"$seeds/profile/check"
printf '\x01%s' "$profile" >"$seeds/profile/load"
printf '\x02{"sounds":true,"music":false}' >"$seeds/profile/sounds"
printf '\x03{"current_id":"de"}' >"$seeds/profile/lang"
session='i3;x1600;n;lalice:1700*:bob:1650*;g;s3:l;d2:5:4;u1:r1_4:33:1_2;pbob:1600;q;x1584;'
printf '%s' "$session" >"$seeds/tcp/session"
printf '%s' "$session" >"$seeds/lobby/session"
printf '{"version":1,"k":32,"players":{"111":{"nick":"alice","rating":1700,"games":3},"222":{"nick":"bob","rating":1500,"games":1}}}' \
  >"$seeds/ratings/two"
# A duel's opening and a turn as side "l" sends them (unit ids and cells of the fixture's armies).
printf '%s' 'd2:5:4;u1:r1_4:4:1_1;u2:r1_2:9:1_3;u3:r1_5:5:1_5;u4:r1_3:6:1_7;u5:r1_1:7:1_9;plefty:1600;o1_1:1_3:1_5:1_7:1_9;r1:2_3:RUN:0;h1:2_3;y;a5_5:ATTACK:1;f12:5_5:0:0;t3:r2_3:11_5;' \
  >"$seeds/battle/session"
# The referee's: a fair start first (the first byte odd), then a turn and deaths; each message's
# first byte is the side ("0" for "l", "1" for "r").
printf '%s' '10r1:3_1:TP:0;0h1:3_1;0a1:4_1:ATTACK;0f40:11_1:1;0t2:r2_5:11_1;0y;1e3;1t4:r2_4:11_3;0t6:r2_3:11_5;0t8:r2_4:11_7;0t10:r2_5:11_9;' \
  >"$seeds/referee/session"
# The same on the copy of the duel (the first byte's second bit): the even start, a walk of each
# side, then a death no blow dealt.
printf '%s' '30r1:2_1:RUN:0;0h1:2_1;0y;1r1:10_1:RUN:0;1h2:10_1;1y;0t4:r2_1:11_3;' >"$seeds/referee/copy"
# Records of arena battles: a few of the default armies and one of fliers, as the arena writes them.
arena=$root/build/crownhex-arena
if [ -x "$arena" ]; then
  "$arena" --res "$res" --battles 3 --seed 1 --record "$seeds/record/default" >/dev/null
  "$arena" --res "$res" --battles 1 --seed 5 --armies 'r1_3,12; r1_2,10|r2_3,12; r2_5,6' \
    --record "$seeds/record/fliers" >/dev/null
fi
printf 'crownhex-record 1\ndata 0000000000000000\nbattles 1\nbattle 1 seed 1 mission 1 background 2 rounds 200\nleft r1_1,5\nright r2_1,5\nl move 3_3 #00000000\nr act 3_3 from 4_3 #00000000\nl defend #00000000\nend l rounds 2 frames 300 #00000000\n' \
  >"$seeds/record/hand"
# The match server's input: top two bits pick the client (3 flushes), the rest a protocol letter.
python3 - "$seeds/matchserver" <<'PY'
import sys
alpha = "v1ilnckqwbpudorhafty;:+-023456789xgs_@. \n\xff\xc3\xa9\x01ABCDEFGHIJKLMNOPQRS"
def enc(who, text):
    return bytes((who << 6) | alpha.index(c) for c in text) + bytes([0xC0])
s = enc(0, "v1;i111;l;n5;c3;") + enc(1, "v1;i222;c5;") + enc(0, "d2:5:4;u1:r1_4:33:1_2;p;") + enc(1, "p;y;") + enc(0, "wl;") + enc(2, "v1;c;b+;k;")
open(sys.argv[1] + "/session", "wb").write(s)
PY

# The font library keeps a few allocations of its own until exit; nothing of ours is suppressed.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
mkdir -p "$out/corpus" "$out/findings" "$out/logs"
run_one() {
  local t=$1
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  rm -f "$out/findings/$t"/*
  "$out/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 -timeout=10 \
    -artifact_prefix="$out/findings/$t/" "$out/corpus/$t" "$seeds/$t" >"$out/logs/$t.log" 2>&1
}
export -f run_one
export out seconds seeds
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1

found=0
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$t.log" | grep -o '[0-9]*$' | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$out/logs/$t.log" | tail -1 || true)
  n=$(find "$out/findings/$t" -type f | wc -l)
  printf '%-12s runs %s, %s, findings %s\n' "$t" "${runs:-?}" "${cov:-cov: ?}" "$n"
  if [ "$n" -gt 0 ]; then
    found=1
    mkdir -p "tests/fuzz/regressions/$t"
    cp "$out/findings/$t"/* "tests/fuzz/regressions/$t/"
    grep -m3 -E 'ERROR|SUMMARY|fuzz check failed' "$out/logs/$t.log" | sed 's/^/    /' || true
  fi
done
if [ "$found" -ne 0 ] || [ "$status" -ne 0 ]; then
  echo "fuzz: findings kept under tests/fuzz/regressions/ (logs in $out/logs/)"
  exit 1
fi
echo "fuzz: nothing found in ${seconds}s per target"
