#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what a Linux desktop gets: the layout,
# the desktop entry and metainfo (their validators), manual pages that list every option of
# --help, and the installed programs keeping their settings in the user's folder.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$tmp/root cmake --install "$build" --prefix /usr >/dev/null
root=$tmp/root/usr

[ "$(ls "$root/bin" | tr '\n' ' ')" = "zl6405s zl6405s-cli zl6405s-virtual-radio " ] ||
  fail "bin holds: $(ls "$root/bin")"
files=(
  share/zl6405s/SysInfo.Ini share/zl6405s/English.Ini share/zl6405s/Chinese.Ini
  share/zl6405s/Manual_English.html share/zl6405s/Manual_Chinese.html
  share/doc/zl6405s/Manual_English.html share/doc/zl6405s/Manual_Chinese.html share/doc/zl6405s/copyright
  share/zl6405s/manual/main_en.png share/zl6405s/manual/main_zh.png
  share/doc/zl6405s/manual/main_en.png share/doc/zl6405s/manual/main_zh.png
  share/applications/zl6405s.desktop share/metainfo/org.zl6405s.zl6405s.metainfo.xml
  share/icons/hicolor/scalable/apps/zl6405s.svg
  share/man/man1/zl6405s.1.gz share/man/man1/zl6405s-cli.1.gz share/man/man1/zl6405s-virtual-radio.1.gz
  share/bash-completion/completions/zl6405s-cli lib/udev/rules.d/70-zl6405s-cable.rules
)
for size in 16 22 24 32 48 64 128 256; do files+=("share/icons/hicolor/${size}x${size}/apps/zl6405s.png"); done
for f in "${files[@]}"; do [ -s "$root/$f" ] || fail "not installed: $f"; done

desktop-file-validate "$root/share/applications/zl6405s.desktop"
appstreamcli validate --no-net "$root/share/metainfo/org.zl6405s.zl6405s.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$root/share/metainfo/org.zl6405s.zl6405s.metainfo.xml"
bash -n "$root/share/bash-completion/completions/zl6405s-cli"
for id in 1a86:7523 067b:2303 10c4:ea60 0403:6001; do
  grep -q "ATTRS{idVendor}==\"${id%:*}\", ATTRS{idProduct}==\"${id#*:}\", TAG+=\"uaccess\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"" \
    "$root/lib/udev/rules.d/70-zl6405s-cable.rules" || fail "udev rule misses $id"
done

# Every option and command that --help names is in the manual page.
for prog in zl6405s zl6405s-cli zl6405s-virtual-radio; do
  page=$(zcat "$root/share/man/man1/$prog.1.gz" | sed 's/\\-/-/g')
  words=$("$root/bin/$prog" --help | grep -oE -- '(^|[ [,])--?[a-zA-Z][a-zA-Z-]*' | sed 's/^[ [,]//' | sort -u)
  [ "$prog" = zl6405s-cli ] && words+=" new info ports read write"
  for w in $words; do grep -qF -- "$w" <<<"$page" || fail "$prog.1 does not mention $w"; done
done
for prog in zl6405s zl6405s-cli; do
  zcat "$root/share/man/man1/$prog.1.gz" | grep -q '^\.SH FILES' || fail "$prog.1 has no FILES section"
done
zcat "$root/share/man/man1/zl6405s-cli.1.gz" | grep -q '^\.SH EXAMPLES' || fail "zl6405s-cli.1 has no example"

# Installed: no settings file in bin/, so the programs use the user's folder, made from the
# installed default; bin/ itself is read-only as on a real system.
chmod a-w "$root/bin"
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
user=$tmp/config/zl6405s/SysInfo.Ini
"$root/bin/zl6405s-cli" --help | grep -qxF "  Settings file in use: $user" || fail "cli --help names another settings file"
"$root/bin/zl6405s" --help | grep -qxF "  Settings file in use: $user" || fail "zl6405s --help names another settings file"
"$root/bin/zl6405s-cli" ports --set COM13=radio.tty >/dev/null
grep -q '^Language=' "$user" || fail "user settings not made from the installed default"
grep -q '^COM13=radio.tty' "$user" || fail "ports --set did not write the user's settings"
"$root/bin/zl6405s-cli" ports | grep -q "^COM13 .*$tmp/config/zl6405s/radio.tty" || fail "relative device not beside the settings"
"$root/bin/zl6405s-cli" new -o "$tmp/radio.dat" >/dev/null
"$root/bin/zl6405s-cli" info "$tmp/radio.dat" | grep -q '450' || fail "info of a new file"

# The installed desktop program starts (offscreen), finds its files and makes its settings file.
export XDG_CONFIG_HOME=$tmp/config2
QT_QPA_PLATFORM=offscreen ZL_BENCH_T0=$(date +%s%N) timeout 60 "$root/bin/zl6405s" >"$tmp/gui.out" ||
  fail "installed zl6405s did not start and end"
grep -q '^startup_ms' "$tmp/gui.out" || fail "installed zl6405s showed no window"
cmp -s "$tmp/config2/zl6405s/SysInfo.Ini" "$root/share/zl6405s/SysInfo.Ini" || fail "GUI did not make the user's settings"
[ ! -e "$root/bin/SysInfo.Ini" ] || fail "settings written into bin/"

# The build folder keeps its own settings file beside the programs.
"$build/bin/zl6405s-cli" --help | grep -qxF "  Settings file in use: $build/bin/SysInfo.Ini" ||
  fail "build folder no longer uses its own settings file"
echo "install layout ok"
