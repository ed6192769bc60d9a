#!/usr/bin/env bash
# Creates a database of the module afresh and loads db/ into it.
#
#   scripts/dbload.sh <dbname> [--demo] [--template]
#
#   --demo      also load the demo data (db/demo/*.sql)
#   --template  mark the database as a template, for quick clones (the tests clone orvex_template)
#
# The database is dropped first when it exists (its connections are ended). Every db/*.sql is
# loaded in name order, each in one transaction, stopping at the first error; then, with --demo,
# every db/demo/*.sql. The connection comes from the usual libpq variables (PGHOST, PGPORT,
# PGUSER): for the private cluster, eval "$(scripts/pgcluster.sh env)" first. The user needs the
# right to create databases and roles (the cluster's superuser has them).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PGBIN=/usr/lib/postgresql/15/bin
PSQL=("$PGBIN/psql" -X -q -v ON_ERROR_STOP=1)
# Notices ("already exists, skipping" and the like) are not worth showing while loading.
export PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning"

usage() { echo "usage: $0 <dbname> [--demo] [--template]" >&2; exit 2; }

DB=""
DEMO=0
TEMPLATE=0
for arg in "$@"; do
  case "$arg" in
    --demo) DEMO=1 ;;
    --template) TEMPLATE=1 ;;
    -*) usage ;;
    *) [ -z "$DB" ] || usage; DB=$arg ;;
  esac
done
[ -n "$DB" ] || usage
# The name goes into SQL as a quoted identifier; keep it to plain names.
[[ "$DB" =~ ^[A-Za-z_][A-Za-z0-9_]{0,62}$ ]] || { echo "dbload: invalid database name: $DB" >&2; exit 2; }

admin() { "${PSQL[@]}" -d postgres "$@"; }

# A template cannot be dropped; unmark it first.
admin -c "UPDATE pg_catalog.pg_database SET datistemplate = false WHERE datname = '$DB'" >/dev/null
admin -c "DROP DATABASE IF EXISTS \"$DB\" WITH (FORCE)"
admin -c "CREATE DATABASE \"$DB\" TEMPLATE template0 ENCODING 'UTF8'"

load_dir() {
  local dir=$1 f
  shopt -s nullglob
  local files=("$dir"/*.sql)
  shopt -u nullglob
  for f in "${files[@]}"; do
    # Results of the scripts' own queries (setval and the like) are not shown; errors are.
    "${PSQL[@]}" -1 -d "$DB" -f "$f" >/dev/null || { echo "dbload: failed in $f" >&2; exit 1; }
  done
}

load_dir "$ROOT/db"
if [ "$DEMO" -eq 1 ]; then
  load_dir "$ROOT/db/demo"
fi

"${PSQL[@]}" -d "$DB" -c "VACUUM (ANALYZE)" >/dev/null
if [ "$TEMPLATE" -eq 1 ]; then
  admin -c "ALTER DATABASE \"$DB\" WITH IS_TEMPLATE true"
fi
