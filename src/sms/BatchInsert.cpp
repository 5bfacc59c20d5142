#include "sms/BatchInsert.h"

#include "data/sqlquery.h"

#include <algorithm>

namespace parlo::sms {

namespace {

// Upper bound of the bytes a value takes in the statement's execute packet: type, length
// prefix and the value in UTF-8 (at most three bytes per UTF-16 unit).
qint64 valueBytes(const QVariant& value)
{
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
    if (q.next()) {
        const qint64 serverPacket = q.value(0).toLongLong();
        if (serverPacket > 0)
            limits.maxPacketBytes = std::min(limits.maxPacketBytes, serverPacket);
    }
    return limits;
}

int InsertRows(const QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values,
               const StatementLimits& limits)
{
    const qsizetype width = columns.size();
    if (width == 0 || values.isEmpty())
        return 0;
    QStringList quoted;
    for (const QString& column : columns)
        quoted.append(QuoteIdentifier(column));
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + quoted.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES ");
    const QString rowPlaceholders = QLatin1Char('(') + QStringLiteral("?, ").repeated(width - 1) + QStringLiteral("?)");

    // Room left for the values once the packet header, the statement text and the
    // parameter types are counted, with a margin.
    const qint64 budget = limits.maxPacketBytes - 64 * 1024;
    const qsizetype maxRows = std::max<qsizetype>(1, limits.maxPlaceholders / width);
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
        SqlQuery q(db);
        q.prepare(sql);
        for (qsizetype i = first * width; i < last * width; ++i)
            q.raw().addBindValue(values.at(i));
        q.exec();
        ++statements;
        first = last;
    }
    return statements;
}

} // namespace parlo::sms
