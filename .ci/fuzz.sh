#!/usr/bin/env bash
# CI stage: builds the fuzz targets of the input readers and of the record
# formatter (fuzz/, clang with libFuzzer, AddressSanitizer and Undefined-
# BehaviorSanitizer) and runs each for about a minute from its seed corpus, all
# at once. Any crash, sanitizer
# report, hang (over 10 s for one input), leak or use of more than 2 GB fails
# the stage; the input that did it is kept in fuzz/build/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y clang libfuzzer-14-dev libclang-rt-14-dev libtomlplusplus-dev cmake make

seconds="${FUZZ_SECONDS:-60}"
cmake -S fuzz -B fuzz/build -DCMAKE_CXX_COMPILER=clang++
cmake --build fuzz/build -j"${JOBS:-4}"

work=fuzz/build/runs
findings=fuzz/build/findings
rm -rf "$work" "$findings"
mkdir -p "$findings"
targets=(free_form_reader parameters burn_rate_table named_motor measured_curve record_formatter)
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  dict=fuzz/free_form.dict
  [ -f "fuzz/$t.dict" ] && dict=fuzz/$t.dict
  # New inputs go to the scratch corpus; the seeds in the repository stay as they are.
  fuzz/build/fuzz_$t -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -dict="$dict" -print_final_stats=1 -artifact_prefix="$findings/$t-" \
    "$work/$t" "fuzz/corpus/$t" >"$work/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for k in "${!targets[@]}"; do
  t=${targets[$k]}
  if wait "${pids[$k]}"; then
    echo "fuzz_$t: $(grep -E '^#[0-9]+' "$work/$t.log" | tail -n 1)"
  else
    failed=1
    echo "fuzz_$t: FINDING"
    tail -n 60 "$work/$t.log"
  fi
done
if [ "$failed" -ne 0 ]; then
  ls -l "$findings"
  exit 1
fi
