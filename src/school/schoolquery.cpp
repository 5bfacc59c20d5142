/*
 * Prepares values for the school queries: texts and integer lists are bound as parameters, or a
 * text is written out as a literal. Placeholders and BindAll work as a pair and need the same
 * prefix and count.
 */
#include "school/schoolquery.h"
#include <QCoreApplication>

namespace parlo::school {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace

// Only a null QString is replaced; other values, including a null QVariant of another type, pass
// unchanged.
SchoolQuery& SchoolQuery::bind(const QString& placeholder, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        SqlQuery::bind(placeholder, QString(QLatin1String("")));
    else
        SqlQuery::bind(placeholder, value);
    return *this;
}

QList<int> ParseIntegerList(const QString& text)
{
    QString body = text.trimmed();
    if (body.startsWith(u'(') && body.endsWith(u')'))
        body = body.mid(1, body.size() - 2).trimmed();
    QList<int> values;
    if (body.isEmpty())
        return values;
    // "(3, 7)" gives 3 and 7, while "3,,7" raises because an empty part is no integer.
    for (const QString& part : body.split(u',')) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok)
            throw ParloError(Tr::tr("Liste d'identifiants invalide : ") + text);
        values.append(value);
    }
    return values;
}

// A count of 0 gives an empty text.
QString Placeholders(const QString& prefix, qsizetype count)
{
    QStringList names;
    for (qsizetype i = 0; i < count; ++i)
        names.append(u':' + prefix + QString::number(i));
    return names.join(QStringLiteral(", "));
}

void BindAll(SqlQuery& query, const QString& prefix, const QList<int>& values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bind(u':' + prefix + QString::number(i), values[i]);
}

// For example, l'an becomes 'l''an', outer quotes included.
QString QuotedLiteral(const QString& value)
{
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

} // namespace parlo::school
