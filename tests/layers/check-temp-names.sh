#!/usr/bin/env bash
# Examples, scripts and tests use no fixed name in /tmp: another local user could have put a
# link there first, and a virtual radio's link or a saved file would follow it. They use
# $XDG_RUNTIME_DIR or a folder from mktemp -d. The X server's own /tmp/.X* names are its
# convention, not ours.
#   check-temp-names.sh SOURCE_DIR
set -u
cd "$1" || exit 1
found=$(grep -rnI '/tmp/' README.md packaging scripts bench tests tools src resources 2>/dev/null |
  grep -v '/tmp/\.X' | grep -v '^tests/layers/check-temp-names.sh:')
if [ -n "$found" ]; then
  echo "fixed names in /tmp (use \$XDG_RUNTIME_DIR or mktemp -d):" >&2
  echo "$found" >&2
  exit 1
fi
echo "no fixed names in /tmp"
