#!/usr/bin/env bash
# Start to records on screen: launches the real editor on FILE several times
# and reports, for each run, the wall time from the launch until the grid's
# first paint with records (the editor's "vantrel.startup" trace).
#   benchmarks/bench_start.sh FILE [runs] [editor]
# Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
set -euo pipefail
file=${1:?usage: bench_start.sh FILE [runs] [editor]}
runs=${2:-5}
editor=${3:-build/release/vantrel}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QT_LOGGING_RULES="vantrel.startup.info=true"
home=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-bench-start.XXXXXX")
trap 'rm -rf "$home"' EXIT
# A home of its own: no settings, recent files or recovery copies of the user.
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home

times=()
for ((i = 1; i <= runs; ++i)); do
    log=$home/run$i.log
    : >"$log"
    start=$(date +%s%3N)
    "$editor" "$file" 2>"$log" &
    pid=$!
    painted=
    for ((w = 0; w < 600; ++w)); do
        painted=$(sed -n 's/.*first records painted at \([0-9]*\) ms.*/\1/p' "$log")
        [[ -n $painted ]] && break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [[ -z $painted ]]; then
        echo "run $i: no records painted within 30 s" >&2
        cat "$log" >&2
        exit 1
    fi
    times+=($((painted - start)))
    steps=$(sed -n 's/.*: \(.*\) at \([0-9]*\) ms since the epoch.*/\1 \2/p' "$log" |
        awk -v s="$start" '{ t = $NF; $NF = ""; printf "%s%s%d", sep, $0, t - s; sep = ", " }')
    echo "run $i: start to records on screen $((painted - start)) ms ($steps)"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median of $runs runs: ${sorted[$((runs / 2))]} ms"
