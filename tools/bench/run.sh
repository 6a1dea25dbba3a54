#!/usr/bin/env bash
# The speed and memory figures against their budgets, one line each:
#   <figure>: <value> <unit>, budget <budget> <unit>, ratio <value / budget>
# Builds what it needs into build/ and measures every figure side by side, REPS rounds
# (default 5), each round running every harness once. Details go to stderr.
#   tools/bench/run.sh [REPS]
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
BUILD=${BUILD_DIR:-$ROOT/build}
REPS=${1:-${REPS:-5}}
FRAMES=${FRAMES:-600}

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake --preset default >/dev/null
fi
cmake --build "$BUILD" --parallel "${JOBS:-$(nproc)}" >&2

RES=$BUILD/res
FRAME=$BUILD/tools/bench/bench_frame
PATHB=$BUILD/tools/bench/bench_path
OUT=$(mktemp -d /tmp/crownhex-bench-run-XXXXXX)
trap 'rm -rf "$OUT"' EXIT

for ((rep = 1; rep <= REPS; rep++)); do
  echo "round $rep of $REPS" >&2
  "$FRAME" --res "$RES" --size 1280x720 battle "$FRAMES" >"$OUT/battle720.$rep"
  "$FRAME" --res "$RES" --size 1920x1080 battle "$FRAMES" >"$OUT/battle1080.$rep"
  "$FRAME" --res "$RES" --size 1280x720 scenes >"$OUT/scenes.$rep"
  "$FRAME" --res "$RES" --size 1280x720 memory 300 >"$OUT/memory.$rep"
  if [ -x "$PATHB" ]; then
    "$PATHB" --benchmark_format=json --benchmark_min_time=0.2 >"$OUT/path.$rep.json" 2>/dev/null || true
  fi
done

python3 - "$OUT" "$REPS" <<'EOF'
import glob, json, math, os, re, sys

out, reps = sys.argv[1], int(sys.argv[2])

def pct(xs, p):
    xs = sorted(xs)
    if not xs:
        return float("nan")
    k = (len(xs) - 1) * p / 100.0
    lo, hi = math.floor(k), math.ceil(k)
    return xs[lo] + (xs[hi] - xs[lo]) * (k - lo)

def line(figure, value, unit, budget, fmt="%.2f"):
    if value is None or (isinstance(value, float) and math.isnan(value)):
        print("%s: not measured, budget %s %s, ratio n/a" % (figure, budget, unit))
    else:
        print("%s: %s %s, budget %s %s, ratio %.2f" % (figure, fmt % value, unit, budget, unit, value / budget))

def samples(name, key):
    xs = []
    for f in sorted(glob.glob(os.path.join(out, name + ".*"))):
        for l in open(f):
            parts = l.split()
            if len(parts) >= 2 and parts[0] == key:
                xs.append(float(parts[1]))
    return xs

def detail(text):
    print(text, file=sys.stderr)

for size, name, budget in (("1280x720", "battle720", 4), ("1920x1080", "battle1080", 8)):
    d, s = samples(name, "draw"), samples(name, "step")
    if d:
        detail("battle %s: draw median %.2f ms, p99 %.2f ms, max %.2f ms; update median %.3f ms, p99 %.3f ms (%d frames)"
               % (size, pct(d, 50), pct(d, 99), max(d), pct(s, 50), pct(s, 99), len(d)))
    line("battle frame draw, %s, software, p99" % size, pct(d, 99) if d else None, "ms", budget)

# The longest frame of each round; the median of those rounds is the figure.
longest = []
for f in sorted(glob.glob(os.path.join(out, "scenes.*"))):
    worst, where = 0.0, ""
    for l in open(f):
        parts = l.split()
        if len(parts) >= 2 and parts[0] == "frame":
            v = float(parts[1])
            if v > worst:
                worst, where = v, parts[2] if len(parts) > 2 else ""
    if worst > 0:
        longest.append(worst)
        detail("scene changes: longest frame %.1f ms in %s" % (worst, where))
line("longest frame of any scene change", pct(longest, 50) if longest else None, "ms", 50, "%.1f")

# Path search: whichever cases the benchmark names as corner to corner and as an unreachable goal.
corner, unreach = [], []
for f in sorted(glob.glob(os.path.join(out, "path.*.json"))):
    try:
        data = json.load(open(f))
    except Exception:
        continue
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration":
            continue
        n = b.get("name", "").lower()
        unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}.get(b.get("time_unit", "ns"), 1e-3)
        t = float(b.get("real_time", b.get("cpu_time", 0))) * unit
        if "unreach" in n:
            unreach.append(t)
        elif "corner" in n and "wall" not in n:
            corner.append(t)
line("path search, corner to corner, median", pct(corner, 50) if corner else None, "µs", 2)
line("path search, unreachable goal, median", pct(unreach, 50) if unreach else None, "µs", 20)

rss, peak = samples("memory", "rss"), samples("memory", "peak")
if rss:
    detail("battle memory: resident median %.1f MB, peak median %.1f MB" % (pct(rss, 50), pct(peak, 50)))
line("resident memory in battle with drawing", pct(rss, 50) if rss else None, "MB", 110, "%.1f")
EOF

SERVER=$ROOT/tools/bench/server.sh
if [ -x "$SERVER" ] || [ -f "$SERVER" ]; then
  bash "$SERVER" | grep 'ratio' || {
    echo "match server: 10,000 open connections, resident memory: not measured, budget 64 MB, ratio n/a"
    echo "match server: forwarded battle messages per second, one core: not measured, budget 150 k, ratio n/a"
  }
else
  echo "match server: 10,000 open connections, resident memory: not measured, budget 64 MB, ratio n/a"
  echo "match server: forwarded battle messages per second, one core: not measured, budget 150 k, ratio n/a"
fi
