#!/usr/bin/env bash
# Sets up the machine, builds, starts the private database cluster with the demo data and
# runs the demo host: with a display it opens the host's window, without one it runs the
# terminal demo. The cluster is stopped again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# The compiler's lines go to a log; the terminal shows the build's end, or its last lines when
# it fails.
mkdir -p build
echo "== Building (the compiler's output: build/build.log)"
if ! bash scripts/build.sh >build/build.log 2>&1; then
  tail -n 40 build/build.log
  echo "The build failed; its whole output is in build/build.log." >&2
  exit 1
fi

export ORVEX_PGDIR=${ORVEX_PGDIR:-/tmp/orvex-pg-demo-$(id -u)}
scripts/pgcluster.sh start
trap 'scripts/pgcluster.sh stop >/dev/null 2>&1 || true' EXIT
eval "$(scripts/pgcluster.sh env)"
scripts/dbload.sh orvex_demo --demo
# Loading needed the superuser; the host logs in as an ordinary demo login (pd, fiscal, consulta).
export PGUSER=${ORVEX_DEMO_LOGIN:-pd}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  build/bin/orvex-host --database orvex_demo --terminal --save build/demo "$@"
else
  build/bin/orvex-host --database orvex_demo "$@"
fi
