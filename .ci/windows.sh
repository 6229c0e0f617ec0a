#!/usr/bin/env bash
# Windows stage of CI: cross-builds tervol.exe with MinGW-w64, runs every
# whole-run fixture of tests/runs/ under Wine and natively, and compares every
# file the two runs leave (output/, temp/, the console) byte for byte. Then runs
# a stand-in plotter under Wine to check that each script path reaches it as
# one argument, and compares the portable power and logarithms of the two
# builds. Prints "windows: N passed, M failed" and exits non-zero on a failure.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export DEBIAN_FRONTEND=noninteractive

need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64)
command -v wine >/dev/null && [ -x /usr/lib/wine/wine64 ] || need+=(wine wine64)
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
[ -f /usr/include/toml++/toml.h ] || need+=(libtomlplusplus-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "windows: installing ${need[*]}"
  { apt-get update && apt-get install -y --no-install-recommends "${need[@]}"; } >/tmp/tervol-windows-apt.log 2>&1 ||
    { tail -20 /tmp/tervol-windows-apt.log; echo "windows: package installation failed"; exit 1; }
fi

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

echo "windows: building tervol.exe"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTERVOL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/tmp/tervol-windows-build.log 2>&1 &&
  cmake --build build-win --target tervol -j"$jobs" >>/tmp/tervol-windows-build.log 2>&1 ||
  { tail -40 /tmp/tervol-windows-build.log; echo "windows: cross build failed"; exit 1; }
echo "windows: building the Linux reference"
cmake -S . -B build-linux-ref -DTERVOL_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/tmp/tervol-linux-ref.log 2>&1 &&
  cmake --build build-linux-ref --target tervol -j"$jobs" >>/tmp/tervol-linux-ref.log 2>&1 ||
  { tail -40 /tmp/tervol-linux-ref.log; echo "windows: Linux reference build failed"; exit 1; }
exe=$root/build-win/tervol.exe
ref=$root/build-linux-ref/tervol

work=$(mktemp -d /tmp/tervol-windows.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }

# Only the DLLs of Windows itself.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'a-z' 'A-Z' | sort -u)
extra=$(echo "$dlls" | grep -v -x -E 'KERNEL32\.DLL|MSVCRT\.DLL|UCRTBASE\.DLL|API-MS-WIN-.*\.DLL|USER32\.DLL|ADVAPI32\.DLL|SHELL32\.DLL')
if [ -z "$extra" ]; then pass "tervol.exe needs only system DLLs ($(echo $dlls))"; else fail "tervol.exe needs $extra"; fi

echo "windows: starting Wine"
wineboot --init >"$work/wineboot.log" 2>&1
wineserver -w
wineserver -p >/dev/null 2>&1  # keep one server for all the runs

# The same numbers on both builds: digests of the portable power and logarithms.
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -ffp-contract=off -static -I src \
  tests/windows/math_probe.cpp src/numeric/elementary.cpp src/numeric/accurate.cpp -o "$work/math_probe.exe" &&
  g++ -std=c++20 -O2 -ffp-contract=off -I src tests/windows/math_probe.cpp src/numeric/elementary.cpp src/numeric/accurate.cpp -o "$work/math_probe" ||
  { echo "windows: math probe build failed"; exit 1; }
native=$("$work/math_probe")
emulated=$(wine "$work/math_probe.exe" | tr -d '\r')
if [ "$native" = "$emulated" ]; then pass "portable math: same digests"; else fail "portable math: Linux '$native', Windows '$emulated'"; fi

# A directory that holds no gnuplot, for PATH of the native runs.
mkdir -p "$work/no-plotter"

# run_native DIR [ARG ...], run_wine DIR [ARG ...]: runs one build in DIR (a
# laid-out fixture) with the arguments given.
run_native() {
  local dir=$1
  shift
  (cd "$dir" && PATH="$work/no-plotter" "$ref" "$@" >console.out 2>console.err; echo $? >status)
}
run_wine() {
  local dir=$1
  shift
  (cd "$dir" && wine "$exe" "$@" >console.out 2>console.err; echo $? >status)
}

lay() {  # lay FIXTURE DIR
  mkdir -p "$2"
  # Inputs only: not expected/, nor the run's arguments (args, one per line).
  find "tests/runs/$1" -maxdepth 1 -type f ! -name args -exec cp {} "$2/" \;
  mkdir -p "$2/output" "$2/temp"
}

# Prints where files A and B first differ (byte, line, both lines); 0 when
# they are the same.
same_file() {
  local a=$1 b=$2 label=$3 where line
  cmp -s "$a" "$b" && return 0
  where=$(cmp "$a" "$b" 2>&1 | head -1 | sed 's/.* differ: //; s/.*EOF on .*/one file is a prefix of the other/')
  line=$(echo "$where" | sed -n 's/.*line \([0-9]*\).*/\1/p')
  echo "  first difference: $label ($where)"
  if [ -n "$line" ]; then
    echo "    Linux:   $(sed -n "${line}p" "$a" | cat -A | cut -c1-200)"
    echo "    Windows: $(sed -n "${line}p" "$b" | cat -A | cut -c1-200)"
  fi
  return 1
}

# Compares the files the two runs left in output/ and temp/ (reporting the
# first that differs) and their consoles; 0 when everything is the same.
compare_runs() {
  local a=$1 b=$2 la lb f ok=0
  la=$(cd "$a" && find output temp -type f | LC_ALL=C sort)
  lb=$(cd "$b" && find output temp -type f | LC_ALL=C sort)
  if [ "$la" != "$lb" ]; then
    echo "  the runs left different files:"
    diff <(echo "$la") <(echo "$lb") | sed 's/^/    /' | head -20
    ok=1
  else
    while IFS= read -r f; do
      [ -n "$f" ] || continue
      same_file "$a/$f" "$b/$f" "$f" || { ok=1; break; }
    done <<<"$la"
  fi
  same_file "$a/console.out" "$b/console.out" "standard output" || ok=1
  same_file "$a/status" "$b/status" "exit status" || ok=1
  # The warning about the missing plotter names each platform's plotter.
  sed "s/'gnuplot'/'.\\\\gnuplot\\\\gnuplot'/" "$a/console.err" >"$a/console.err.win"
  same_file "$a/console.err.win" "$b/console.err" "standard error" || ok=1
  return $ok
}

# Every record ends in exactly CR LF: no CR CR LF, no LF without its CR.
check_line_ends() {
  local dir=$1 bad=0 f
  while IFS= read -r -d '' f; do
    if LC_ALL=C grep -a -q -P '\r\r$' "$f"; then echo "  CR CR LF in $f"; bad=1; fi
    if LC_ALL=C grep -a -q -v -P '\r$' "$f"; then echo "  LF without CR in $f"; bad=1; fi
  done < <(find "$dir/output" "$dir/temp" -type f -print0)
  if LC_ALL=C grep -a -q -P '\r\r$' "$dir/console.out"; then echo "  CR CR LF on the console"; bad=1; fi
  return $bad
}

echo "windows: running the fixtures"
for fixture_dir in tests/runs/*/; do
  name=$(basename "$fixture_dir")
  lay "$name" "$work/linux/$name"
  lay "$name" "$work/win/$name"
  args=()
  if [ -f "$fixture_dir/args" ]; then mapfile -t args <"$fixture_dir/args"; fi
  run_native "$work/linux/$name" "${args[@]}"
  run_wine "$work/win/$name" "${args[@]}"
  ok=1
  compare_runs "$work/linux/$name" "$work/win/$name" || ok=0
  check_line_ends "$work/win/$name" || ok=0
  if [ $ok = 1 ]; then
    pass "$name: $(cd "$work/win/$name" && find output temp -type f | wc -l) output files and the console identical"
  else
    fail "$name"
  fi
done

# The stand-in plotter: every script path must arrive as one argument.
x86_64-w64-mingw32-gcc-posix -O2 -static tests/windows/fake_gnuplot.c -o "$work/fake_gnuplot.exe" ||
  { echo "windows: stand-in plotter build failed"; exit 1; }

# plotter_case NAME FIXTURE TITLE: runs FIXTURE (title replaced by TITLE when
# given) with the stand-in plotter and checks the calls it recorded.
# The design warnings that end a run on stderr: the motor's, not the plotter's.
design_warning='^tervol: aviso: (a pressão máxima na câmara|a razão entre a seção da alma|o fluxo de massa na alma|a busca da pressão não convergiu) '

plotter_case() {
  local name=$1 fixture=$2 title=$3 dir=$work/plotter/$1 expected T s
  lay "$fixture" "$dir"
  if [ -n "$title" ]; then
    # The title is the first value of the parameter file, between apostrophes.
    local first
    first=$(head -1 "$dir/motor.par")
    { printf "'%s'%s\n" "$title" "${first#\'*\'}"; tail -n +2 "$dir/motor.par"; } >"$dir/motor.par.new"
    mv "$dir/motor.par.new" "$dir/motor.par"
  fi
  T=$(head -1 "$dir/motor.par" | sed "s/^'\([^']*\)'.*/\1/" | sed 's/^ *//; s/ *$//')
  mkdir -p "$dir/gnuplot"
  cp "$work/fake_gnuplot.exe" "$dir/gnuplot/gnuplot.exe"
  run_wine "$dir"
  expected=""
  for s in _forca.gnu _pressao.gnu _Kn.gnu _fm.gnu _ve.gnu _resumo.gnu; do
    expected+=$'2\n.\\gnuplot\\gnuplot\n'"./output/$T$s"$'\n'
  done
  if [ "$(sed -n 6p "$dir/motor.par" | awk '{print $1}')" = 4 ] && [ "$(sed -n 7p "$dir/motor.par" | awk '{print $1}')" -gt 0 ]; then
    expected+=$'2\n.\\gnuplot\\gnuplot\n'"./output/${T}plot_gif.gnu"$'\n'
  fi
  if [ "$(cat "$dir/status")" = 0 ] && [ "$(cat "$dir/plotter_calls.txt" 2>/dev/null)"$'\n' = "$expected" ] &&
    [ -z "$(grep -v -E "$design_warning" "$dir/console.err")" ] && [ -z "$(ls -A "$dir/temp")" ]; then
    pass "$name: the plotter got each script path as one argument ('./output/${T}_forca.gnu' ...)"
  else
    fail "$name: status $(cat "$dir/status"), calls recorded:"
    sed 's/^/    /' "$dir/plotter_calls.txt" 2>/dev/null | head -20
    echo "  expected:"
    printf '%s' "$expected" | sed 's/^/    /' | head -20
    sed 's/^/  stderr: /' "$dir/console.err" | head -5
    ls -A "$dir/temp" | sed 's/^/  left in temp: /' | head -5
  fi
}

echo "windows: running the stand-in plotter"
plotter_case "plotter, title with a blank" type6_bates ""
plotter_case "plotter, title with & % ^" type6_bates "A&B 50%PATH% ^x &&echo"
plotter_case "plotter, animation" type4_activation ""

echo "windows: $passed passed, $failed failed"
[ "$failed" = 0 ]
