#!/usr/bin/env bash
# Retakes docs/grid-typing.png: the editor on a 40-record synthetic deliverable,
# sorted by DTW, grouped by Status with the first group open, and a new record
# typed but not posted. Keys and clicks go in through xdotool, as a user's do.
#   scripts/shot-grid-typing.sh            (needs build/release, xdotool and
#                                           what /work/shared/tools/screenshot names)
source "$(dirname "$0")/shot-common.sh"
"$build/make-deliverable" 40 "$work/wells.zip"
shoot "$work/wells.zip" 20 2 16 <<'DRIVE'
# The window opens at the same place on the 1400x900 screen, so header
# positions are fixed: DTW at x 682, Status at x 388, headers at y 222.
xdotool mousemove 682 222 click 1                  # sort by DTW
sleep 1
xdotool mousemove 388 222 click 3; sleep 0.7
xdotool key Down Down Down Down Return             # Group By This Field
sleep 1
xdotool mousemove 388 222 click 3; sleep 0.7
xdotool key Down Down Down Down Down Return        # Group By Box
sleep 1
xdotool key ctrl+Home Right                        # open the first group
sleep 0.5
xdotool key Insert; sleep 0.7
xdotool type --delay 60 "NEW-01"; xdotool key Tab
xdotool type --delay 60 "MW-7"; xdotool key Tab
xdotool type --delay 60 "act"; xdotool key Tab
xdotool type --delay 60 "5/6/2022"; xdotool key Tab
sleep 0.3
xdotool type --delay 60 "1.5"
DRIVE
convert "$work/shot.png" -crop 1226x788+88+56 +repage "$root/docs/grid-typing.png"
echo "$root/docs/grid-typing.png"
