// The upgrade of a year database made before messages and names were unique: an
// old-shape database holding rows twice for the new keys is upgraded as the installer's
// administrator account would, keeps every row, names the copies, and ends with the shape
// of a fresh database; a second run changes nothing.

#include "data/errors.h"
#include "data/schemaupgrade.h"
#include "data/sqlquery.h"
#include "support/testenv.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace parlo;
using namespace parlo::test;

namespace {

QString dbName(const char* tag) { return QStringLiteral("t_") + suiteName() + QLatin1Char('_') + QLatin1String(tag); }

// A connection of the administrator account to one database.
class AdminConnection {
public:
    explicit AdminConnection(const QString& database, const QString& tag = QString())
        : m_name(QStringLiteral("upgrade_test_") + database + tag)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        db.setHostName(adminServer().host);
        db.setPort(adminServer().port);
        db.setUserName(adminServer().user);
        db.setPassword(adminServer().password);
        db.setDatabaseName(database);
        if (!db.open())
            throw DatabaseError(db.lastError().text());
    }
    ~AdminConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString scalar(const QString& sql) const
    {
        SqlQuery q(db(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    // Every column and index of the messaging tables, one line each.
    QString shape() const
    {
        const QString tables = QStringLiteral("('sms', 'sms_group', 'contact', 'cgroup', 'contactgroup', "
                                              "'whatsapp_message', 'messages', 'schema_upgrade', 'send_claim', "
                                              "'sms_numero_a_corriger', 'utilisateur_langue')");
        QStringList lines;
        SqlQuery c(db(), QStringLiteral("SELECT CONCAT_WS('|', TABLE_NAME, ORDINAL_POSITION, COLUMN_NAME, COLUMN_TYPE, "
                                        "IS_NULLABLE, IFNULL(COLUMN_DEFAULT, '-'), IFNULL(COLLATION_NAME, '-'), "
                                        "IFNULL(GENERATION_EXPRESSION, '-')) FROM information_schema.COLUMNS "
                                        "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ")
                                 + tables + QStringLiteral(" ORDER BY TABLE_NAME, ORDINAL_POSITION"));
        c.exec();
        while (c.next())
            lines.append(c.value(0).toString());
        SqlQuery i(db(), QStringLiteral("SELECT CONCAT_WS('|', TABLE_NAME, INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, "
                                        "COLUMN_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                        "AND TABLE_NAME IN ")
                                 + tables + QStringLiteral(" ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"));
        i.exec();
        while (i.next())
            lines.append(i.value(0).toString());
        // The routines, with their text.
        SqlQuery r(db(), QStringLiteral("SELECT CONCAT_WS('|', ROUTINE_NAME, ROUTINE_TYPE, SECURITY_TYPE, "
                                        "SQL_DATA_ACCESS, MD5(ROUTINE_DEFINITION)) FROM information_schema.ROUTINES "
                                        "WHERE ROUTINE_SCHEMA = DATABASE() ORDER BY ROUTINE_NAME"));
        r.exec();
        while (r.next())
            lines.append(r.value(0).toString());
        // The catalogue of mask fields, the types offering each, and the default masks.
        for (const char* rows : {"SELECT CONCAT_WS('|', 'sms_field_mask', id, field, intitule) FROM sms_field_mask ORDER BY id",
                                 "SELECT CONCAT_WS('|', 'sms_field_mask_type_sms', id_sms_field_mask, id_type_sms) "
                                 "FROM sms_field_mask_type_sms ORDER BY id_sms_field_mask, id_type_sms",
                                 "SELECT CONCAT_WS('|', 'type_sms', id, sms_mask) FROM type_sms ORDER BY id"}) {
            SqlQuery r(db(), QLatin1String(rows));
            r.exec();
            while (r.next())
                lines.append(r.value(0).toString());
        }
        return lines.join(QLatin1Char('\n'));
    }

private:
    QString m_name;
};

// The messaging tables as they were before: no unique keys, no key columns, a state code of
// 10 characters, no record of upgrades, no field for the net amount due and the reminder's
// default mask stating the amount before reduction.
const char* const kOldShape = R"(
ALTER TABLE sms DROP KEY uq_sms_eleve, DROP KEY uq_sms_contact, DROP KEY uq_sms_message_id, DROP KEY uq_sms_renvoi,
  DROP COLUMN doublon, DROP COLUMN renvoi_de, DROP COLUMN cle_renvoi;
ALTER TABLE whatsapp_message DROP KEY uq_whatsapp_message_occasion, DROP KEY uq_whatsapp_message_external,
  DROP KEY uq_whatsapp_message_renvoi, DROP COLUMN cle_occasion, DROP COLUMN doublon, DROP COLUMN renvoi_de, MODIFY msg_status VARCHAR(10) NOT NULL DEFAULT 'W';
ALTER TABLE sms_group DROP KEY uq_sms_group_intitule, DROP COLUMN intitule_cle, DROP COLUMN doublon, DROP COLUMN langue;
ALTER TABLE contact DROP KEY uq_contact_name, DROP COLUMN name_cle, DROP COLUMN doublon;
ALTER TABLE cgroup DROP KEY uq_cgroup_name, DROP COLUMN name_cle, DROP COLUMN doublon;
ALTER TABLE contactgroup DROP KEY uq_contactgroup, DROP COLUMN doublon;
DROP TABLE schema_upgrade, send_claim, sms_numero_a_corriger, utilisateur_langue;
DELETE FROM parametres WHERE nom IN ('PARLO_AGENT_MAY_SEND', 'PARLO_AGENT_LAST_RUN', 'PARLO_AGENT_INTERVAL',
  'PARLO_PHONE_COUNTRY_CODE');
DELETE FROM sms_field_mask_type_sms WHERE id_sms_field_mask = 23;
DELETE FROM sms_field_mask WHERE id = 23;
UPDATE type_sms SET sms_mask = REPLACE(sms_mask, '${MONTANT_NET_A_PAYER}', '${MONTANT_A_PAYER}') WHERE id = 11;
)";

// What an older program let two workstations store: each key twice, beside rows that
// only look alike (an accented letter in another case, another recipient, brothers and
// sisters sharing one number for one occasion).
const char* const kOldRows = R"(
INSERT INTO sms_group (id, intitule, id_type_sms) VALUES (1, 'Rentrée 2025', 13), (2, 'rentrée2025', 13),
  (3, 'RENTRÉE 2025', 13);
INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) SELECT 4, 'Rappel', 11, sms_mask FROM type_sms WHERE id = 11;
INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) VALUES (5, 'Rappel maison', 11, 'Reste ${MONTANT_RESTE_A_PAYER} sur ${MONTANT_A_PAYER}');
INSERT INTO sms (id, sms_group_id, mat_eleve, contact_id, `to`, message_id) VALUES
  (1, 1, 'M1', NULL, '699000001', 'MESSAGE-ID-1'), (2, 1, 'M1', NULL, '699000001', 'MESSAGE-ID-2'),
  (3, 1, 'M1', NULL, '699000002', 'MESSAGE-ID-3'), (4, 3, NULL, 7, '655000000', 'MESSAGE-ID-4'),
  (5, 3, NULL, 7, '655000000', 'MESSAGE-ID-5'), (6, 1, 'M2', NULL, '699000003', 'MESSAGE-ID-1');
INSERT INTO contact (id, name, phone_number) VALUES (1, 'M. Abena', '699111111'), (2, 'm.abena', '699222222'),
  (3, 'M. Owona', '699333333');
INSERT INTO cgroup (id, name) VALUES (1, 'Bureau APEE'), (2, 'bureau apee'), (3, 'Partenaires');
INSERT INTO contactgroup (id, contact_id, group_id) VALUES (1, 1, 1), (2, 1, 1), (3, 3, 1);
INSERT INTO whatsapp_message (id, `to`, template_name, occasion_ref, external_msg_id, msg_status) VALUES
  (1, '690000001', 'tovia_student_absent', 'occ-1', 'WA-MSG-1', 'R'),
  (2, '690000001', 'tovia_student_absent', 'occ-1', 'WA-MSG-2', 'R'),
  (3, '690000002', 'tovia_student_absent', 'occ-1', 'WA-MSG-2', 'C');
)";

