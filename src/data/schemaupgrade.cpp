#include "data/schemaupgrade.h"

#include "data/errors.h"
#include "data/sqlquery.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(SchemaUpgrade)
};
} // namespace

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
// As for the mariadb client, a line "DELIMITER //" makes "//" the end of a statement until
// "DELIMITER ;", so that a routine's body keeps its own ";".
QStringList statementsOf(const QString& text)
{
    QStringList statements;
    QString current;
    QString delimiter = QStringLiteral(";");
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || trimmed.isEmpty())
            continue;
        if (trimmed.startsWith(QLatin1String("DELIMITER "), Qt::CaseInsensitive)) {
            delimiter = trimmed.mid(10).trimmed();
            continue;
        }
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(delimiter)) {
            current = current.trimmed();
            current.chop(delimiter.size());
            statements.append(current.trimmed());
            current.clear();
        }
    }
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

// The rows kept as copies that no run has named yet, by table: id -> description.
QHash<QString, QMap<int, QString>> copiesNotNamed(const QSqlDatabase& db)
{
    QHash<QString, QMap<int, QString>> kept;
    for (const TKeptCopies& k : kKept) {
        const QString table = QLatin1String(k.Table);
        if (!hasColumn(db, table, QStringLiteral("doublon")))
            continue;
        SqlQuery q(db, QStringLiteral("SELECT x.id, ") + QString::fromUtf8(k.Description) + QStringLiteral(" FROM ") + QuoteIdentifier(table)
                           + QStringLiteral(" x WHERE x.doublon <> 0 AND NOT EXISTS (SELECT 1 FROM schema_upgrade_copy c "
                                            "WHERE c.table_name = :table AND c.row_id = x.id) ORDER BY x.id"));
        q.bind(QStringLiteral(":table"), table).exec();
        while (q.next())
            kept[table].insert(q.value(0).toInt(), q.value(1).toString());
    }
    return kept;
}

// Records the copies as named, so that no later run names them again.
void recordNamed(const QSqlDatabase& db, const QString& table, const QList<int>& ids)
{
    constexpr qsizetype kIds = 5000;
    for (qsizetype start = 0; start < ids.size(); start += kIds) {
        QStringList list;
        for (qsizetype i = start; i < std::min(ids.size(), start + kIds); ++i)
            list.append(QString::number(ids.at(i)));
        ExecSql(db,
                QStringLiteral("INSERT IGNORE INTO schema_upgrade_copy (table_name, row_id, named_at) SELECT :table, id, "
                               "NOW() FROM ")
                    + QuoteIdentifier(table) + QStringLiteral(" WHERE id IN (") + list.join(QLatin1Char(','))
                    + QLatin1Char(')'),
                {{QStringLiteral(":table"), table}});
    }
}

// The server's named lock on the upgrade of the connection's database, held for one run
// and given back at its end (or with the session, when the run is killed).
class UpgradeLock {
public:
    UpgradeLock(const QSqlDatabase& db, int WaitSeconds)
        : m_db(db)
    {
        SqlQuery q(db, QStringLiteral("SELECT GET_LOCK(CONCAT('parlo_schema_upgrade.', MD5(DATABASE())), :wait), DATABASE()"));
        q.bind(QStringLiteral(":wait"), std::max(0, WaitSeconds)).exec();
        q.next();
        if (q.value(0).toInt() != 1)
            throw ParloError(Tr::tr("Une autre mise à jour de la base %1 est en cours (depuis ce poste ou un autre) ; "
                                    "rien n'a été modifié par celle-ci. Attendez que la première se termine, puis "
                                    "relancez la mise à jour.")
                                 .arg(q.value(1).toString()));
    }
    ~UpgradeLock()
    {
        try {
            SqlQuery(m_db, QStringLiteral("SELECT RELEASE_LOCK(CONCAT('parlo_schema_upgrade.', MD5(DATABASE())))")).exec();
        } catch (const ParloError&) {
            // A lost link gave the lock back with its session.
        }
    }
    UpgradeLock(const UpgradeLock&) = delete;
    UpgradeLock& operator=(const UpgradeLock&) = delete;

private:
    QSqlDatabase m_db;
};

} // namespace

