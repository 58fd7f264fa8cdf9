#!/usr/bin/env bash
# Runs the fuzz targets of a fuzzing build.
#   fuzz.sh run <build folder> <seconds>   every target for that long from its corpus; prints each
#                                          target's executions and coverage
#   fuzz.sh check <binary> <folder> <name> the suite's run: every kept input once, then a short run
#                                          from them with a fixed seed
# What a run finds new stays in the build folder; a crash's input is written there too.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# Bounds of every run: a second an input, 2 GB in all, 1 GB in one allocation.
limits=(-timeout=1 -rss_limit_mb=2048 -malloc_limit_mb=1024)
# New inputs stay small, whatever size a kept one has (a kept one is run whole first).
grow=(-max_len=4096)
# Short allocation stacks: most of a reader's time under the sanitizers goes to recording them. A
# smaller quarantine of freed memory: with the default one a run's memory grows by some hundred
# megabytes a minute, past the bound within minutes.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:malloc_context_size=8:quarantine_size_mb=32}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export QT_QPA_PLATFORM=offscreen
# The readers write their input to files (and some flush them to the disk): memory is quicker.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

options_for() { # <folder> <name>: the dictionary, when the format has one
  if [ -f "$1/$2.dict" ]; then echo "-dict=$1/$2.dict"; fi
}

case "${1:-}" in
check)
  bin="$2" folder="$3" name="$4"
  work="$(dirname "$bin")/fuzz-work/$name"
  rm -rf "$work" && mkdir -p "$work/new" "$work/found"
  # shellcheck disable=SC2046
  "$bin" "${limits[@]}" $(options_for "$folder" "$name") -runs=0 "$folder/corpus/$name"
  # shellcheck disable=SC2046
  "$bin" "${limits[@]}" $(options_for "$folder" "$name") "${grow[@]}" -seed=1 -runs=2000 -max_total_time=5 \
    -artifact_prefix="$work/found/" "$work/new" "$folder/corpus/$name"
  ;;
run)
  build="$2" seconds="$3"
  failed=0
  printf '%-20s %12s %8s %8s\n' target executions cov ft
  for bin in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$bin" ] && [ -x "$bin" ] || continue
    name="${bin##*/fuzz_}"
    work="$build/fuzz-work/$name"
    mkdir -p "$work/new" "$work/found"
    log="$work/run.log"
    # shellcheck disable=SC2046
    if ! "$bin" "${limits[@]}" $(options_for "$here" "$name") "${grow[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$work/found/" "$work/new" "$here/corpus/$name" >"$log" 2>&1; then
      failed=1
      echo "$name: FAILED (log: $log)"
      tail -n 40 "$log"
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)"
    ft="$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)"
    printf '%-20s %12s %8s %8s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}"
  done
  exit "$failed"
  ;;
*)
  echo "usage: fuzz.sh run <build folder> <seconds> | check <binary> <folder> <name>" >&2
  exit 2
  ;;
esac
