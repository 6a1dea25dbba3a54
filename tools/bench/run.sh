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
  # A player's route through the window loop; a step whose scene does not come stops the run.
  for size in 1280x720 1920x1080; do
    "$FRAME" --res "$RES" --size "$size" route >"$OUT/route$size.$rep" || {
      echo "bench: the player's route at $size did not arrive (see above)" >&2
      exit 1
    }
  done
  # The same route with pictures let go at once: what keeping them does for the return to the map.
  "$FRAME" --res "$RES" --size 1280x720 --no-keep route >"$OUT/nokeep.$rep" || {
    echo "bench: the player's route without kept pictures did not arrive (see above)" >&2
    exit 1
  }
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

# Path search: whichever cases the benchmark names as corner to corner, as an unreachable goal,
# and the breadth-first flood of that field.
corner, unreach, bfs = [], [], []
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
        if "breadth" in n:
            bfs.append(t)
        elif "unreach" in n:
            unreach.append(t)
        elif "corner" in n and "wall" not in n:
            corner.append(t)
line("path search, corner to corner, median", pct(corner, 50) if corner else None, "µs", 2)
line("path search, unreachable goal, median", pct(unreach, 50) if unreach else None, "µs", 20)

# The player's route: every frame one pass of the window loop.
def route(size):
    rounds = []
    pattern = "route%s.*" % size if "x" in size else size + ".*"
    for f in sorted(glob.glob(os.path.join(out, pattern))):
        frames, copy, peak = [], None, None
        for l in open(f):
            p = l.split()
            if len(p) >= 4 and p[0] == "frame":
                frames.append((float(p[1]), p[2], p[3], p[-1] == "1"))
            elif len(p) == 2 and p[0] == "copy":
                copy = float(p[1])
            elif len(p) == 2 and p[0] == "peak":
                peak = float(p[1])
        rounds.append((frames, copy, peak))
    return rounds

for size, budget in (("1920x1080", 16.7), ("1280x720", 8)):
    worst = []
    for frames, _, _ in route(size):
        if frames:
            ms, step, scene, _ = max(frames)
            worst.append(ms)
            detail("route %s: longest frame %.1f ms in step %s (%s), %d frames" % (size, ms, step, scene, len(frames)))
    line("longest frame of the route, %s, software" % size, pct(worst, 50) if worst else None, "ms", budget, "%.1f")

r1080 = route("1920x1080")
fades = [ms for frames, _, _ in r1080 for ms, _, _, fade in frames if fade]
line("fade frame p99, 1920x1080, software", pct(fades, 99) if fades else None, "ms", 4)
book = [ms for frames, _, _ in r1080 for ms, step, _, _ in frames if step == "book"]
line("spell book opening frame p99, 1920x1080, software", pct(book, 99) if book else None, "ms", 16.7)

# Quiet battle frames against one full-screen copy measured in the same run.
quiet, copies = samples("battle720", "frame"), samples("battle720", "copy")
if quiet and copies:
    detail("quiet battle 1280x720: frame p99 %.3f ms, full-screen copy median %.3f ms" % (pct(quiet, 99), pct(copies, 50)))
line("quiet battle frame p99 against a full-screen copy, 1280x720, software",
     pct(quiet, 99) / pct(copies, 50) if quiet and copies else None, "copies", 1.2)

# The step of each round in which the resident memory reached its peak: bench_frame's
# "rss STEP NOW PEAK" line after every step.
def peakSteps(size):
    steps = []
    for f in sorted(glob.glob(os.path.join(out, "route%s.*" % size))):
        seen, where = 0.0, "?"
        for l in open(f):
            p = l.split()
            if len(p) == 4 and p[0] == "rss" and float(p[3]) > seen:
                seen, where = float(p[3]), p[1]
        steps.append("%s %.1f" % (where, seen))
    return steps

for size in ("1280x720", "1920x1080"):
    peaks = [p for _, _, p in route(size) if p is not None]
    if peaks:
        detail("route %s: peak resident memory median %.1f MB (by round, the step that reached it: %s)"
               % (size, pct(peaks, 50), ", ".join(peakSteps(size))))
peaks = [p for _, _, p in route("1280x720") if p is not None]
line("peak resident memory of the route, 1280x720", pct(peaks, 50) if peaks else None, "MB", 90, "%.1f")

line("path search, unreachable goal, against a breadth-first search",
     pct(unreach, 50) / pct(bfs, 50) if unreach and bfs else None, "searches", 1.5)

# The return to the map from the achievements: its frames' time in all, and its longest frame.
def back(name):
    total, worst = [], []
    for frames, _, _ in route(name):
        ms = [f[0] for f in frames if f[1] == "return"]
        if ms:
            total.append(sum(ms))
            worst.append(max(ms))
    return total, worst
(kt, kw), (nt, nw) = back("1280x720"), back("nokeep")
if kt and nt:
    detail("return to the map, 1280x720: %.1f ms of frames, longest %.1f ms, with kept pictures; %.1f ms, longest %.1f ms, without"
           % (pct(kt, 50), pct(kw, 50), pct(nt, 50), pct(nw, 50)))

rss, peak = samples("memory", "rss"), samples("memory", "peak")
if rss:
    detail("battle memory: resident median %.1f MB, peak median %.1f MB" % (pct(rss, 50), pct(peak, 50)))
line("resident memory in battle with drawing", pct(rss, 50) if rss else None, "MB", 110, "%.1f")
EOF

bash "$ROOT/tools/bench/relay.sh" | grep 'ratio' ||
  echo "match server forwarding against a minimal relay: not measured, budget 1.25 times, ratio n/a"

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
