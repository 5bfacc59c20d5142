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
int InsertRows(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values,
               const StatementLimits& limits);

} // namespace parlo::sms
