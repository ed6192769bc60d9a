#!/usr/bin/env bash
# Sets up the machine, builds, starts the private database cluster, loads the template
# database from db/ and runs every test: in the build (build/) and again in the sanitizer
# build of the whole runtime (build-asan/: AddressSanitizer and UBSan; any report fails the
# test). Between the two, every benchmark runs once at its smallest size (the tests labelled
# bench-smoke), failing when one cannot run. The cluster is stopped again at the end.
# Arguments go to every ctest run.
# At the end (also when a phase fails) it prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."

PHASES=()
CLUSTER_STARTED=0
SCRIPT_START=$(date +%s)
# phase NAME COMMAND...: runs the command and notes its duration under NAME. The command runs
# in an || list, where set -e does not hold: the functions below chain their steps with &&.
phase() {
  local name=$1 start rc=0
  shift
  start=$(date +%s)
  "$@" || rc=$?
  PHASES+=("$(printf '%-16s %5d s' "$name" $(( $(date +%s) - start )))")
  [ "$rc" -ne 0 ] && PHASES[-1]+="  (failed, rc $rc)"
  return "$rc"
}
finish() {
  local rc=$?
  [ "$CLUSTER_STARTED" -eq 0 ] || scripts/pgcluster.sh stop >/dev/null 2>&1 || true
  echo "== Phase durations"
  printf '%s\n' "${PHASES[@]}"
  printf '%-16s %5d s\n' total $(( $(date +%s) - SCRIPT_START ))
  exit "$rc"
}
trap finish EXIT

sanitizer_build() {
  # The sanitizer build leaves out the benchmarks.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_ASAN=ON -DORVEX_SKIP_DIRS=bench >/dev/null &&
    cmake --build build-asan -j"$(nproc)"
}
database() {
  CLUSTER_STARTED=1
  scripts/pgcluster.sh start &&
    eval "$(scripts/pgcluster.sh env)" &&
    scripts/dbload.sh orvex_template --template
}

phase setup bash scripts/setup.sh
phase build bash scripts/build.sh
phase "sanitizer build" sanitizer_build

export ORVEX_PGDIR=${ORVEX_PGDIR:-/tmp/orvex-pg-test-$(id -u)}
phase database database
eval "$(scripts/pgcluster.sh env)"

export QT_QPA_PLATFORM=offscreen
phase tests ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 -LE bench-smoke "$@"
echo "== Benchmark smoke: every benchmark once, at its smallest size (no figure is judged)"
phase "bench smoke" ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 -L bench-smoke "$@"
echo "== The same tests in the sanitizer build"
# Leaks are not counted (the suites whose ownership is under test ask for leak checks themselves).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
phase "sanitizer tests" ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900 "$@"
