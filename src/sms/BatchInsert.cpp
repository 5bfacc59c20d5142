/*
 * Builds SQL that carries many rows at once while staying within a limit on placeholders and on
 * packet size. InsertRows cuts a flat list of values into multi-row INSERTs; ValuesTable writes
 * rows of placeholders as a SELECT, for a row count that ValuesTableRows can bound. The collation
 * functions supply the COLLATE clause that lets text columns of two tables be compared.
 */
#include "sms/BatchInsert.h"

#include "data/sqlquery.h"

#include <QRegularExpression>
#include <algorithm>

namespace parlo::sms {

namespace {

// Upper bound of the bytes a value takes in the statement's execute packet: type, length
// prefix and the value in UTF-8 (at most three bytes per UTF-16 unit).
qint64 valueBytes(const QVariant& value)
{
    // "abc" counts as 12 + 9 = 21 bytes. A surrogate pair is two units but four UTF-8 bytes, so
    // three per unit still covers it.
    if (value.typeId() == QMetaType::QString)
        return 12 + 3 * static_cast<qint64>(value.toString().size());
    if (value.typeId() == QMetaType::QByteArray)
        return 12 + value.toByteArray().size();
    return 12;
}

} // namespace

StatementLimits ServerStatementLimits(const QSqlDatabase& db)
{
    StatementLimits limits;
    SqlQuery q(db, QStringLiteral("SELECT @@max_allowed_packet"));
    q.exec();
    // The server's value can only lower the default limit. No row, or a value of 0 or less, leaves
    // the default.
    if (q.next()) {
        const qint64 serverPacket = q.value(0).toLongLong();
        if (serverPacket > 0)
            limits.maxPacketBytes = std::min(limits.maxPacketBytes, serverPacket);
    }
    return limits;
}

int InsertRows(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values,
               const StatementLimits& limits, const QString& suffix, qint64* affected)
{
    const qsizetype width = columns.size();
    // Also protects the divisions by width below.
    if (width == 0 || values.isEmpty())
        return 0;
    QStringList quoted;
    for (const QString& column : columns)
        quoted.append(QuoteIdentifier(column));
    // Column names are quoted but the table is inserted as given, so the caller passes it ready
    // for SQL.
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + quoted.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES ");
    const QString rowPlaceholders = QLatin1Char('(') + QStringLiteral("?, ").repeated(width - 1) + QStringLiteral("?)");

    // Room left for the values once the packet header, the statement text and the
    // parameter types are counted, with a margin.
    const qint64 budget = limits.maxPacketBytes - 64 * 1024;
    // With 1000 placeholders and 3 columns, 333 rows fit. At least one row is allowed even when a
    // row alone exceeds the limit.
    const qsizetype maxRows = std::max<qsizetype>(1, limits.maxPlaceholders / width);
    // Values are stored row after row. Seven values for 3 columns make 2 rows, and the seventh is
    // not inserted.
    const qsizetype rowCount = values.size() / width;

    int statements = 0;
    qsizetype first = 0;
    while (first < rowCount) {
        qsizetype last = first;
        qint64 bytes = head.size();
        while (last < rowCount && last - first < maxRows) {
            qint64 rowBytes = rowPlaceholders.size() + 2;
            for (qsizetype c = 0; c < width; ++c)
                rowBytes += valueBytes(values.at(last * width + c));
            // The first row is accepted whatever its size; otherwise last would stay at first and
            // the outer loop would never advance.
            if (last > first && bytes + rowBytes > budget)
                break;
            bytes += rowBytes;
            ++last;
        }
        QString sql = head;
        sql.reserve(head.size() + (last - first) * (rowPlaceholders.size() + 2));
        for (qsizetype r = first; r < last; ++r) {
            if (r > first)
                sql += QStringLiteral(", ");
            sql += rowPlaceholders;
        }
        // Repeated on every statement. Only row values are bound, so the suffix must contain no
        // placeholder.
        sql += suffix;
        SqlQuery q(db);
        q.prepare(sql);
        for (qsizetype i = first * width; i < last * width; ++i)
            q.addBind(values.at(i));
        // No transaction is opened here: if a later statement fails, undoing the earlier ones is
        // up to the caller's transaction.
        q.exec();
        // Adds to the caller's number, which must be initialised. An unknown count of -1 adds 0.
        if (affected)
            *affected += std::max(0, q.numRowsAffected());
        ++statements;
        first = last;
    }
    return statements;
}

QString ValuesTable(const QStringList& columns, qsizetype rowCount, const QStringList& types)
{
    // A types list shorter than the columns gives an empty type, hence a plain "?".
    auto value = [&](qsizetype c) {
        const QString type = types.value(c);
        return type.isEmpty() ? QStringLiteral("?") : QStringLiteral("CAST(? AS ") + type + QLatin1Char(')');
    };
    // Only the first SELECT names the columns, as a union takes its names from there. Two columns
    // and two rows give, quoting aside, "SELECT ? AS a, ? AS b UNION ALL SELECT ?, ?".
    QString first = QStringLiteral("SELECT ");
    QString other = QStringLiteral(" UNION ALL SELECT ");
    for (qsizetype c = 0; c < columns.size(); ++c) {
        first += (c ? QStringLiteral(", ") : QString()) + value(c) + QStringLiteral(" AS ") + QuoteIdentifier(columns[c]);
        other += (c ? QStringLiteral(", ") : QString()) + value(c);
    }
    QString sql = first;
    sql.reserve(first.size() + (rowCount - 1) * other.size());
    // Starts at 1 because the first row is already written, so even a rowCount of 0 yields one
    // row.
    for (qsizetype r = 1; r < rowCount; ++r)
        sql += other;
    return sql;
}

// 1016 placeholders and 4 columns give 250 rows; the result stays between 1 and 1000.
qsizetype ValuesTableRows(qsizetype width, const StatementLimits& limits)
{
    // A few placeholders are left for the rest of the statement; the union is kept short
    // enough for the parser.
    return std::clamp<qsizetype>((limits.maxPlaceholders - 16) / std::max<qsizetype>(1, width), 1, 1000);
}

QString CollateAs(const QSqlDatabase& db, const QString& schema, const QString& table, const QString& column)
{
    SqlQuery q(db, QStringLiteral("SELECT COLLATION_NAME FROM information_schema.COLUMNS WHERE "
                                  "TABLE_SCHEMA = COALESCE(NULLIF(:schema, ''), DATABASE()) AND TABLE_NAME = :table "
                                  "AND COLUMN_NAME = :column"));
    q.bind(QStringLiteral(":schema"), schema.isNull() ? QStringLiteral("") : schema)
        .bind(QStringLiteral(":table"), table)
        .bind(QStringLiteral(":column"), column)
        .exec();
    if (!q.next())
        return QString();
    // A column without a collation, such as a number, reads as an empty name, which the pattern
    // rejects.
    const QString name = q.value(0).toString();
    // A collation name from the server is a plain word; anything else is not used in SQL.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!plain.match(name).hasMatch())
        return QString();
    return QStringLiteral(" COLLATE ") + name;
}

QString CollateToMatch(const QSqlDatabase& db, const QString& schema, const QString& table, const QString& column,
                       const QString& otherTable, const QString& otherColumn)
{
    // Returns the first column's collation only when the two differ; two columns without one
    // compare equal and need no clause.
    const QString wanted = CollateAs(db, schema, table, column);
    return wanted == CollateAs(db, schema, otherTable, otherColumn) ? QString() : wanted;
}

} // namespace parlo::sms
