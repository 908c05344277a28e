#!/usr/bin/env bash
# Starts a throw-away PostgreSQL and MariaDB server on the loopback address for the SQL
# consumer tests, in a fresh folder, without systemd. Prints the environment the tests
# read, for `eval`:
#
#   db_env="$(scripts/start-test-databases.sh)" && eval "$db_env"
#   ...
#   scripts/start-test-databases.sh stop     # uses TESSALY_TEST_DB_DIR
#
# Everything but the environment goes to standard error. Works as root (the servers then
# run as the postgres and mysql users) and as an ordinary user. Ports can be chosen with
# TESSALY_PG_PORT and TESSALY_MYSQL_PORT.
set -euo pipefail

log() { echo "start-test-databases: $*" >&2; }

# Runs a command as the given system user when we are root, else as ourselves.
as_user() {
  local user="$1"
  shift
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

pg_bin() {
  local dir
  dir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  [ -n "$dir" ] && [ -x "$dir/initdb" ] || return 1
  echo "$dir"
}

stop_servers() {
  local dir="${1:-${TESSALY_TEST_DB_DIR:-}}"
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -f "$dir/pg/postmaster.pid" ]; then
    as_user postgres "$(pg_bin)/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/mariadb-run/mariadb.pid" ]; then
    local pid
    pid="$(cat "$dir/mariadb-run/mariadb.pid")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
  fi
  rm -rf "$dir"
}

start_postgres() {
  local dir="$1" port="$2" bin
  bin="$(pg_bin)" || { log "PostgreSQL server not installed"; return 1; }
  mkdir -p "$dir/pg"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pg"
  as_user postgres "$bin/initdb" -D "$dir/pg" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/pg-init.log" 2>&1 ||
    { cat "$dir/pg-init.log" >&2; return 1; }
  as_user postgres "$bin/pg_ctl" -D "$dir/pg" -l "$dir/pg/server.log" -w -t 60 start \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir/pg -c fsync=off" >&2 ||
    { cat "$dir/pg/server.log" >&2; return 1; }
  psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 -qc "CREATE DATABASE tessaly_test" >&2
}

start_mariadb() {
  local dir="$1" port="$2" data="$1/mariadb" run="$1/mariadb-run"
  command -v mariadbd >/dev/null || command -v /usr/sbin/mariadbd >/dev/null || { log "MariaDB server not installed"; return 1; }
  mkdir -p "$data" "$run"
  local user
  user="$(id -un)"
  [ "$(id -u)" -eq 0 ] && { user=mysql; chown mysql: "$data" "$run"; }
  mariadb-install-db --no-defaults --datadir="$data" --user="$user" --auth-root-authentication-method=normal \
    --skip-test-db >"$dir/mariadb-init.log" 2>&1 || { cat "$dir/mariadb-init.log" >&2; return 1; }
  /usr/sbin/mariadbd --no-defaults --datadir="$data" --user="$user" --bind-address=127.0.0.1 --port="$port" \
    --socket="$run/mariadb.sock" --pid-file="$run/mariadb.pid" --log-error="$run/mariadb.err" \
    --skip-name-resolve --innodb-flush-log-at-trx-commit=0 >/dev/null 2>&1 &
  for _ in $(seq 1 120); do
    mariadb --no-defaults -uroot --socket="$run/mariadb.sock" -e "SELECT 1" >/dev/null 2>&1 && break
    sleep 0.5
  done
  mariadb --no-defaults -uroot --socket="$run/mariadb.sock" -e "
    CREATE DATABASE tessaly_test CHARACTER SET utf8mb4;
    CREATE USER 'tessaly'@'127.0.0.1' IDENTIFIED BY 'tessaly';
    GRANT ALL ON tessaly_test.* TO 'tessaly'@'127.0.0.1';" >&2 || { cat "$run/mariadb.err" >&2; return 1; }
}

if [ "${1:-}" = "stop" ]; then
  stop_servers "${2:-}"
  exit 0
fi

dir="$(mktemp -d /tmp/tessaly-testdb-XXXXXX)"
chmod 755 "$dir"
pg_port="${TESSALY_PG_PORT:-54329}"
my_port="${TESSALY_MYSQL_PORT:-33069}"
if ! start_postgres "$dir" "$pg_port" || ! start_mariadb "$dir" "$my_port"; then
  log "could not start the test databases"
  stop_servers "$dir"
  exit 1
fi
log "PostgreSQL on 127.0.0.1:$pg_port, MariaDB on 127.0.0.1:$my_port, files in $dir"
cat <<EOF
export TESSALY_TEST_DB_DIR='$dir'
export TESSALY_PG_URI='postgresql://postgres@127.0.0.1:$pg_port/tessaly_test'
export TESSALY_MYSQL_HOST=127.0.0.1 TESSALY_MYSQL_PORT=$my_port TESSALY_MYSQL_USER=tessaly
export TESSALY_MYSQL_PASSWORD=tessaly TESSALY_MYSQL_DATABASE=tessaly_test
export TESSALY_REQUIRE_DATABASES=1
EOF
