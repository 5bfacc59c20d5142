/*
 * Brings one database up to the current schema by running the embedded SQL files that its
 * schema_upgrade table does not list yet. UpgradeYearDatabase reads that table, photographs the
 * rows marked as copies, then takes the pending files in name order, cuts each into statements,
 * runs them and records the file. A second photograph at the end, compared with the first, yields
 * the rows that this run marked. SchemaUpgradeReportText then turns the resulting report into
 * French text.
 */
#include "data/schemaupgrade.h"

#include "data/errors.h"
#include "data/sqlquery.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace parlo {

namespace {

const QString kResourceDir = QStringLiteral(":/upgrade");

// The tables whose rows may be kept as legacy copies, and how a row is named in the report.
struct TKeptCopies {
    const char* Table;
    const char* Description;
};

// Each description is an SQL expression evaluated by the server. CONCAT gives NULL as soon as one
// argument is NULL, which the sms entry uses: without mat_eleve the inner COALESCE falls through
// to the contact, then to '-'.
const TKeptCopies kKept[] = {
    {"sms", "CONCAT('SMS n° ', id, ' (campagne ', COALESCE(sms_group_id, '-'), ', ', "
            "COALESCE(CONCAT('élève ', mat_eleve), CONCAT('contact ', contact_id), '-'), ', numéro ', COALESCE(`to`, '-'), "
            "', identifiant ', COALESCE(message_id, '-'), ')')"},
    {"whatsapp_message", "CONCAT('Message WhatsApp n° ', id, ' (occasion ', COALESCE(occasion_ref, '-'), ', numéro ', "
                         "COALESCE(`to`, '-'), ', identifiant ', COALESCE(external_msg_id, '-'), ')')"},
    {"sms_group", "CONCAT('Campagne n° ', id, ' « ', intitule, ' »')"},
    {"contact", "CONCAT('Contact n° ', id, ' « ', COALESCE(name, ''), ' »')"},
    {"cgroup", "CONCAT('Groupe n° ', id, ' « ', COALESCE(name, ''), ' »')"},
    {"contactgroup", "CONCAT('Appartenance n° ', id, ' (contact ', contact_id, ' au groupe ', group_id, ')')"},
};

// The statements of an upgrade file: comment lines dropped, split at each ";" ending a line.
QStringList statementsOf(const QString& text)
{
    QStringList statements;
    QString current;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || trimmed.isEmpty())
            continue;
        current += line + QLatin1Char('\n');
        // Only a ";" at the very end of a trimmed line closes a statement, so "ALTER TABLE a"
        // followed by "ADD b INT;" gives one statement without its ";". A comment placed after the
        // ";" on the same line would join it to the next statement.
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements.append(current);
            current.clear();
        }
    }
    // A last statement without a closing ";" still counts.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

// DATABASE() is the connection's selected database; a missing table answers false just like a
// missing column.
bool hasColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    SqlQuery q(db, QStringLiteral("SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                  "AND TABLE_NAME = :table AND COLUMN_NAME = :column"));
    q.bind(QStringLiteral(":table"), table).bind(QStringLiteral(":column"), column).exec();
    return q.next();
}

// The rows kept as copies, by table: id -> description.
QHash<QString, QMap<int, QString>> keptCopies(const QSqlDatabase& db)
{
    QHash<QString, QMap<int, QString>> kept;
    for (const TKeptCopies& k : kKept) {
        const QString table = QLatin1String(k.Table);
        // Before the upgrade that adds doublon, the column may not exist and selecting it would
        // fail; such a table simply has no copies yet.
        if (!hasColumn(db, table, QStringLiteral("doublon")))
            continue;
        // The description is pasted in as SQL, not bound, so it must stay a constant of kKept. It
        // is decoded as UTF-8 for its accented letters.
        SqlQuery q(db, QStringLiteral("SELECT id, ") + QString::fromUtf8(k.Description) + QStringLiteral(" FROM ")
                           + QuoteIdentifier(table) + QStringLiteral(" WHERE doublon <> 0 ORDER BY id"));
        q.exec();
        while (q.next())
            kept[table].insert(q.value(0).toInt(), q.value(1).toString());
    }
    return kept;
}

} // namespace

// The order is textual: "10.sql" would come before "2.sql", so numbers in names need leading
// zeros.
QStringList SchemaUpgradeNames()
{
    QStringList names = QDir(kResourceDir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    return names;
}

TSchemaUpgradeReport UpgradeYearDatabase(const QSqlDatabase& db)
{
    ExecSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_upgrade (name VARCHAR(100) NOT NULL, "
                               "applied_at DATETIME NOT NULL, PRIMARY KEY (name)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    QSet<QString> applied;
    {
        SqlQuery q(db, QStringLiteral("SELECT name FROM schema_upgrade"));
        q.exec();
        while (q.next())
            applied.insert(q.value(0).toString());
    }
    TSchemaUpgradeReport report;
    // Must be read before the first file runs: with copies {4} before and {4, 9} after, only row 9
    // is reported.
    const QHash<QString, QMap<int, QString>> before = keptCopies(db);
    for (const QString& name : SchemaUpgradeNames()) {
        if (applied.contains(name))
            continue;
        QFile file(kResourceDir + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            throw ParloError(QStringLiteral("Le fichier de mise à jour %1 est illisible.").arg(name));
        // MySQL commits schema changes implicitly, so statements already run stay in place when a
        // later one fails.
        for (const QString& statement : statementsOf(QString::fromUtf8(file.readAll()))) {
            try {
                ExecSql(db, statement);
            } catch (const ParloError& e) {
                throw ParloError(QStringLiteral("La mise à jour %1 de la base a échoué :\n").arg(name) + e.message());
            }
        }
        // Recorded only after its last statement succeeded; a file that failed midway starts again
        // from its first statement on the next run. Renaming an applied file would make it run
        // again.
        ExecSql(db, QStringLiteral("INSERT INTO schema_upgrade (name, applied_at) VALUES (:name, NOW())"),
                {{QStringLiteral(":name"), name}});
        report.Applied.append(name);
    }
    const QHash<QString, QMap<int, QString>> after = keptCopies(db);
    for (const TKeptCopies& k : kKept) {
        const QString table = QLatin1String(k.Table);
        const QMap<int, QString> rows = after.value(table);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (!before.value(table).contains(it.key()))
                report.Duplicates.append(it.value());
        }
    }
    return report;
}

QString SchemaUpgradeReportText(const TSchemaUpgradeReport& Report)
{
    QString text;
    if (Report.Applied.isEmpty())
        text = QStringLiteral("La base est déjà à jour : aucune mise à jour appliquée.\n");
    for (const QString& name : Report.Applied)
        text += QStringLiteral("Mise à jour appliquée : %1\n").arg(name);
    if (!Report.Duplicates.isEmpty()) {
        text += QStringLiteral("%1 ligne(s) en double conservée(s), hors des clés uniques (doublon = leur id) :\n")
                    .arg(Report.Duplicates.size());
        for (const QString& line : Report.Duplicates)
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    return text;
}

} // namespace parlo
