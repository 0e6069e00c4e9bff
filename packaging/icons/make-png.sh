#!/usr/bin/env bash
# Renders the PNG sizes of the icon from zl6405s.svg (needs rsvg-convert, package librsvg2-bin).
# Run it after changing the SVG and commit the PNG files with it.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" zl6405s.svg -o "zl6405s-$size.png"
done
