#!/usr/bin/env bash
# Sets up the machine, builds, starts the private database cluster, loads the template
# database from db/ and runs every test. The cluster is stopped again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

export ORVEX_PGDIR=${ORVEX_PGDIR:-/tmp/orvex-pg-test-$(id -u)}
scripts/pgcluster.sh start
trap 'scripts/pgcluster.sh stop >/dev/null 2>&1 || true' EXIT
eval "$(scripts/pgcluster.sh env)"
scripts/dbload.sh orvex_template --template

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600 "$@"
