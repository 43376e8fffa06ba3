#!/usr/bin/env bash
# Retakes docs/print-preview.png: the editor on a 300-record synthetic
# deliverable with the print preview open (Ctrl+P) over it, showing report
# pages. Keys go in through xdotool, as a user's do.
#   scripts/shot-print-preview.sh          (needs build/release, xdotool and
#                                           what /work/shared/tools/screenshot names)
#   BUILD=build/debug scripts/shot-print-preview.sh
source "$(dirname "$0")/shot-common.sh"
"$build/make-deliverable" 300 "$work/wells.zip"
shoot "$work/wells.zip" 30 6 20 <<'DRIVE'
xdotool search --name Vantrel windowactivate --sync 2>/dev/null || true
xdotool mousemove 700 400 click 1; sleep 0.7          # a cell of the grid
xdotool key --clearmodifiers ctrl+p; sleep 4
DRIVE
cp "$work/shot.png" "$root/docs/print-preview.png"
echo "$root/docs/print-preview.png"
