#!/usr/bin/env bash
# Start-up of the desktop program against Qt's own floor. Builds the program and a reference
# window (a plain Qt Widgets main window with a 16-row table, bench/reference) and times both the
# same way: from launch (the shell's clock just before the program starts) until a table's cells
# have been painted and the window flushed; and the processor time each had used by then, which a
# busy machine disturbs less than the clock; and, when valgrind is installed, the instructions
# each ran until then, which do not vary from run to run at all. The runs of the two alternate,
# so that other work on the machine weighs on both alike. Offscreen, and under Xvfb when it is installed. Then the
# resident memory after a second of idling. Each figure is a median; the program runs from a copy
# with the default settings, so a developer's SysInfo.Ini (another language) does not change them.
#   bench/startup.sh [build-dir]      (default: build; RUNS=n for the number of runs, default 21)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
RUNS=${RUNS:-21}
cmake --build "$BUILD" --target zl6405s zl6405s-startup-reference -j2 >/dev/null
REFERENCE=$BUILD/bench/zl6405s-startup-reference

tmp=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
mkdir -p "$tmp/bin" "$tmp/config" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
cp "$BUILD/bin/zl6405s" "$BUILD"/bin/*.Ini "$BUILD"/bin/*.html "$tmp/bin/"
cp "$ROOT/resources/SysInfo.Ini" "$tmp/bin/SysInfo.Ini"
PROGRAM=$tmp/bin/zl6405s
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache XDG_RUNTIME_DIR=$tmp/runtime

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# One run of a program: appends its figures to the files $2.ms, $2.cpu and $2.kb.
run() {
  local out
  out=$(ZL_BENCH_T0=$(date +%s%N) timeout 60 "$1" 2>/dev/null)
  echo "$out" | awk '/^startup_ms/ {print $2}' >>"$2.ms"
  echo "$out" | awk '/^startup_cpu_ms/ {print $2}' >>"$2.cpu"
  echo "$out" | awk '/^rss_kb/ {print $2}' >>"$2.kb"
}

# Times both programs on the current platform; prints two lines named after $1.
measure() {
  local name=$1 i
  rm -f "$tmp"/ours.* "$tmp"/ref.*
  for ((i = 0; i < RUNS; i++)); do
    if ((i % 2)); then
      run "$PROGRAM" "$tmp/ours"; run "$REFERENCE" "$tmp/ref"
    else
      run "$REFERENCE" "$tmp/ref"; run "$PROGRAM" "$tmp/ours"
    fi
  done
  local what
  for what in ms cpu; do
    awk -v n="$name" -v w="$what" -v o="$(median <"$tmp/ours.$what")" -v f="$(median <"$tmp/ref.$what")" -v runs="$RUNS" 'BEGIN {
      label = (w == "ms") ? "" : "_cpu"; unit = (w == "ms") ? "ms to first paint" : "ms of processor time"
      printf "%s%s_ratio %.2f (program %.1f, reference window %.1f %s; median of %d runs; target at most 1.10)\n",
             n, label, o / f, o, f, unit, runs }'
  done
  cp "$tmp/ours.kb" "$tmp/$name.ours.kb"; cp "$tmp/ref.kb" "$tmp/$name.ref.kb"
  command -v valgrind >/dev/null || { echo "${name}_instructions_ratio - (valgrind is not installed)"; return; }
  # Counted up to the probe's first line of output; a process the program forks writes no ".1".
  local who
  for who in ours ref; do
    local exe=$PROGRAM
    [ "$who" = ref ] && exe=$REFERENCE
    ZL_BENCH_T0=$(date +%s%N) timeout 300 valgrind --tool=callgrind --dump-before=printf \
      --callgrind-out-file="$tmp/cg.$who.%p" "$exe" >/dev/null 2>&1 || true
    cat "$tmp"/cg."$who".*.1 2>/dev/null | awk '/^totals:/ {print $2}' >"$tmp/$who.ir"
    rm -f "$tmp"/cg."$who".*
  done
  awk -v n="$name" -v o="$(head -1 "$tmp/ours.ir")" -v f="$(head -1 "$tmp/ref.ir")" 'BEGIN {
    if (o == "" || f == "") { printf "%s_instructions_ratio - (valgrind did not count)\n", n; exit }
    printf "%s_instructions_ratio %.2f (program %.1f, reference window %.1f million instructions to first paint; target at most 1.10)\n",
           n, o / f, o / 1e6, f / 1e6 }'
}

QT_QPA_PLATFORM=offscreen measure startup_offscreen

if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
  if [ -s "$tmp/display" ]; then
    DISPLAY=:$(head -1 "$tmp/display") QT_QPA_PLATFORM=xcb measure startup_xvfb
  else
    echo "startup_xvfb_ratio - (Xvfb did not start)"
  fi
else
  echo "startup_xvfb_ratio - (Xvfb is not installed: apt-get install xvfb)"
fi

awk -v k="$(median <"$tmp/startup_offscreen.ours.kb")" -v r="$(median <"$tmp/startup_offscreen.ref.kb")" 'BEGIN {
  printf "idle_rss_mb %.1f (reference window %.1f MB, offscreen; target under 80)\n", k / 1024, r / 1024 }'
