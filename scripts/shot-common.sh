# Sourced by the picture scripts (scripts/shot-*.sh): the checkout, the build
# to run (build/release unless `build` or BUILD says otherwise), a work folder
# removed on exit, and `shoot`, which runs the editor on a file on a virtual
# screen, drives it with the keys and clicks read from its standard input,
# and leaves the picture in "$work/shot.png". Needs xdotool and what
# /work/shared/tools/screenshot names.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=${build:-"$root/${BUILD:-build/release}"}
tools=${SHOT_TOOLS:-/work/shared/tools}
export SHOT_TOOLS="$tools"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shoot FILE WINDOW_WAIT SETTLE SHOT_WAIT: the steps (a bash script) come on
# standard input; they start once the window has shown (up to WINDOW_WAIT
# seconds) and SETTLE seconds more have passed; the picture is taken
# SHOT_WAIT seconds after the window shows. The editor runs in a home of its
# own, so no settings or recent files of the user's change the picture.
shoot() {
    local file=$1 windowWait=$2 settle=$3 shotWait=$4
    {
        printf '#!/usr/bin/env bash\n"$@" &\npid=$!\n'
        printf '"$SHOT_TOOLS/xwin.py" wait Vantrel %s > /dev/null\nsleep %s\n' "$windowWait" "$settle"
        cat
        printf 'wait $pid\n'
    } > "$work/drive.sh"
    chmod +x "$work/drive.sh"
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        "$tools/screenshot" "$work/shot.png" --title Vantrel --wait "$shotWait" -- "$work/drive.sh" "$build/vantrel" "$file"
}
