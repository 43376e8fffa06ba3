#!/usr/bin/env bash
# Retakes docs/find-bar.png: the editor on a 40-record synthetic deliverable
# with the find bar open (Ctrl+H), "MW-3" found (3 of 13) and its matches highlighted.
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
sleep 6
xdotool search --name Vantrel windowactivate --sync 2>/dev/null || true
xdotool mousemove 100 185 click 1; sleep 0.7          # the first row's Global_ID
xdotool key --clearmodifiers ctrl+h; sleep 1
xdotool type --delay 60 "MW-3"; sleep 0.5
xdotool key Return; sleep 0.5
xdotool key F3; sleep 0.5
xdotool key F3; sleep 0.5
wait $pid
DRIVE
chmod +x "$work/drive.sh"
export SHOT_TOOLS="$tools"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  "$tools/screenshot" "$work/shot.png" --title Vantrel --wait 20 -- "$work/drive.sh" "$build/vantrel" "$work/wells.zip"
cp "$work/shot.png" "$root/docs/find-bar.png"
echo "$root/docs/find-bar.png"
