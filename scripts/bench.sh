#!/usr/bin/env bash
# Builds the release preset and runs every part of the throughput benchmark:
# the core beside ICU, glibc iconv and memcpy on 16 MiB of Thai and of ASCII
# prose, then the repair of `fix` on real Thai posts beside iconv and memcpy,
# then the models of text on the held-back posts, then tolvane-cli as a whole
# process where judging lines is slow, with the default --jobs against --jobs 1;
# after each, the table of ratios and the targets, each a ratio to a peer or
# to memcpy in the same run (bench/ratios.py). A missed target is reported,
# not fatal: the exit status is non-zero only when a part fails to build or
# run. Extra arguments go to both benchmarks (e.g. --benchmark_filter=Decode).
#
# bash scripts/bench.sh --window [KiB [encoder KiB]] instead times each
# command of the window in a real text box under Wine (the 64-bit build)
# against a plain WM_SETTEXT of its result.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
source scripts/common.sh

if [ "${1:-}" = --window ]; then
  shift
  build_preset bench-window || exit 1
  LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1280x1024x24" \
    cmake/wine-run.sh "$root/build/bench-window/wineprefix" 64 build/bench-window/bench/window_bench.exe "$@"
  exit
fi

build_preset release || exit 1
failed=()
# One part: a benchmark program, its JSON, then its table of ratios.
run_part() {
  local name=$1
  local json=build/release/bench/$name.json
  echo
  echo "== $name"
  if ! build/release/bench/"$name" --benchmark_format=json --benchmark_out="$json" \
      --benchmark_out_format=json "${@:2}" >/dev/null; then
    echo "$name failed to run" >&2
    failed+=("$name")
    return
  fi
  python3 bench/ratios.py "$json" || failed+=("$name (ratios)")
}
run_part core_bench "$@"
run_part repair_bench "$@"
run_part model_bench "$@"
run_part cli_bench "$@"
if [ ${#failed[@]} -gt 0 ]; then
  echo "parts that failed to run: ${failed[*]}" >&2
  exit 1
fi
# relayout --auto on real posts and English, beside the fixed direction and
# memcpy over the same units.
if [ -x build/release/bench/relayout_bench ] && [ $# -eq 0 ]; then
  echo
  build/release/bench/relayout_bench
fi
