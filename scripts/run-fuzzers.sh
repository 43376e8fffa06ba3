#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each for SECONDS
# on a work copy of its seed corpus. Exits non-zero when a target finds a
# crash, a leak, a hang or a memory blow-up; the input is left in
# fuzz/corpus-work/<target>-artifacts/.
#
#   scripts/run-fuzzers.sh [SECONDS] [TARGET...]    TARGET: reader archive settings save paste pdfjoin
#
# Installs nothing: `make fuzz` installs clang and the libFuzzer runtime first.
set -uo pipefail

seconds="${1:-60}"
shift || true
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(reader archive settings save paste pdfjoin)

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
work="$root/fuzz/corpus-work"

if [[ ! -f "$build/build.ninja" ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTREL_FUZZ=ON -DVANTREL_GUI=OFF || exit 1
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}" || exit 1

failed=()
for t in "${targets[@]}"; do
  corpus="$work/$t"
  artifacts="$work/$t-artifacts"
  mkdir -p "$corpus" "$artifacts"
  # The seeds join whatever earlier runs found; the repository's copy is never written.
  cp -n "$root/fuzz/corpus/$t/"* "$corpus/"
  dict=()
  [[ -f "$root/fuzz/$t.dict" ]] && dict=(-dict="$root/fuzz/$t.dict")
  echo "=== fuzz_$t for ${seconds}s"
  if ! "$build/fuzz/fuzz_$t" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "${dict[@]}" 2>"$work/$t.log"; then
    failed+=("$t")
    tail -n 60 "$work/$t.log"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done )' "$work/$t.log" || true
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzzing found problems in: ${failed[*]} (inputs in $work/<target>-artifacts/)" >&2
  exit 1
fi
echo "no problems found"