TEST(SchemaUpgrade, AnOldDatabaseKeepsEveryRowNamesItsCopiesAndEndsInTheFreshShape)
{
    const QString fresh = dbName("fresh");
    const QString old = dbName("old");
    createYearDatabase(fresh);
    createYearDatabase(old);
    runSql(old, QString::fromUtf8(kOldShape));
    runSql(old, QString::fromUtf8(kOldRows));
    AdminConnection freshConn(fresh);
    AdminConnection conn(old);
    const QString counts = QStringLiteral("SELECT CONCAT_WS(',', (SELECT COUNT(*) FROM sms), (SELECT COUNT(*) FROM sms_group), "
                                          "(SELECT COUNT(*) FROM contact), (SELECT COUNT(*) FROM cgroup), "
                                          "(SELECT COUNT(*) FROM contactgroup), (SELECT COUNT(*) FROM whatsapp_message))");
    ASSERT_EQ(conn.scalar(counts), QStringLiteral("6,5,3,3,3,3"));

    const TSchemaUpgradeReport report = UpgradeYearDatabase(conn.db());
    EXPECT_EQ(report.Applied, SchemaUpgradeNames());
    EXPECT_EQ(report.Applied.size(), 11);
    // The parameters added since are there, with their defaults.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(nom, '=', valeur_text) ORDER BY nom) FROM parametres "
                                         "WHERE nom IN ('PARLO_AGENT_MAY_SEND', 'PARLO_PHONE_COUNTRY_CODE')")),
              QStringLiteral("PARLO_AGENT_MAY_SEND=0,PARLO_PHONE_COUNTRY_CODE=237"));
    // A reminder campaign holding the default mask given before takes the new one, which
    // states the net amount due; a mask the school wrote is left as it is.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(sms_mask ORDER BY id SEPARATOR '|') FROM sms_group WHERE id IN (4, 5)")),
              freshConn.scalar(QStringLiteral("SELECT sms_mask FROM type_sms WHERE id = 11"))
                  + QStringLiteral("|Reste ${MONTANT_RESTE_A_PAYER} sur ${MONTANT_A_PAYER}"));
    // Each copy named once, the first row of each key kept in it.
    const QStringList expected{
        QStringLiteral("SMS n° 2 (campagne 1, élève M1, numéro 699000001, identifiant MESSAGE-ID-2)"),
        QStringLiteral("SMS n° 5 (campagne 3, contact 7, numéro 655000000, identifiant MESSAGE-ID-5)"),
        QStringLiteral("SMS n° 6 (campagne 1, élève M2, numéro 699000003, identifiant MESSAGE-ID-1)"),
        QStringLiteral("Message WhatsApp n° 3 (occasion occ-1, numéro 690000002, identifiant WA-MSG-2)"),
        QStringLiteral("Campagne n° 2 « rentrée2025 »"),
        QStringLiteral("Contact n° 2 « m.abena »"),
        QStringLiteral("Groupe n° 2 « bureau apee »"),
        QStringLiteral("Appartenance n° 2 (contact 1 au groupe 1)"),
    };
    EXPECT_EQ(report.Duplicates, expected);
    EXPECT_TRUE(SchemaUpgradeReportText(report).contains(QStringLiteral("8 ligne(s) en double conservée(s)")));
    EXPECT_EQ(conn.scalar(counts), QStringLiteral("6,5,3,3,3,3"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM whatsapp_message WHERE cle_occasion = 1")),
              QStringLiteral("1,3"));

    // The final shape is the fresh database's, routines included.
    EXPECT_EQ(conn.shape().toStdString(), freshConn.shape().toStdString());
    EXPECT_TRUE(conn.shape().contains(QStringLiteral("parlo_store_sms|PROCEDURE|INVOKER|MODIFIES SQL DATA|")));

    // The keys now hold, for every writer.
    const QStringList refused{
        QStringLiteral("INSERT INTO sms (sms_group_id, mat_eleve, `to`) VALUES (1, 'm1', '699000001')"),
        QStringLiteral("INSERT INTO sms (sms_group_id, contact_id, `to`) VALUES (3, 7, '655000000')"),
        QStringLiteral("INSERT INTO sms (sms_group_id, mat_eleve, `to`, message_id) VALUES (2, 'M9', '6', 'MESSAGE-ID-3')"),
        QStringLiteral("INSERT INTO sms_group (intitule, id_type_sms) VALUES ('REN TRée2025', 13)"),
        QStringLiteral("INSERT INTO contact (name) VALUES ('M.ABENA')"),
        QStringLiteral("INSERT INTO cgroup (name) VALUES ('BureauAPEE')"),
        QStringLiteral("INSERT INTO contactgroup (contact_id, group_id) VALUES (3, 1)"),
        QStringLiteral("INSERT INTO whatsapp_message (template_name, external_msg_id) VALUES ('t', 'WA-MSG-1')"),
    };
    for (const QString& statement : refused)
        EXPECT_THROW(ExecSql(conn.db(), statement), DatabaseError) << statement.toStdString();
    // Campaign 3's title differs from campaign 1's by the case of an accented letter: not
    // a copy (it is not named above). And a long state code fits.
    ExecSql(conn.db(), QStringLiteral("UPDATE whatsapp_message SET msg_status = 'DELIVERY_PENDING_OPERATOR_ACK2' WHERE id = 1"));

    // A second run applies nothing and names nothing.
    const QString before = conn.shape();
    const TSchemaUpgradeReport again = UpgradeYearDatabase(conn.db());
    EXPECT_TRUE(again.Applied.isEmpty());
    EXPECT_TRUE(again.Duplicates.isEmpty());
    EXPECT_EQ(conn.shape(), before);
    EXPECT_EQ(conn.scalar(counts), QStringLiteral("6,5,3,3,3,3"));

    // Files that ran before their record was written (a run stopped half-way) run again
    // without harm.
    ExecSql(conn.db(), QStringLiteral("DELETE FROM schema_upgrade"));
    const TSchemaUpgradeReport rerun = UpgradeYearDatabase(conn.db());
    EXPECT_EQ(rerun.Applied.size(), 11);
    EXPECT_TRUE(rerun.Duplicates.isEmpty());
    EXPECT_EQ(conn.shape(), before);

    dropDatabase(fresh);
    dropDatabase(old);
}