QStringList SchemaUpgradeNames()
{
    // Chosen by their ending rather than by a name filter, which Qt matches with a regular
    // expression (unsafe at the end of a thread other than the main one in the Windows
    // build: see startsWithKeyword in sqlquery.cpp); in the order of their names.
    QStringList names;
    for (const QString& name : QDir(kResourceDir).entryList(QDir::Files, QDir::NoSort)) {
        if (name.endsWith(QLatin1String(".sql")))
            names.append(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TSchemaUpgradeReport UpgradeYearDatabase(const QSqlDatabase& db, int WaitSeconds)
{
    ExecSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_upgrade (name VARCHAR(100) NOT NULL, "
                               "applied_at DATETIME NOT NULL, PRIMARY KEY (name)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    ExecSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_upgrade_copy (table_name VARCHAR(64) NOT NULL, "
                               "row_id INT NOT NULL, named_at DATETIME NOT NULL, PRIMARY KEY (table_name, row_id)) "
                               "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    // One run at a time on a server: the files applied are read once the lock is held.
    // (A cluster's nodes each have their own locks: two runs on two nodes may still
    // meet, and then each file runs again without harm and is recorded once.)
    const UpgradeLock lock(db, WaitSeconds);
    QSet<QString> applied;
    {
        SqlQuery q(db, QStringLiteral("SELECT name FROM schema_upgrade"));
        q.exec();
        while (q.next())
            applied.insert(q.value(0).toString());
    }
    TSchemaUpgradeReport report;
    for (const QString& name : SchemaUpgradeNames()) {
        if (applied.contains(name))
            continue;
        QFile file(kResourceDir + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            throw SchemaUpgradeError(Tr::tr("Le fichier de mise à jour %1 est illisible.").arg(name), report);
        try {
            for (const QString& statement : statementsOf(QString::fromUtf8(file.readAll()))) {
                try {
                    ExecSql(db, statement);
                } catch (const ParloError& e) {
                    throw ParloError(Tr::tr("La mise à jour %1 de la base a échoué :\n").arg(name) + e.message());
                }
            }
            ExecSql(db, QStringLiteral("INSERT IGNORE INTO schema_upgrade (name, applied_at) VALUES (:name, NOW())"),
                    {{QStringLiteral(":name"), name}});
        } catch (const ParloError& e) {
            throw SchemaUpgradeError(e.message(), report);
        }
        report.Applied.append(name);
    }
    try {
        const QHash<QString, QMap<int, QString>> copies = copiesNotNamed(db);
        for (const TKeptCopies& k : kKept) {
            const QString table = QLatin1String(k.Table);
            const QMap<int, QString> rows = copies.value(table);
            for (auto it = rows.cbegin(); it != rows.cend(); ++it)
                report.Duplicates.append(it.value());
            recordNamed(db, table, rows.keys());
        }
    } catch (const ParloError& e) {
        TSchemaUpgradeReport done = report;
        done.Duplicates.clear();
        throw SchemaUpgradeError(Tr::tr("Les lignes en double n'ont pas pu être relevées ; la prochaine mise à jour "
                                        "les nommera :\n")
                                     + e.message(),
                                 done);
    }
    return report;
}

QString SchemaUpgradeReportText(const TSchemaUpgradeReport& Report, bool Failed)
{
    QString text;
    if (Report.Applied.isEmpty())
        text = Failed ? Tr::tr("Aucune mise à jour appliquée avant l'échec.\n")
                      : Tr::tr("La base est déjà à jour : aucune mise à jour appliquée.\n");
    for (const QString& name : Report.Applied)
        text += Tr::tr("Mise à jour appliquée : %1\n").arg(name);
    if (!Report.Duplicates.isEmpty()) {
        text += Tr::tr("%1 ligne(s) en double conservée(s), hors des clés uniques (doublon = leur id) :\n")
                    .arg(Report.Duplicates.size());
        for (const QString& line : Report.Duplicates)
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    return text;
}

} // namespace parlo
