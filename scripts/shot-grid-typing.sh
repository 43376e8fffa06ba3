#!/usr/bin/env bash
# Retakes docs/grid-typing.png: the editor on a 40-record synthetic deliverable,
# sorted by DTW, grouped by Status with the first group open, and a new record
# typed but not posted. Keys and clicks go in through xdotool, as a user's do.
#   scripts/shot-grid-typing.sh            (needs build/release, xdotool and
#                                           what /work/shared/tools/screenshot names)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tools=${SHOT_TOOLS:-/work/shared/tools}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/build/release/make-deliverable" 40 "$work/wells.zip"
cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
# The window opens at the same place on the 1400x900 screen, so header
# positions are fixed: DTW at x 682, Status at x 388, headers at y 222.
"$@" &
pid=$!
"$SHOT_TOOLS/xwin.py" wait Vantrel 20 > /dev/null
sleep 2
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
wait $pid
DRIVE
chmod +x "$work/drive.sh"
export SHOT_TOOLS="$tools"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  "$tools/screenshot" "$work/shot.png" --title Vantrel --wait 16 -- "$work/drive.sh" "$root/build/release/vantrel" "$work/wells.zip"
convert "$work/shot.png" -crop 1226x788+88+56 +repage "$root/docs/grid-typing.png"
echo "$root/docs/grid-typing.png"