// The claims on bulks being sent move to UTC. A claim an older version wrote in the
// server's local time (here five hours behind UTC, made a moment ago) would look five
// hours old in UTC: it counts from the upgrade instead, and is not taken over before it
// has been left for as long as a claim lasts. One an older version would still write or
// compare by the old column fails instead of being misread.
TEST(SchemaUpgrade, ClaimsWrittenInLocalTimeAreNotAgedByTheMoveToUtc)
{
    const QString name = dbName("claims");
    createYearDatabase(name);
    runSql(name, QStringLiteral("ALTER TABLE send_claim CHANGE claimed_utc claimed_at DATETIME NOT NULL;"
                                "INSERT INTO send_claim (channel, bulk_id, token, claimed_at, renewals) VALUES "
                                "('sms', 'B1', 'ancien-poste', UTC_TIMESTAMP() - INTERVAL 5 HOUR, 0), "
                                "('whatsapp', 'W1', 'ancien-poste', UTC_TIMESTAMP() + INTERVAL 2 HOUR, 3);"));
    AdminConnection conn(name);
    UpgradeYearDatabase(conn.db());
    // Not stale for a claim's ten minutes; a time ahead of UTC (a zone east of it) is kept.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(bulk_id, ':', claimed_utc >= UTC_TIMESTAMP() - "
                                         "INTERVAL 1 MINUTE, ':', renewals) ORDER BY bulk_id) FROM send_claim")),
              QStringLiteral("B1:1:0,W1:1:3"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim WHERE claimed_utc < UTC_TIMESTAMP() - "
                                         "INTERVAL 600 SECOND")),
              QStringLiteral("0"));
    EXPECT_THROW(ExecSql(conn.db(), QStringLiteral("UPDATE send_claim SET claimed_at = NOW()")), DatabaseError);
    dropDatabase(name);
}

