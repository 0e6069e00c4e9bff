#!/usr/bin/env bash
# Soak: TRANSFERS reads and writes in a row, alternating, against the virtual radio (unpaced),
# first through the command-line tool (a new process each time), then inside one process through
# the read and write tasks (bench/zl6405s-soakdriver), where a leak cannot hide behind a process
# exit. Prints the failures (target 0), resident memory and open descriptors at the start and the
# end (target: growth under 1 MB, no descriptor), and the median time per transfer.
#   bench/soak.sh [TRANSFERS] [BUILD_DIR]      (default 200, build; built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
transfers=${1:-200}
dir=${2:-build}
[ -x "$dir/bench/zl6405s-soakdriver" ] || scripts/build zl6405s-cli zl6405s-virtual-radio zl6405s-soakdriver >/dev/null
bin=$dir/bin
tmp=$(mktemp -d)
radio=
cleanup() { [ -n "$radio" ] && kill "$radio" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
fds() { ls "/proc/$1/fd" | wc -l; }
# Peak resident memory of one command in kB, when GNU time is at hand.
peak=()
[ -x /usr/bin/time ] && peak=(/usr/bin/time -f %M -o "$tmp/peak")

"$bin/zl6405s-virtual-radio" --save "$tmp/radio.mem" >"$tmp/radio.out" &
radio=$!
for _ in $(seq 50); do [ -s "$tmp/radio.out" ] && break; sleep 0.1; done
device=$(head -1 "$tmp/radio.out")
radio_rss0=$(rss_kb "$radio") radio_fd0=$(fds "$radio")

failures=0 times_read=() times_write=() cli_peaks=()
for i in $(seq "$transfers"); do
  if [ $((i % 2)) -eq 1 ]; then args=(read --port "$device" -o "$tmp/radio.dat"); else args=(write --port "$device" "$tmp/radio.dat"); fi
  t0=$(date +%s%N)
  if ! "${peak[@]}" "$bin/zl6405s-cli" "${args[@]}" >/dev/null 2>"$tmp/err"; then
    failures=$((failures + 1))
    echo "transfer $i (${args[0]}) failed: $(grep -m1 zl6405s-cli "$tmp/err" || true)" >&2
  fi
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  if [ "${args[0]}" = read ]; then times_read+=("$ms"); else times_write+=("$ms"); fi
  [ ${#peak[@]} -gt 0 ] && cli_peaks+=("$(tail -1 "$tmp/peak")")
done
radio_rss1=$(rss_kb "$radio") radio_fd1=$(fds "$radio")

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "command-line transfers:  $transfers (alternating read and write), failures $failures (target 0)"
if [ ${#cli_peaks[@]} -gt 0 ]; then
  echo "command-line tool:       peak resident memory ${cli_peaks[0]} kB in the first run, ${cli_peaks[-1]} kB in the last"
fi
echo "virtual radio:           resident memory $radio_rss0 kB at the start, $radio_rss1 kB at the end; open descriptors $radio_fd0, then $radio_fd1"
echo "median time per transfer: read $(median "${times_read[@]}") ms, write $(median "${times_write[@]}") ms"
kill "$radio"; wait "$radio" 2>/dev/null || true; radio=

status=0
"$dir/bench/zl6405s-soakdriver" "$transfers" "$bin/zl6405s-virtual-radio" || status=1
[ "$failures" -eq 0 ] || status=1
exit $status
