#!/usr/bin/env bash
# Time of "zl6405s-cli export" and "zl6405s-cli import" of a 16-channel list as whole processes:
# median of repeated runs each, in ms. Target: under 30 ms each.
# Then lists at the size limit (4 MiB): a header and blank lines, a header and rows that all name
# channel 1; time of one import and its peak memory above the tool's idle size ("info"), from
# /usr/bin/time -f %M. Target: under 1 s and under 50 MB each.
# Usage: bench/csv.sh [runs]   (builds first)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-41}
scripts/build >/dev/null
cli=build/bin/zl6405s-cli
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
"$cli" new -o "$tmp/radio.dat" >/dev/null
{
  echo "Location,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,Power"
  for ((n = 1; n <= 16; n++)); do
    printf '%d,46%d.%05d,+,5,TSQL,88.5,%s,%03d,NN,NFM,Low\n' "$n" $((n % 10)) $((n * 625)) 100.0 23
  done
} > "$tmp/list.csv"
"$cli" import "$tmp/list.csv" --into "$tmp/radio.dat" >/dev/null

median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
measure() {   # prints the median in microseconds of running "$@" $runs times
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  median "${times[@]}"
}
ex=$(measure "$cli" export "$tmp/radio.dat" -o "$tmp/out.csv")
[ "$(grep -c . "$tmp/out.csv")" -eq 17 ] || { echo "export did not write 16 channels" >&2; exit 1; }
im=$(measure "$cli" import "$tmp/out.csv" --into "$tmp/radio.dat" -o "$tmp/out.dat" --replace)
cmp -s "$tmp/radio.dat" "$tmp/out.dat" || { echo "import of the export changed the data file" >&2; exit 1; }
printf 'csv_export_median_ms %d.%03d (target < 30, %d runs)\n' $((ex / 1000)) $((ex % 1000)) "$runs"
printf 'csv_import_median_ms %d.%03d (target < 30, %d runs)\n' $((im / 1000)) $((im % 1000)) "$runs"

[ -x /usr/bin/time ] || { echo "csv_import_4mib: /usr/bin/time is not installed (Debian package time)"; exit 0; }
idle=$(/usr/bin/time -f %M "$cli" info "$tmp/radio.dat" 2>&1 >/dev/null | tail -1)
header=$(head -1 "$tmp/out.csv")
limit=$((4 * 1024 * 1024))
big() {   # big NAME LINE: the header, then LINE again and again up to the limit
  { printf '%s\n' "$header"; { yes "$2" || true; } | head -c $((limit - ${#header} - 1)); } > "$tmp/$1.csv"
  local figures
  figures=$(/usr/bin/time -f '%e %M' "$cli" import "$tmp/$1.csv" --into "$tmp/radio.dat" -o "$tmp/big.dat" --skip-invalid 2>&1 >/dev/null | tail -1) || true
  printf 'csv_import_4mib_%s_s %s (target < 1)\n' "$1" "${figures% *}"
  printf 'csv_import_4mib_%s_mb_over_idle %d (target < 50; idle %d MB)\n' "$1" $(( (${figures#* } - idle) / 1024 )) $((idle / 1024))
}
big blank ''
big channel1 '1'