const QString kLock = QStringLiteral("CONCAT('parlo_schema_upgrade.', MD5(DATABASE()))");

// A run killed after it marked copies and before it recorded its file: the next run names
// them (nothing names a copy twice), and a failure half-way still tells what was applied.
TEST(SchemaUpgrade, CopiesMarkedByAStoppedRunAreNamedAndAFailureTellsWhatWasApplied)
{
    const QString old = dbName("stopped");
    createYearDatabase(old);
    runSql(old, QString::fromUtf8(kOldShape));
    runSql(old, QString::fromUtf8(kOldRows));
    // What 010 leaves behind when it is stopped after its marks: copies marked, file not
    // recorded. And a table 030 needs is missing, so that the run fails there.
    runSql(old, QStringLiteral("ALTER TABLE sms ADD COLUMN doublon INT NOT NULL DEFAULT 0;"
                               "UPDATE sms SET doublon = id WHERE id IN (2, 5, 6);"
                               "ALTER TABLE whatsapp_message ADD COLUMN doublon INT NOT NULL DEFAULT 0;"
                               "UPDATE whatsapp_message SET doublon = id WHERE id = 3;"
                               "RENAME TABLE parametres TO parametres_ailleurs;"));
    AdminConnection conn(old);
    try {
        UpgradeYearDatabase(conn.db());
        FAIL() << "the upgrade should fail at its last file";
    } catch (const SchemaUpgradeError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("030-numbers-to-fix-and-parameters.sql"))) << e.what();
        EXPECT_EQ(e.done().Applied, SchemaUpgradeNames().mid(0, 3));
        const QString text = SchemaUpgradeReportText(e.done(), true);
        EXPECT_TRUE(text.contains(QStringLiteral("Mise à jour appliquée : 010-messages-stored-once.sql\n")
                                  + QStringLiteral("Mise à jour appliquée : 011-names-unique.sql\n")
                                  + QStringLiteral("Mise à jour appliquée : 020-send-claims.sql\n")))
            << text.toStdString();
    }
    runSql(old, QStringLiteral("RENAME TABLE parametres_ailleurs TO parametres;"));
    const TSchemaUpgradeReport report = UpgradeYearDatabase(conn.db());
    EXPECT_EQ(report.Applied, SchemaUpgradeNames().mid(3));
    const QStringList expected{
        QStringLiteral("SMS n° 2 (campagne 1, élève M1, numéro 699000001, identifiant MESSAGE-ID-2)"),
        QStringLiteral("SMS n° 5 (campagne 3, contact 7, numéro 655000000, identifiant MESSAGE-ID-5)"),
        QStringLiteral("SMS n° 6 (campagne 1, élève M2, numéro 699000003, identifiant MESSAGE-ID-1)"),
        QStringLiteral("Message WhatsApp n° 3 (occasion occ-1, numéro 690000002, identifiant WA-MSG-2)"),
        QStringLiteral("Campagne n° 2 « rentrée2025 »"),
        QStringLiteral("Contact n° 2 « m.abena »"),
        QStringLiteral("Groupe n° 2 « bureau apee »"),
        QStringLiteral("Appartenance n° 2 (contact 1 au groupe 1)"),
    };
    EXPECT_EQ(report.Duplicates, expected);
    const TSchemaUpgradeReport again = UpgradeYearDatabase(conn.db());
    EXPECT_TRUE(again.Applied.isEmpty());
    EXPECT_TRUE(again.Duplicates.isEmpty());
    dropDatabase(old);
}

