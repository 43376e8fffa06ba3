#!/usr/bin/env bash
# Retakes docs/chart.png (and help/chart.png): the editor on a deliverable of
# four field points measured quarterly for twelve years, moved down to a
# record of MW-2, the Chart command run from its button and MW-1 added from
# the pane's pick list. Keys and clicks go in through xdotool.
#   scripts/shot-chart.sh            (needs build/release, xdotool and what
#                                     /work/shared/tools/screenshot names)
source "$(dirname "$0")/shot-common.sh"
python3 - "$work/GEO_WELL.txt" <<'PY'
import math, sys
lines = []
for k, (name, base, swing, trend) in enumerate([("MW-1", 12, 1.5, 0.10), ("MW-2", 18, 2.5, 0.25),
                                                 ("MW-3", 24, 1.0, -0.05), ("MW-4", 9, 0.8, 0.02)]):
    for q in range(48):
        year, month = 2013 + q // 4, 1 + 3 * (q % 4)
        dtw = base + trend * q + swing * math.sin(q * math.pi / 2 + k)
        product = "%.2f" % (dtw - 1.2 - 0.4 * math.cos(q / 3)) if name == "MW-2" and 12 <= q < 30 else ""
        # a missed reading now and then
        water = "" if (q * 7 + k) % 23 == 0 else "%.2f" % dtw
        lines.append("T0600000001\t%s\tACT\t%d/%d/%d\t%s\t%s\t2.50\t40.00\tquarterly round\tN"
                     % (name, month, 15, year, product, water))
open(sys.argv[1], "w", newline="").write("\r\n".join(lines) + "\r\n")
PY
(cd "$work" && zip -q wells.zip GEO_WELL.txt)
export SHOT_PICKER="${SHOT_PICKER-67 551}" SHOT_HOVER="${SHOT_HOVER-}"
shoot "$work/wells.zip" 20 2 14 <<'DRIVE'
# Down to the records of MW-2, then the Chart button.
for i in $(seq 60); do xdotool key Down; sleep 0.05; done
sleep 0.5
xdotool mousemove 450 70 click 1   # Home tab, View group: Chart
sleep 1.5
# The pane's pick list (its place on the 1400x900 screen): MW-1 added.
if [ -n "$SHOT_PICKER" ]; then
  xdotool mousemove $SHOT_PICKER click 1; sleep 0.7
  xdotool key Down Return
  sleep 0.7
fi
[ -z "$SHOT_HOVER" ] || xdotool mousemove $SHOT_HOVER
DRIVE
cp "$work/shot.png" "$root/docs/chart.png"
convert "$work/shot.png" -resize 60% "$root/help/chart.png"
echo "$root/docs/chart.png"
