#!/usr/bin/env bash
# The release editor on a virtual X screen, driven with xdotool: open a
# deliverable, type into the grid, kill the editor with SIGKILL 10 s later,
# start it again, answer Yes to the recovery question (Enter: Yes is the
# default), click Save, and check that the file holds the typed value and the
# recovery copy is gone. Uses its own data and config folders.
#   scripts/check-crash-recovery.sh
# Needs Xvfb and xdotool (apt-get install xvfb xdotool).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$root/build/release"
# In the window (no window manager, so it is not maximised): the ribbon's
# Save button, and the first grid row's Global_ID cell.
save_at=(150 95)
cell_at=(100 187)
typed="ZZKILLED"

work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
recovery="$XDG_DATA_HOME/Vantrel Editor/recovery"

display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

"$bin/make-deliverable" 20 "$work/wells.zip" >/dev/null
step() { echo "== $*"; }

step "first run: open wells.zip and type '$typed' into the first cell"
"$bin/vantrel" "$work/wells.zip" >/dev/null 2>&1 &
editor=$!
pids+=("$editor")
win="$(xdotool search --sync --name '^wells\.zip - Vantrel Editor' | head -1)"
sleep 4 # the splash has gone
xdotool mousemove --window "$win" "${cell_at[@]}" click --repeat 2 1
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 50 "$typed"
xdotool key Return # the cell takes the value; the record stays pending
sleep 10
step "kill -9 the editor 10 s after the edit"
kill -KILL "$editor"
wait "$editor" 2>/dev/null || true
ls -l "$recovery"
copy="$(ls "$recovery"/*.zip | head -1)"
unzip -p "$copy" GEO_WELL.txt | grep -q "^$typed"$'\t' || { echo "FAIL: the copy lacks the edit"; exit 1; }
echo "the copy holds: $(unzip -p "$copy" GEO_WELL.txt | grep "^$typed")"
unzip -p "$work/wells.zip" GEO_WELL.txt | grep -q "$typed" && { echo "FAIL: the file changed"; exit 1; }

step "second run: the question, answered Yes"
"$bin/vantrel" >/dev/null 2>&1 &
editor=$!
pids+=("$editor")
box="$(xdotool search --sync --name '^Vantrel Editor$' | head -1)"
sleep 4 # over the splash
xdotool windowfocus --sync "$box"
xdotool key Return
win="$(xdotool search --sync --name '^wells\.zip - Vantrel Editor' | head -1)"
echo "title: $(xdotool getwindowname "$win")"
sleep 1
step "click Save"
xdotool mousemove --window "$win" "${save_at[@]}" click 1
for _ in $(seq 50); do
  unzip -p "$work/wells.zip" GEO_WELL.txt 2>/dev/null | grep -q "^$typed"$'\t' && break
  sleep 0.2
done
unzip -p "$work/wells.zip" GEO_WELL.txt | grep -q "^$typed"$'\t' || { echo "FAIL: Save did not write the edit"; exit 1; }
echo "wells.zip holds: $(unzip -p "$work/wells.zip" GEO_WELL.txt | grep "^$typed")"
ls "$recovery"/*.zip >/dev/null 2>&1 && { echo "FAIL: the copy is still there"; exit 1; }
echo "recovery folder after Save: $(ls -A "$recovery" | tr '\n' ' ')"
echo "PASS"
