#!/usr/bin/env bash
# Retakes docs/print-preview.png: the editor on a 300-record synthetic
# deliverable with the print preview open (Ctrl+P) over it, showing report
# pages. Keys go in through xdotool, as a user's do.
#   scripts/shot-print-preview.sh          (needs build/release, xdotool and
#                                           what /work/shared/tools/screenshot names)
#   BUILD=build/debug scripts/shot-print-preview.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/${BUILD:-build/release}"
tools=${SHOT_TOOLS:-/work/shared/tools}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/make-deliverable" 300 "$work/wells.zip"
cat > "$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
"$@" &
pid=$!
"$SHOT_TOOLS/xwin.py" wait Vantrel 30 > /dev/null
sleep 6
xdotool search --name Vantrel windowactivate --sync 2>/dev/null || true
xdotool mousemove 700 400 click 1; sleep 0.7          # a cell of the grid
xdotool key --clearmodifiers ctrl+p; sleep 4
wait $pid
DRIVE
chmod +x "$work/drive.sh"
export SHOT_TOOLS="$tools"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  "$tools/screenshot" "$work/shot.png" --title Vantrel --wait 20 -- "$work/drive.sh" "$build/vantrel" "$work/wells.zip"
cp "$work/shot.png" "$root/docs/print-preview.png"
echo "$root/docs/print-preview.png"
