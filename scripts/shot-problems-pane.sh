#!/usr/bin/env bash
# Retakes docs/problems-pane.png: the editor on a small deliverable holding
# one of most kinds of problem, after Check (F7) opened the problems pane.
# The key goes in through xdotool, as a user's does.
#   scripts/shot-problems-pane.sh [BUILD]   (BUILD: build/release unless given;
#                                            needs xdotool and what
#                                            /work/shared/tools/screenshot names)
build=${1:-}
source "$(dirname "$0")/shot-common.sh"
mkdir "$work/entry"
# Dates in the regional form of the account that runs it (the C locale's M/d/yyyy).
printf '%s\r\n' \
  $'MW-01\tA1\tACT\t4/5/2016\t\t12.5\t1.2\t30\tclean\tN' \
  $'MW-01\tA1\tINACT\t4/5/2016\t\t12.6\t1.2\t30\tsame well and day\tN' \
  $'mw-01\ta1\tINACT\t4/5/2016\t\t12.7\t1.2\t30\tsame again, other case\tN' \
  $'MW-02\tB7\tACT\t4/5/2016\t\t41.2\t.5\t35\twater below the bottom\tY' \
  $'MW-03\tB8\tact\t4/5/2016\t\t10.1\t.5\t35\tcode in lower case\tN' \
  $'MW-04\tC1\tACT\t4/5/2016\t9.8\t9.1\t-.3\t20\tproduct below water\tY' \
  $'MW-05\tC2\tDRY\t4/5/1916\t\t\t\t15\ttwo-digit year\t' \
  $'MW-06\tC3\tACT\t4/5/2016\t\t\t\t18\tno DTW taken\tq' \
  $'MW-07\tC4\tGONE\t4/5/2016\t\t-1\t\t12\tunknown status\t' \
  $'MW-08\tC5\tINACT\t1/1/2099\t\t5\t\t12\ta date to come\tN' \
  > "$work/entry/GEO_WELL.txt"
(cd "$work/entry" && zip -q "$work/wells.zip" GEO_WELL.txt)
LC_ALL=C shoot "$work/wells.zip" 30 3 8 <<'DRIVE'
xdotool mousemove 700 260 click 1                  # a cell of the grid: the window has the keys
sleep 1
xdotool key F7                                     # Check
sleep 2
xdotool mousemove 700 780 click 1                  # a problem: its cell becomes current
sleep 1
DRIVE
cp "$work/shot.png" "$root/docs/problems-pane.png"
echo "$root/docs/problems-pane.png"
