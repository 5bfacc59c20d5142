# Private MariaDB server helpers, sourced by scripts/test, scripts/demo and scripts/bench.
# The server runs as the calling user from Debian's binaries, in a data directory under
# the build tree, on loopback and a free port (never the system instance, never 3306).
#
#   mariadb_start DIR      initialises DIR on first use, starts the server, waits until ready,
#                          creates the program's password-protected account; exports
#                          PARLO_DB_HOST, PARLO_DB_PORT, PARLO_DB_SOCKET, PARLO_DB_USER, PARLO_DB_PASSWORD
#   mariadb_stop DIR       stops the server started on DIR (by process id)
#   mariadb_client ...     runs the mariadb client as the program's account

PARLO_DB_USER=${PARLO_DB_USER:-parlo}
PARLO_DB_PASSWORD=${PARLO_DB_PASSWORD:-Parlo-Pass-2024}

mariadb_bin() {
  local name=$1
  for d in /usr/sbin /usr/bin /usr/local/sbin /usr/local/bin; do
    if [ -x "$d/$name" ]; then echo "$d/$name"; return 0; fi
  done
  command -v "$name"
}

free_port() {
  python3 - <<'PY'
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

mariadb_start() {
  local dir=$1
  dir=$(mkdir -p "$dir" && cd "$dir" && pwd)
  local data="$dir/data" sock="$dir/mysqld.sock" pidfile="$dir/mysqld.pid" log="$dir/mysqld.log"
  local userflag=()
  if [ "$(id -u)" -eq 0 ]; then userflag=(--user=root); fi

  # A server left running on this data directory (an interrupted run) is stopped first.
  mariadb_stop "$dir"

  if [ ! -d "$data/mysql" ]; then
    rm -rf "$data"; mkdir -p "$data"
    "$(mariadb_bin mariadb-install-db)" --no-defaults --datadir="$data" "${userflag[@]}" \
      --auth-root-authentication-method=normal --lower-case-table-names=1 \
      --skip-test-db >"$dir/install.log" 2>&1 || { cat "$dir/install.log"; return 1; }
  fi

  local port; port=$(free_port)
  rm -f "$sock"
  # The server's temporary files live beside its data, out of reach of whatever tidies /tmp.
  mkdir -p "$dir/tmp"
  "$(mariadb_bin mariadbd)" --no-defaults --datadir="$data" "${userflag[@]}" \
    --port="$port" --bind-address=127.0.0.1 --socket="$sock" --pid-file="$pidfile" \
    --lower-case-table-names=1 --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --tmpdir="$dir/tmp" --skip-name-resolve --max-connections=500 --innodb-buffer-pool-size=256M \
    --innodb-flush-log-at-trx-commit=2 --log-error="$log" >/dev/null 2>&1 &
  echo $! >"$dir/server.pid"

  local i
  for i in $(seq 1 300); do
    if [ -S "$sock" ] && "$(mariadb_bin mariadb-admin)" --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
      break
    fi
    if ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
      echo "MariaDB did not start; its log follows:" >&2; tail -n 30 "$log" >&2; return 1
    fi
    sleep 0.1
  done
  "$(mariadb_bin mariadb-admin)" --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1 || {
    echo "MariaDB did not answer in time; its log follows:" >&2; tail -n 30 "$log" >&2; return 1; }

  "$(mariadb_bin mariadb)" --no-defaults --socket="$sock" -uroot <<SQL
CREATE USER IF NOT EXISTS '${PARLO_DB_USER}'@'127.0.0.1' IDENTIFIED BY '${PARLO_DB_PASSWORD}';
CREATE USER IF NOT EXISTS '${PARLO_DB_USER}'@'localhost' IDENTIFIED BY '${PARLO_DB_PASSWORD}';
ALTER USER '${PARLO_DB_USER}'@'127.0.0.1' IDENTIFIED BY '${PARLO_DB_PASSWORD}';
ALTER USER '${PARLO_DB_USER}'@'localhost' IDENTIFIED BY '${PARLO_DB_PASSWORD}';
GRANT ALL PRIVILEGES ON *.* TO '${PARLO_DB_USER}'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '${PARLO_DB_USER}'@'localhost' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL

  export PARLO_DB_HOST=127.0.0.1 PARLO_DB_PORT=$port PARLO_DB_SOCKET=$sock
  export PARLO_DB_USER PARLO_DB_PASSWORD
}

# mariadb_school_account USER PASSWORD DBPATTERN...
#   creates (or resets) an account holding only the privileges a school's account needs,
#   as README documents them: SELECT, INSERT, UPDATE, DELETE, EXECUTE on the central database and
#   the year databases (patterns such as 'kolvar' or 'bd\_%'). No DDL, no temporary tables.
mariadb_school_account() {
  local user=$1 password=$2; shift 2
  local sql="" host pattern
  for host in 127.0.0.1 localhost; do
    sql+="DROP USER IF EXISTS '${user}'@'${host}';"
    sql+="CREATE USER '${user}'@'${host}' IDENTIFIED BY '${password}';"
    for pattern in "$@"; do
      sql+="GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON \`${pattern}\`.* TO '${user}'@'${host}';"
    done
  done
  "$(mariadb_bin mariadb)" --no-defaults --socket="$PARLO_DB_SOCKET" -uroot -e "$sql"
}

mariadb_stop() {
  local dir=$1
  [ -d "$dir" ] || return 0
  local pid=""
  if [ -f "$dir/server.pid" ]; then pid=$(cat "$dir/server.pid"); fi
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/server.pid"
  # Any other server still holding this data directory (its pid file lost).
  local stray
  for stray in $(pgrep -f -- "--datadir=$dir/data" 2>/dev/null || true); do
    kill "$stray" 2>/dev/null || true
    for i in $(seq 1 300); do kill -0 "$stray" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$stray" 2>/dev/null || true
  done
}

mariadb_client() {
  MYSQL_PWD="$PARLO_DB_PASSWORD" "$(mariadb_bin mariadb)" --no-defaults --socket="$PARLO_DB_SOCKET" -u"$PARLO_DB_USER" \
    --default-character-set=utf8mb4 "$@"
}
