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

using namespace parlo;
using namespace parlo::test;

namespace {

QString dbName(const char* tag) { return QStringLiteral("t_") + suiteName() + QLatin1Char('_') + QLatin1String(tag); }

// A connection of the administrator account to one database.
class AdminConnection {
public:
    explicit AdminConnection(const QString& database)
        : m_name(QStringLiteral("upgrade_test_") + database)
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
        return lines.join(QLatin1Char('\n'));
    }

private:
    QString m_name;
};

// The messaging tables as they were before: no unique keys, no key columns, a state code of
// 10 characters, no record of upgrades.
const char* const kOldShape = R"(
ALTER TABLE sms DROP KEY uq_sms_eleve, DROP KEY uq_sms_contact, DROP KEY uq_sms_message_id, DROP COLUMN doublon;
ALTER TABLE whatsapp_message DROP KEY uq_whatsapp_message_occasion, DROP KEY uq_whatsapp_message_external,
  DROP COLUMN cle_occasion, DROP COLUMN doublon, MODIFY msg_status VARCHAR(10) NOT NULL DEFAULT 'W';
ALTER TABLE sms_group DROP KEY uq_sms_group_intitule, DROP COLUMN intitule_cle, DROP COLUMN doublon, DROP COLUMN langue;
ALTER TABLE contact DROP KEY uq_contact_name, DROP COLUMN name_cle, DROP COLUMN doublon;
ALTER TABLE cgroup DROP KEY uq_cgroup_name, DROP COLUMN name_cle, DROP COLUMN doublon;
ALTER TABLE contactgroup DROP KEY uq_contactgroup, DROP COLUMN doublon;
DROP TABLE schema_upgrade, send_claim, sms_numero_a_corriger, utilisateur_langue;
DELETE FROM parametres WHERE nom IN ('PARLO_AGENT_MAY_SEND', 'PARLO_AGENT_LAST_RUN', 'PARLO_AGENT_INTERVAL',
  'PARLO_PHONE_COUNTRY_CODE');
)";

// What an older program let two workstations store: each key twice, beside rows that
// only look alike (an accented letter in another case, another recipient, brothers and
// sisters sharing one number for one occasion).
const char* const kOldRows = R"(
INSERT INTO sms_group (id, intitule, id_type_sms) VALUES (1, 'Rentrée 2025', 13), (2, 'rentrée2025', 13),
  (3, 'RENTRÉE 2025', 13);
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
    ASSERT_EQ(conn.scalar(counts), QStringLiteral("6,3,3,3,3,3"));

    const TSchemaUpgradeReport report = UpgradeYearDatabase(conn.db());
    EXPECT_EQ(report.Applied, SchemaUpgradeNames());
    EXPECT_EQ(report.Applied.size(), 5);
    // The parameters added since are there, with their defaults.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(nom, '=', valeur_text) ORDER BY nom) FROM parametres "
                                         "WHERE nom IN ('PARLO_AGENT_MAY_SEND', 'PARLO_PHONE_COUNTRY_CODE')")),
              QStringLiteral("PARLO_AGENT_MAY_SEND=0,PARLO_PHONE_COUNTRY_CODE=237"));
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
    EXPECT_EQ(conn.scalar(counts), QStringLiteral("6,3,3,3,3,3"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM whatsapp_message WHERE cle_occasion = 1")),
              QStringLiteral("1,3"));

    // The final shape is the fresh database's.
    EXPECT_EQ(conn.shape().toStdString(), freshConn.shape().toStdString());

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
    EXPECT_EQ(conn.scalar(counts), QStringLiteral("6,3,3,3,3,3"));

    // Files that ran before their record was written (a run stopped half-way) run again
    // without harm.
    ExecSql(conn.db(), QStringLiteral("DELETE FROM schema_upgrade"));
    const TSchemaUpgradeReport rerun = UpgradeYearDatabase(conn.db());
    EXPECT_EQ(rerun.Applied.size(), 5);
    EXPECT_TRUE(rerun.Duplicates.isEmpty());
    EXPECT_EQ(conn.shape(), before);

    dropDatabase(fresh);
    dropDatabase(old);
}

} // namespace
