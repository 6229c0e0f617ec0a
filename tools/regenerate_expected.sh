#!/usr/bin/env bash
# Regenerates the expected outputs of the whole-run fixtures: runs the given
# tervol on each fixture of tests/runs/ (or only the named ones) in a scratch
# directory without a plotter on PATH, and stores under tests/runs/<fixture>/expected/
# every file it leaves in output/ and temp/ (pictures excepted), its standard
# output, its standard error and its exit status. A fixture whose run takes
# command-line arguments (a sweep, a target) lists them in its file `args`, one
# per line; that file is not laid out among the run's inputs.
#
# Regenerating is deliberate: run it only when a change is meant to alter printed
# bytes, read `git diff --stat tests/runs` and the changed lines, and say in the
# commit why the bytes changed.
#
#   tools/regenerate_expected.sh build/tervol [fixture ...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 TERVOL [FIXTURE ...]" >&2; exit 2; }
exe=$(realpath "$1")
shift
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/tests/runs"
if [ $# -gt 0 ]; then fixtures=("$@"); else fixtures=(*/); fi

work=$(mktemp -d /tmp/tervol-expected.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/no-plotter"

for f in "${fixtures[@]}"; do
  f=${f%/}
  [ -f "$f/tervol.in" ] || { echo "$f: not a fixture (no tervol.in)" >&2; exit 1; }
  run="$work/$f"
  mkdir -p "$run/output" "$run/temp"
  find "$f" -maxdepth 1 -type f ! -name args -exec cp {} "$run/" \;
  args=()
  if [ -f "$f/args" ]; then mapfile -t args <"$f/args"; fi
  status=0
  (cd "$run" && PATH="$work/no-plotter" "$exe" "${args[@]}" >"$work/$f.stdout" 2>"$work/$f.stderr") || status=$?
  rm -rf "$f/expected"
  mkdir -p "$f/expected"
  (cd "$run" && find output temp -type f ! -name '*.png' ! -name '*.gif' -print0 |
    xargs -0 -r cp --parents -t "$root/tests/runs/$f/expected")
  cp "$work/$f.stdout" "$f/expected/stdout"
  cp "$work/$f.stderr" "$f/expected/stderr"
  echo "$status" >"$f/expected/status"
  echo "$f: status $status, $(find "$f/expected" -type f | wc -l) files"
done
