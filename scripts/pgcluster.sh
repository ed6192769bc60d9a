#!/usr/bin/env bash
# A private PostgreSQL 15 cluster for the demo host and the tests.
#
#   scripts/pgcluster.sh start    initialise once, start when not running, wait until ready
#   scripts/pgcluster.sh stop     stop it (fast shutdown)
#   scripts/pgcluster.sh restart  restart it (fast shutdown: every session ends), wait until ready
#   scripts/pgcluster.sh status   "running" / "stopped" (exit status 0 / 3)
#   scripts/pgcluster.sh env      export lines for the shell: eval "$(scripts/pgcluster.sh env)"
#
# The cluster lives in ${ORVEX_PGDIR:-/tmp/orvex-pg-<uid>}: data/ (the cluster), run/ (the Unix
# socket; no TCP port is opened) and postgres.log. Local connections are trusted (but those of the
# accounting inconsistencies' logins, which give their password), so the folder is private (mode
# 0700) to the user that runs the server. Run as root, the server runs as the postgres user, which
# then owns the folder; run as anyone else, it runs as that user.
# The superuser is "orvex". The cluster is a throw-away one: fsync is off.
set -euo pipefail

PGBIN=/usr/lib/postgresql/15/bin
DIR=${ORVEX_PGDIR:-/tmp/orvex-pg-$(id -u)}
DATA=$DIR/data
SOCK=$DIR/run
LOG=$DIR/postgres.log
PORT=5432
SUPERUSER=orvex

die() { echo "pgcluster: $*" >&2; exit 1; }

[ -x "$PGBIN/pg_ctl" ] || die "PostgreSQL 15 is not installed ($PGBIN); run scripts/setup.sh"
case "$DIR" in /*) ;; *) die "ORVEX_PGDIR must be an absolute path: $DIR" ;; esac
# A Unix socket path may not be longer than 107 bytes.
[ ${#SOCK} -le 90 ] || die "ORVEX_PGDIR is too long for a socket path: $DIR"

if [ "$(id -u)" -eq 0 ]; then
  RUNAS=(runuser -u postgres --)
  OWNER=postgres
else
  RUNAS=()
  OWNER=$(id -un)
fi
as_owner() { "${RUNAS[@]}" "$@"; }

is_running() {
  [ -f "$DATA/PG_VERSION" ] || return 1
  as_owner "$PGBIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1
}

psql_super() {
  # The client side runs as the caller: root and the owner both reach the private socket.
  "$PGBIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$SOCK" -p "$PORT" -U "$SUPERUSER" -d postgres "$@"
}

init_cluster() {
  # The folder usually lies in the shared temporary folder: never follow a link there, and never
  # take over a folder that somebody else made.
  [ ! -L "$DIR" ] || die "$DIR is a symbolic link; refusing to use it"
  if [ -e "$DIR" ]; then
    local owner
    owner=$(stat -c %U "$DIR")
    [ "$owner" = "$OWNER" ] || [ "$owner" = "$(id -un)" ] || die "$DIR belongs to $owner; refusing to use it"
  else
    mkdir -m 0700 "$DIR"
  fi
  if [ "$(id -u)" -eq 0 ]; then chown -h "$OWNER" "$DIR"; fi
  chmod 0700 "$DIR"
  as_owner mkdir -p "$SOCK"
  [ -f "$DATA/PG_VERSION" ] && return 0
  as_owner "$PGBIN/initdb" -D "$DATA" -U "$SUPERUSER" -E UTF8 --locale=C.UTF-8 --lc-messages=C \
    --auth-local=trust --auth-host=reject >"$DIR/initdb.log" 2>&1 \
    || { cat "$DIR/initdb.log" >&2; die "initdb failed"; }
  if [ "$(id -u)" -eq 0 ]; then chown "$OWNER" "$DIR/initdb.log"; fi
  # Settings of this cluster (the last setting of a name in postgresql.conf wins).
  as_owner tee -a "$DATA/postgresql.conf" >/dev/null <<EOF

# ---- private test/demo cluster ----
listen_addresses = ''
port = $PORT
unix_socket_directories = '$SOCK'
unix_socket_permissions = 0700
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
lc_numeric = 'C'
lc_monetary = 'C'
datestyle = 'ISO, DMY'
log_min_messages = warning
log_min_error_statement = panic
EOF
}

# The logins of the accounting inconsistencies' connection of a database to itself
# (db/12_inconsistencia.sql) authenticate with their password, as a non-superuser's dblink
# connection has to: the server asks them for it before the trust line. A cluster made before
# gets the line at its next start (or at once, reloaded, when it runs).
HBA_SENHA='local   all             +orvex_inconsistencia                   scram-sha-256'
ensure_hba() {
  local hba=$DATA/pg_hba.conf
  as_owner grep -qxF -- "$HBA_SENHA" "$hba" && return 1
  as_owner sed -i "0,/^local/s||$HBA_SENHA\\n&|" "$hba"
  return 0
}

start_cluster() {
  init_cluster
  if ensure_hba && is_running; then
    as_owner "$PGBIN/pg_ctl" -D "$DATA" reload >/dev/null
  fi
  if ! is_running; then
    as_owner "$PGBIN/pg_ctl" -D "$DATA" -l "$LOG" -w -t 60 -o "-k $SOCK" start >/dev/null \
      || { tail -n 20 "$LOG" >&2 || true; die "the server did not start (log: $LOG)"; }
  fi
  local i
  for i in $(seq 1 100); do
    "$PGBIN/pg_isready" -q -h "$SOCK" -p "$PORT" && break
    sleep 0.1
  done
  "$PGBIN/pg_isready" -q -h "$SOCK" -p "$PORT" || die "the server does not answer on $SOCK"
  # The application role that the module enables after connecting (once per cluster).
  psql_super <<'EOF'
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'orvex_user') THEN
    CREATE ROLE orvex_user NOLOGIN;
  END IF;
  IF NOT pg_has_role('orvex', 'orvex_user', 'MEMBER') THEN
    GRANT orvex_user TO orvex;
  END IF;
END
$$;
EOF
}

stop_cluster() {
  if is_running; then
    as_owner "$PGBIN/pg_ctl" -D "$DATA" -m fast -w -t 60 stop >/dev/null
  fi
}

case "${1:-}" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  restart)
    is_running || die "the cluster is not running"
    as_owner "$PGBIN/pg_ctl" -D "$DATA" -l "$LOG" -m fast -w -t 60 -o "-k $SOCK" restart >/dev/null \
      || { tail -n 20 "$LOG" >&2 || true; die "the server did not restart (log: $LOG)"; } ;;
  status)
    if is_running; then echo running; else echo stopped; exit 3; fi ;;
  env)
    printf 'export PGHOST=%q\n' "$SOCK"
    printf 'export PGPORT=%q\n' "$PORT"
    printf 'export PGUSER=%q\n' "$SUPERUSER"
    printf 'export ORVEX_PGHOST=%q\n' "$SOCK"
    printf 'export ORVEX_PGDIR=%q\n' "$DIR"
    ;;
  *) echo "usage: $0 {start|stop|restart|status|env}" >&2; exit 2 ;;
esac
