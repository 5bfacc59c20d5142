#pragma once
// Multi-row INSERT statements of any number of rows: the rows are split into as few
// prepared statements as the server accepts (at most 65,535 placeholders and one network
// packet each), all on the caller's connection and transaction.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace parlo::sms {

struct StatementLimits {
    int maxPlaceholders = 65535;
    qint64 maxPacketBytes = 16 * 1024 * 1024;
};

// The limits of the connected server: its max_allowed_packet, never above 16 MiB.
StatementLimits ServerStatementLimits(const QSqlDatabase& db);

// Inserts the rows whose values are given row after row (columns values per row) with
// "INSERT INTO table (columns) VALUES (?, ...), (?, ...)" statements; returns the number
// of statements run.
// suffix, when given, ends every statement (" ON DUPLICATE KEY UPDATE id = id": rows that
// meet a unique key are left as stored, the others inserted).
// affected, when given, has the rows the server reports as affected added to it (with the
// suffix above, a row inserted counts 1 and a row left as stored 0).
int InsertRows(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values,
               const StatementLimits& limits, const QString& suffix = QString(), qint64* affected = nullptr);

// A table of values sent with the statement, to join with stored rows without any
// temporary table (no CREATE TEMPORARY TABLES privilege needed): "SELECT ? AS c1, ? AS c2
// UNION ALL SELECT ?, ? ..." for rowCount rows, values bound row after row.
// A column that the client reads back needs a type (types[c], e.g. "SIGNED" or
// "CHAR(255)": every value of it is sent as CAST(? AS type)): a bare placeholder reaches
// the client with the width of a one-character value, so "10" would come back as "1".
// Columns only compared or copied inside the statement may stay bare.
QString ValuesTable(const QStringList& columns, qsizetype rowCount, const QStringList& types = {});
// Rows of a values table of `width` columns per statement, under the placeholder limit.
qsizetype ValuesTableRows(qsizetype width, const StatementLimits& limits);

// " COLLATE <name>" with the collation of a stored text column, to compare the column
// with values the program sends (whose collation is the connection's) or with a column
// of another table: the school's tables may use any utf8mb4 collation. schema empty: the
// connection's database. Empty when the column is not found.
QString CollateAs(const QSqlDatabase& db, const QString& schema, const QString& table, const QString& column);

// For a join of two stored columns: " COLLATE <collation of table.column>" to put on
// otherTable.otherColumn when the two collations differ, empty when they are the same
// (so that the server keeps using its indexes as usual).
QString CollateToMatch(const QSqlDatabase& db, const QString& schema, const QString& table, const QString& column,
                       const QString& otherTable, const QString& otherColumn);

} // namespace parlo::sms
