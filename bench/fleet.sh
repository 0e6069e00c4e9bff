#!/usr/bin/env bash
# zl6405s-cli fleet against the virtual radio standing for a row of three radios, on a line paced
# like a real 2400-baud 8N2 line: --keep-serial without backups, then with backups. Per radio, the
# time from Enter to the end of the verify (the tool's own figure) as a ratio to the floor of the
# same transfers: the bytes on the line (11 bits each), the radio's turnaround before each reply
# and the protocol's fixed pauses. Then radios per hour at the line's limit (the floor), without
# the time a person needs to swap radios.
#   bench/fleet.sh [BUILD_DIR]      (default: build, made by scripts/build when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
[ -x "$dir/bin/zl6405s-cli" ] || scripts/build >/dev/null
bin=$dir/bin
turnaround=2   # ms, the virtual radio's delay before each reply
radios=3
tmp=$(mktemp -d)
radio= tool=
cleanup() {
  [ -n "$tool" ] && kill "$tool" 2>/dev/null
  [ -n "$radio" ] && kill "$radio" 2>/dev/null
  exec 3>&- 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Floor in ms of one transfer: bytes on the line, replies (each after the turnaround), fixed
# pauses (open 50, start 450 + 50, identification 5; the 2 ms handshake gaps lie within the line
# time). A read of B blocks: handshake 7, ack 1, identify 1, identification 16, ack 1 + 1,
# B x (command 4, reply 12, ack 1 + 1), end 1. A write: the same start, 46 x (command 12, ack 1).
read_floor() { awk -v b="$1" -v t="$turnaround" 'BEGIN { printf "%.1f", (27 + b * 18 + 1) * 11000 / 2400 + (3 + b * 2) * t + 555 }'; }
write_floor() { awk -v t="$turnaround" 'BEGIN { printf "%.1f", (27 + 46 * 13 + 1) * 11000 / 2400 + (3 + 46) * t + 555 }'; }

# The blocks the run reads before a write: the whole radio for a backup, else the identity (the
# serial number's two blocks and the write time's).
identity_blocks=3

"$bin/zl6405s-cli" new -o "$tmp/prog.dat" >/dev/null

# One run of $radios radios: prints each radio's seconds, one a line.
run() {   # fleet options...
  rm -f "$tmp/radio.out" "$tmp/out" "$tmp/err"
  "$bin/zl6405s-virtual-radio" --paced --turnaround "$turnaround" --radios "$radios" >"$tmp/radio.out" </dev/null &
  radio=$!
  for _ in $(seq 50); do [ -s "$tmp/radio.out" ] && break; sleep 0.1; done
  local device
  device=$(head -1 "$tmp/radio.out")
  rm -f "$tmp/in"; mkfifo "$tmp/in"
  "$bin/zl6405s-cli" fleet "$tmp/prog.dat" --port "$device" --keep-serial "$@" <"$tmp/in" >"$tmp/out" 2>"$tmp/err" &
  tool=$!
  exec 3>"$tmp/in"
  for k in $(seq "$radios"); do
    [ "$k" -gt 1 ] && { kill -USR2 "$radio"; for _ in $(seq 50); do grep -q "^radio $k " "$tmp/radio.out" && break; sleep 0.02; done; }
    echo >&3
    for _ in $(seq 600); do grep -q "^radio $k:" "$tmp/out" && break; sleep 0.05; done
  done
  exec 3>&-
  wait "$tool" || { echo "failed: zl6405s-cli fleet $*" >&2; cat "$tmp/err" >&2; exit 1; }
  tool=
  kill "$radio"; wait "$radio" 2>/dev/null || true; radio=
  grep '^radio [0-9]*:' "$tmp/out" | sed 's/.*(\([0-9.]*\) s)$/\1/'
}

report() {   # name floor-ms seconds...
  local name=$1 floor=$2; shift 2
  local k=1
  for s in "$@"; do
    awk -v n="$name" -v k="$k" -v s="$s" -v f="$floor" \
      'BEGIN { printf "%-22s radio %d %6.0f ms / floor %6.0f ms = %.3f (target <= 1.03)\n", n, k, s * 1000, f, s * 1000 / f }'
    k=$((k + 1))
  done
  awk -v n="$name" -v f="$floor" 'BEGIN { printf "%-22s %.0f radios per hour at the line'"'"'s limit\n", n, 3600000 / f }'
}

plain=$(awk -v a="$(read_floor "$identity_blocks")" -v b="$(write_floor)" -v c="$(read_floor 46)" 'BEGIN { print a + b + c }')
backed=$(awk -v a="$(read_floor 46)" -v b="$(write_floor)" -v c="$(read_floor 46)" 'BEGIN { print a + b + c }')
mapfile -t without < <(run)
report "fleet, no backups:" "$plain" "${without[@]}"
mkdir -p "$tmp/backups"
mapfile -t with < <(run --backup "$tmp/backups")
report "fleet, with backups:" "$backed" "${with[@]}"
