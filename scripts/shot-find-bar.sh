#!/usr/bin/env bash
# Retakes docs/find-bar.png: the editor on a 40-record synthetic deliverable
# with the find bar open (Ctrl+H), "MW-3" found (3 of 13) and its matches highlighted.
# Keys go in through xdotool, as a user's do.
#   scripts/shot-find-bar.sh               (needs build/release, xdotool and
#                                           what /work/shared/tools/screenshot names)
#   BUILD=build/debug scripts/shot-find-bar.sh
source "$(dirname "$0")/shot-common.sh"
"$build/make-deliverable" 40 "$work/wells.zip"
shoot "$work/wells.zip" 30 6 20 <<'DRIVE'
xdotool search --name Vantrel windowactivate --sync 2>/dev/null || true
xdotool mousemove 100 185 click 1; sleep 0.7          # the first row's Global_ID
xdotool key --clearmodifiers ctrl+h; sleep 1
xdotool type --delay 60 "MW-3"; sleep 0.5
xdotool key Return; sleep 0.5
xdotool key F3; sleep 0.5
xdotool key F3; sleep 0.5
DRIVE
cp "$work/shot.png" "$root/docs/find-bar.png"
echo "$root/docs/find-bar.png"
