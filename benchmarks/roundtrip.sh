#!/usr/bin/env bash
# Round trip of a synthetic deliverable of N records through vantrel-cli save,
# against the floor of inflating and deflating the same bytes with unzip and zip -1.
#   make build && benchmarks/roundtrip.sh 100000
set -euo pipefail
n="${1:-100000}"
runs="${RUNS:-5}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="$root/build/release/vantrel-cli"
[[ -x "$cli" ]] || { echo "run 'make build' first" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine missing: run 'make deps-tools'" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time missing: run 'make deps-tools'" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$root/build/release/make-deliverable" "$n" "$work/in.zip"
unzip -p "$work/in.zip" GEO_WELL.txt > "$work/GEO_WELL.txt"
text_bytes=$(stat -c %s "$work/GEO_WELL.txt")

hyperfine --style basic --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  --prepare "rm -f '$work/out.zip' '$work/zip1.zip'" \
  -n save "'$cli' save '$work/in.zip' '$work/out.zip'" \
  -n unzip "unzip -p '$work/in.zip' > /dev/null" \
  -n zip1 "cd '$work' && zip -1 -q zip1.zip GEO_WELL.txt" >&2

rm -f "$work/out.zip"
peak_kb=$(/usr/bin/time -f %M "$cli" save "$work/in.zip" "$work/out.zip" 2>&1 >/dev/null | tail -1)

python3 - "$work/times.json" "$n" "$text_bytes" "$peak_kb" <<'PY'
import json, sys
times = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
n, text, peak_kb = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
floor = times["unzip"] + times["zip1"]
print(f"records:             {n}")
print(f"text size:           {text / 1e6:.1f} MB")
print(f"save round trip:     {times['save'] * 1000:.0f} ms")
print(f"floor (unzip+zip -1): {floor * 1000:.0f} ms  (unzip {times['unzip'] * 1000:.0f} ms, zip -1 {times['zip1'] * 1000:.0f} ms)")
print(f"ratio to floor:      {times['save'] / floor:.2f}")
print(f"peak memory:         {peak_kb / 1024:.1f} MiB = {peak_kb * 1024 / text:.2f} x text")
PY
