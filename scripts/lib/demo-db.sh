# Demo school databases on the private server, sourced after scripts/lib/mariadb.sh
# (uses its mariadb_client, so the server must have been started with mariadb_start).
#
#   demo_load    creates the central database `kolvar` with the school years 2025/2026
#                (closed) and 2026/2027 (active) and their year databases bd_2025_2026 and
#                bd_2026_2027 (installation DDL, seed rows, demo school); does nothing when
#                kolvar.annee_scolaire already holds both years
#   demo_reset   drops the three databases
#
# Logins of the demo school (both years): admin/admin (every right, archives included),
# secretaire/secretaire (no archive right), enseignant/enseignant (teacher account),
# ancien/ancien (disabled account).

DEMO_DB_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DEMO_CENTRAL_DB=kolvar
DEMO_YEAR_DBS=(bd_2025_2026 bd_2026_2027)   # index 1 and 2 of db/demo/demo_year.sql

demo_reset() {
  local db
  for db in "$DEMO_CENTRAL_DB" "${DEMO_YEAR_DBS[@]}"; do
    mariadb_client -e "DROP DATABASE IF EXISTS \`$db\`" || return 1
  done
}

demo_load() {
  local years
  years=$(mariadb_client -N -B -e \
    "SELECT COUNT(*) FROM \`$DEMO_CENTRAL_DB\`.annee_scolaire WHERE code IN ('2025/2026', '2026/2027')" \
    2>/dev/null) || years=0
  if [ "$years" = "2" ]; then
    return 0
  fi

  demo_reset || return 1
  local i db
  for i in 1 2; do
    db=${DEMO_YEAR_DBS[$((i - 1))]}
    mariadb_client -e "CREATE DATABASE \`$db\` CHARACTER SET utf8mb4" || return 1
    mariadb_client -D "$db" <"$DEMO_DB_ROOT/db/year.sql" || return 1
    mariadb_client -D "$db" <"$DEMO_DB_ROOT/db/year_seed.sql" || return 1
    { echo "SET @demo_year_index = $i;"; cat "$DEMO_DB_ROOT/db/demo/demo_year.sql"; } \
      | mariadb_client -D "$db" || return 1
  done
  # The central database last: its two rows mark a complete load.
  mariadb_client -e "CREATE DATABASE \`$DEMO_CENTRAL_DB\` CHARACTER SET utf8mb4" || return 1
  mariadb_client -D "$DEMO_CENTRAL_DB" <"$DEMO_DB_ROOT/db/central.sql" || return 1
  mariadb_client -D "$DEMO_CENTRAL_DB" <"$DEMO_DB_ROOT/db/demo/demo_central.sql" || return 1
}
