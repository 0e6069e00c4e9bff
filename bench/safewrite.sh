#!/usr/bin/env bash
# write --backup --verify against the virtual radio on a line paced like a real 2400-baud 8N2
# line, as a ratio to a read, a write and a read run as three separate commands in the same run:
# the safe write should cost no more than the three transfers it is made of. Medians of 3.
#   bench/safewrite.sh [BUILD_DIR]      (default: build, made by scripts/build when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
[ -x "$dir/bin/zl6405s-cli" ] || scripts/build >/dev/null
bin=$dir/bin
runs=3
tmp=$(mktemp -d)
radio=
cleanup() { [ -n "$radio" ] && kill "$radio" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

"$bin/zl6405s-virtual-radio" --paced --turnaround 2 >"$tmp/radio.out" &
radio=$!
for _ in $(seq 50); do [ -s "$tmp/radio.out" ] && break; sleep 0.1; done
device=$(head -1 "$tmp/radio.out")
mkdir "$tmp/backups"
"$bin/zl6405s-cli" read --port "$device" -o "$tmp/radio.dat" >/dev/null 2>&1

cli() { "$bin/zl6405s-cli" "$@" >/dev/null 2>&1 || { echo "failed: zl6405s-cli $*" >&2; exit 1; }; }
now() { date +%s%N; }
separate=() safe=()
for _ in $(seq $runs); do
  t0=$(now)
  cli read --port "$device" -o "$tmp/before.dat"
  cli write --port "$device" "$tmp/radio.dat"
  cli read --port "$device" -o "$tmp/after.dat"
  t1=$(now)
  cli write --port "$device" --backup "$tmp/backups" --verify "$tmp/radio.dat"
  t2=$(now)
  separate+=($(( (t1 - t0) / 1000000 )))
  safe+=($(( (t2 - t1) / 1000000 )))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }
s=$(median "${separate[@]}") w=$(median "${safe[@]}")
awk -v w="$w" -v s="$s" 'BEGIN { printf "write --backup --verify %5d ms / read + write + read %5d ms = %.3f (target <= 1.02)\n", w, s, w / s }'
