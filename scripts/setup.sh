#!/usr/bin/env bash
# Installs, by name, every Debian package the project needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

PACKAGES=(
  # toolchain (binutils: the tests read the module's symbol table with readelf)
  g++ binutils cmake ninja-build pkg-config python3 git ca-certificates
  # the compiler cache the build uses when it is there (CMakeLists.txt)
  ccache
  # Qt 6 widgets, print support, tests
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libqt6test6 libgl-dev
  # database
  postgresql-15 postgresql-15-orafce postgresql-client-15 libpq-dev
  # PostgreSQL's own parser, which reads the filter dialogs' free criterion
  libpg-query-dev
  # HTTP, spreadsheets (libxlsxwriter's pkg-config file links zlib)
  libcurl4-openssl-dev libxlsxwriter-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  # what the tests read results with, fonts for offscreen rendering and the reports (the
  # Chinese letters of the technical sheet's languages)
  poppler-utils python3-openpyxl fonts-dejavu-core fonts-wqy-microhei
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
