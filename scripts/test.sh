#!/usr/bin/env bash
# Sets up the machine, builds, starts the private database cluster, loads the template
# database from db/ and runs every test: in the build (build/) and again in the sanitizer
# build of the whole runtime (build-asan/: AddressSanitizer and UBSan; any report fails the
# test). The cluster is stopped again at the end. Arguments go to both ctest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# The sanitizer build leaves out the benchmarks.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_ASAN=ON -DORVEX_SKIP_DIRS=bench >/dev/null
cmake --build build-asan -j"$(nproc)"

export ORVEX_PGDIR=${ORVEX_PGDIR:-/tmp/orvex-pg-test-$(id -u)}
scripts/pgcluster.sh start
trap 'scripts/pgcluster.sh stop >/dev/null 2>&1 || true' EXIT
eval "$(scripts/pgcluster.sh env)"
scripts/dbload.sh orvex_template --template

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 "$@"
echo "== The same tests in the sanitizer build"
# Leaks are not counted (the suites whose ownership is under test ask for leak checks themselves).
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --timeout 900 "$@"