// Two upgrades of one database at once: the second waits for the first and then has
// nothing left to do; one that cannot wait long enough says so in French and changes
// nothing.
TEST(SchemaUpgrade, TwoRunsAtOnceApplyEachFileOnce)
{
    const QString old = dbName("twice");
    createYearDatabase(old);
    runSql(old, QString::fromUtf8(kOldShape));
    runSql(old, QString::fromUtf8(kOldRows));
    {
        AdminConnection holder(old, QStringLiteral("_holder"));
        AdminConnection conn(old);
        ASSERT_EQ(holder.scalar(QStringLiteral("SELECT GET_LOCK(") + kLock + QStringLiteral(", 0)")), QStringLiteral("1"));
        try {
            UpgradeYearDatabase(conn.db(), 1);
            FAIL() << "the upgrade should wait for the other one";
        } catch (const ParloError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Une autre mise à jour de la base %1 est en cours").arg(old)))
                << e.what();
        }
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM schema_upgrade")), QStringLiteral("0"));
        holder.scalar(QStringLiteral("SELECT RELEASE_LOCK(") + kLock + QStringLiteral(")"));
    }

    struct Outcome {
        TSchemaUpgradeReport report;
        QString failure;
    };
    Outcome outcomes[2];
    {
        std::vector<std::thread> runs;
        for (int i = 0; i < 2; ++i) {
            runs.emplace_back([&, i] {
                try {
                    AdminConnection conn(old, QStringLiteral("_run%1").arg(i));
                    outcomes[i].report = UpgradeYearDatabase(conn.db());
                } catch (const ParloError& e) {
                    outcomes[i].failure = e.message();
                }
            });
        }
        for (std::thread& t : runs)
            t.join();
    }
    EXPECT_EQ(outcomes[0].failure.toStdString(), "");
    EXPECT_EQ(outcomes[1].failure.toStdString(), "");
    QStringList applied = outcomes[0].report.Applied + outcomes[1].report.Applied;
    EXPECT_EQ(applied, SchemaUpgradeNames());
    EXPECT_EQ(outcomes[0].report.Duplicates.size() + outcomes[1].report.Duplicates.size(), 8);
    EXPECT_TRUE(outcomes[0].report.Applied.isEmpty() || outcomes[1].report.Applied.isEmpty());
    dropDatabase(old);
}

} // namespace
