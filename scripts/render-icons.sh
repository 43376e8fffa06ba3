#!/usr/bin/env bash
# Renders the program's icon (ui/icons/vantrel.svg) to the PNG sizes a desktop
# needs. Needs ImageMagick; run after changing the drawing and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/../ui/icons"
for size in 16 24 32 48 64 128 256; do
  convert -background none -density 300 vantrel.svg -resize "${size}x${size}" "vantrel-${size}.png"
done
