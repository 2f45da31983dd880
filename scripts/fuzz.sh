#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time
# (FUZZ_SECONDS, default 30) on a working copy of its seed corpus in build-fuzz/fuzz/, which
# grows from run to run while tests/fuzz/corpus/ stays as committed. Exits non-zero when a
# target fails (a crash, a broken check, a hang or too much memory), naming the input that
# reproduces it.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build-fuzz
seconds=${FUZZ_SECONDS:-30}
targets=(decoder_model logfile_read console_text input_script bmp_decoder command_line sim_options export marks settings)

# Configured once; later runs only bring the build up to date.
if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DTARVANE_FUZZ=ON -DTARVANE_BENCH=OFF -DTARVANE_WERROR=ON >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" --target fuzz

# One target's run; its result is left in its work folder for the report below.
run_target() {
  local target=$1 work="$dir/fuzz/$1"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp tests/fuzz/corpus/"$target"/* "$work/corpus/"
  local status=0
  UBSAN_OPTIONS=print_stacktrace=1 "$dir/${target}_fuzz" "$work/corpus" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/last-run.log" 2>&1 || status=$?
  echo "$status" >"$work/status"
}

# The targets run side by side: the time bound is per target, so the whole run takes it once.
for target in "${targets[@]}"; do run_target "$target" & done
wait

failed=0
for target in "${targets[@]}"; do
  work="$dir/fuzz/$target"
  log="$work/last-run.log"
  if [ "$(cat "$work/status")" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $target: no failure in ${runs:-?} runs (${seconds} s)"
  else
    failed=1
    echo "fuzz $target: FAILED; the end of $log:" >&2
    tail -n 40 "$log" >&2
    reproducer=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    if [ -n "$reproducer" ]; then
      echo "fuzz $target: reproduce with: $dir/${target}_fuzz $reproducer" >&2
    fi
  fi
done
exit "$failed"
