#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it: its dependencies, its contents, and that
# the command-line tool runs from the unpacked package.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log") ||
  { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/pkg/*.deb)
[ "$(basename "$deb")" = "zl6405s_1.0.0_$(dpkg --print-architecture).deb" ] || fail "package name $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6widgets6 libqt6printsupport6 qt6-qpa-plugins qt6-translations-l10n; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qw fonts-wqy-microhei <<<"$recommends" || fail "Recommends lacks fonts-wqy-microhei: $recommends"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/zl6405s ./usr/bin/zl6405s-cli ./usr/bin/zl6405s-virtual-radio \
  ./usr/share/zl6405s/SysInfo.Ini ./usr/share/zl6405s/English.Ini ./usr/share/zl6405s/Chinese.Ini \
  ./usr/share/zl6405s/Manual_English.html ./usr/share/doc/zl6405s/copyright \
  ./usr/share/zl6405s/manual/main_en.png ./usr/share/doc/zl6405s/manual/main_zh.png \
  ./usr/share/applications/zl6405s.desktop ./usr/share/metainfo/org.zl6405s.zl6405s.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/zl6405s.svg ./usr/share/icons/hicolor/48x48/apps/zl6405s.png \
  ./usr/share/man/man1/zl6405s-cli.1.gz ./usr/share/bash-completion/completions/zl6405s-cli \
  ./usr/lib/udev/rules.d/70-zl6405s-cable.rules; do
  grep -qxF "$f" <<<"$contents" || fail "package lacks $f"
done
dpkg-deb -I "$deb" postinst >/dev/null || fail "no postinst"

dpkg-deb -x "$deb" "$tmp/x"
XDG_CONFIG_HOME=$tmp/config "$tmp/x/usr/bin/zl6405s-cli" --help >"$tmp/help.out" || fail "unpacked zl6405s-cli --help"
grep -qxF "  Settings file in use: $tmp/config/zl6405s/SysInfo.Ini" "$tmp/help.out" || fail "unpacked tool's settings file"
echo "package ok: $(basename "$deb")"
