#!/usr/bin/env bash
# scripts/run says what it does at each step, lets the build show its progress and runs the
# build with JOBS parallel jobs. The script runs as a copy in a folder of its own, with
# scripts/setup, cmake and nproc replaced by stubs that note how they were called; the stub
# build makes stubs of makedb and the program.
set -euo pipefail
source_root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/root/scripts" "$work/bin"
cp "$source_root/scripts/run" "$work/root/scripts/run"
cat >"$work/root/scripts/setup" <<'STUB'
#!/usr/bin/env bash
echo "setup" >>"$LOG"
STUB
cat >"$work/bin/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >>"$LOG"
if [ "$1" = --build ]; then
  echo "[ 50%] Building CXX object CMakeFiles/zelvano.dir/src/main.cpp.o"
  printf '#!/bin/sh\necho "makedb $*" >>"$LOG"\necho "makedb: база данных создана"\n' >"$2/makedb"
  printf '#!/bin/sh\necho "zelvano" >>"$LOG"\n' >"$2/zelvano"
  chmod +x "$2/makedb" "$2/zelvano"
else
  mkdir -p "$(dirname "$0")/../root/build/release"
fi
STUB
printf '#!/bin/sh\necho 7\n' >"$work/bin/nproc"
chmod +x "$work/root/scripts/setup" "$work/bin/cmake" "$work/bin/nproc"

fail() {
  echo "FAIL: $1: $2"
  failures=$((failures + 1))
}

# Runs the script with JOBS (unset when "-") and the arguments; its output in $work/out, the
# calls in $work/log, its exit code in $status.
run() {
  local jobs=$1
  shift
  rm -rf "$work/root/build" "$work/log"
  status=0
  if [ "$jobs" = - ]; then
    env -u JOBS LOG="$work/log" PATH="$work/bin:$PATH" "$work/root/scripts/run" "$@" \
      >"$work/out" 2>&1 || status=$?
  else
    env JOBS="$jobs" LOG="$work/log" PATH="$work/bin:$PATH" "$work/root/scripts/run" "$@" \
      >"$work/out" 2>&1 || status=$?
  fi
  touch "$work/log"
}

# The lines of the output that match each pattern, in this order.
in_order() {
  local name=$1 file=$2
  shift 2
  local last=0 n
  for pattern in "$@"; do
    n=$(grep -n -m1 -e "$pattern" "$file" | cut -d: -f1 || true)
    if [ -z "$n" ]; then
      fail "$name" "no line matching '$pattern' in: $(cat "$file")"
      return
    fi
    if [ "$n" -le "$last" ]; then
      fail "$name" "'$pattern' out of order in: $(cat "$file")"
      return
    fi
    last=$n
  done
}

# Every step is told, the build's progress shows, the database tool speaks for itself, and
# the program starts last; without JOBS the build runs one job a processor.
run - --demo
[ "$status" -eq 0 ] || fail "steps" "exit code $status: $(cat "$work/out")"
in_order "steps" "$work/out" "^run: .*scripts/setup" "^run: настройка сборки" \
  "^run: сборка программы, параллельных заданий: 7" "^\[ 50%\] Building" "^run: база данных" \
  "^makedb: база данных создана" "^run: запуск программы"
in_order "calls" "$work/log" "^setup$" "^cmake -S " "^cmake --build .* -j7 " \
  "^makedb .*/build/release --demo$" "^zelvano$"

# JOBS sets the build's parallelism.
run 3
[ "$status" -eq 0 ] || fail "JOBS=3" "exit code $status: $(cat "$work/out")"
grep -q -e "^cmake --build .* -j3 " "$work/log" || fail "JOBS=3" "$(cat "$work/log")"
grep -q -e "параллельных заданий: 3" "$work/out" || fail "JOBS=3" "$(cat "$work/out")"

# A JOBS that is no positive whole number is refused before anything runs.
for bad in 0 abc -2 "4 jobs"; do
  run "$bad"
  [ "$status" -eq 2 ] || fail "JOBS='$bad'" "exit code $status"
  grep -q "JOBS должно быть целым числом больше нуля" "$work/out" ||
    fail "JOBS='$bad'" "$(cat "$work/out")"
  [ ! -s "$work/log" ] || fail "JOBS='$bad'" "ran: $(cat "$work/log")"
done

if [ "$failures" -eq 0 ]; then
  echo "tst_run: passed"
else
  echo "tst_run: $failures failed"
  exit 1
fi
