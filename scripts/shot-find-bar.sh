#!/usr/bin/env bash
# Retakes docs/find-bar.png: the editor on a 40-record synthetic deliverable
# with the find bar open (Ctrl+H), "MW-1" found and its matches highlighted.
# Keys go in through xdotool, as a user's do.
#   scripts/shot-find-bar.sh               (needs build/release, xdotool and
#                                           what /work/shared/tools/screenshot names)
#   BUILD=build/debug scripts/shot-find-bar.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/${BUILD:-build/release}"
tools=${SHOT_TOOLS:-/work/shared/tools}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make-deliverable" 40 "$work/wells.zip"
cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
"$@" &
pid=$!
"$SHOT_TOOLS/xwin.py" wait Vantrel 30 > /dev/null
sleep 3
xdotool key ctrl+h; sleep 0.7
xdotool type --delay 60 "MW-1"; sleep 0.5
xdotool key Return; sleep 0.5
xdotool key F3; sleep 0.5
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab; sleep 0.3
xdotool type --delay 60 "MW-01"
wait $pid
DRIVE
chmod +x "$work/drive.sh"
export SHOT_TOOLS="$tools"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  "$tools/screenshot" "$work/shot.png" --title Vantrel --wait 14 -- "$work/drive.sh" "$build/vantrel" "$work/wells.zip"
convert "$work/shot.png" -crop 1226x788+88+56 +repage "$root/docs/find-bar.png"
echo "$root/docs/find-bar.png"
