#!/usr/bin/env bash
# CI stage: the whole project built with AddressSanitizer and
# UndefinedBehaviorSanitizer (no recovery) in build-asan, and the whole test
# suite run on it. Any sanitizer report aborts the process that made it, which
# fails its test (a whole-run test sees the tervol child abort), so the stage
# fails. The long tests are left out: a million-row run under the sanitizers
# measures nothing the plain build does not, and its memory bound does not hold
# with the sanitizers' shadow memory.
set -euo pipefail
cd "$(dirname "$0")/.."

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
jobs="${JOBS:-$(nproc)}"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERVOL_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE long
