// Storing generated SMS with TSMS::SaveAll against a year database of the private server.

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "data/statementcounter.h"
#include "sms/SMS.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QDateTime>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::DialogKind;

namespace {

class SaveAllTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("save"));
        year = inst->addYear(QStringLiteral("a"), true);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        inst->connect(dm, year);
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM sms_group;"
                           "UPDATE parametres SET valeur_text = '9' WHERE nom = 'PARLO_PHONE_NUMBER_LENGTH';"
                           "UPDATE parametres SET valeur_text = '1000' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK';"
                           "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES"
                           " (1, 'Rentrée', NULL, 13, 'Cher parent'), (2, 'Personnel', NULL, 110, 'Bonjour');"));
        type13 = std::make_shared<TTypeSMS>(13, QStringLiteral("Libre"), false, QString());
        campaign = std::make_shared<TSmsGroup>(1, QStringLiteral("Rentrée"), type13, QString(), QString());
        contacts = std::make_shared<TSmsGroup>(
            2, QStringLiteral("Personnel"), std::make_shared<TTypeSMS>(110, QStringLiteral("Contacts"), false, QString()),
            QString(), QString());
    }

    void sql(const QString& statement) { test::runSql(YearDatabaseName(year), statement); }
    QVariant scalar(const QString& query)
    {
        SqlQuery q(dm.YearSQLConnection(), query);
        q.exec();
        return q.next() ? q.value(0) : QVariant();
    }
    int count(const QString& table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    // Fixes the connection's clock (SET timestamp) and gives the value T of a gateway id
    // the given milliseconds after it.
    std::function<QString(int)> fixClock(const QSqlDatabase& db)
    {
        ExecSql(db, QStringLiteral("SET timestamp = 1767225600.123"));
        const QString format = QStringLiteral("yyyyMMddHHmmsszzz");
        const QString now = scalar(QStringLiteral("SELECT DATE_FORMAT(NOW(3), '%Y%m%d%H%i%s%f')")).toString().left(17);
        return [now, format](int milliseconds) {
            QDateTime t = QDateTime::fromString(now, format);
            t.setTimeSpec(Qt::UTC);
            return t.addMSecs(milliseconds).toString(format);
        };
    }

    std::shared_ptr<TSMS> student(const QString& matricule, const QString& phone, std::shared_ptr<TMessage> message,
                                  const QString& objet = QStringLiteral("Objet"))
    {
        return std::make_shared<TSMS>(nullptr, campaign, matricule, objet, QDateTime::currentDateTime(),
                                      std::move(message), QStringLiteral("KOLVAR"), phone);
    }
    std::shared_ptr<TSMS> student(int n, const QString& phone = QStringLiteral("699123456"))
    {
        return student(QStringLiteral("M%1").arg(n), phone,
                       std::make_shared<TMessage>(QStringLiteral("MSG-%1").arg(n), QStringLiteral("Texte %1").arg(n)));
    }
    static QString summary(int recorded, int previous, int invalid)
    {
        return QStringLiteral("Enregistrés: %1\r\nPrécédemment enregistrés: %2\r\nNuméros de télphone absents ou "
                              "incorrects : %3")
            .arg(recorded)
            .arg(previous)
            .arg(invalid)
            + (invalid > 0 ? QStringLiteral("\r\n\r\n") + TSMS::kNumbersToFixHint : QString());
    }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
    test::ScopedDialogs dialogs;
    std::shared_ptr<TTypeSMS> type13;
    std::shared_ptr<TSmsGroup> campaign;
    std::shared_ptr<TSmsGroup> contacts;
};

TEST_F(SaveAllTest, BulksOfTheConfiguredSizeWithRestartingSequences)
{
    TSMSList list;
    for (int i = 0; i < 2500; ++i)
        list.append(student(i));
    const TSMS::SaveSummary saved = TSMS::SaveAll(year, list);
    EXPECT_EQ(saved.recorded, 2500);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs->shown[0].text, summary(2500, 0, 0));

    // Per bulk, in insertion order: its size, first and last sequence number, and whether
    // every gateway id carries the bulk's own T.
    SqlQuery q(dm.YearSQLConnection(),
               QStringLiteral("SELECT COUNT(*), MIN(RIGHT(message_id, 4)), MAX(RIGHT(message_id, 4)),"
                              " SUM(SUBSTRING(message_id, 12, 17) = SUBSTRING(bulk_id, 9, 17)),"
                              " MIN(LENGTH(bulk_id)), MIN(LENGTH(message_id))"
                              " FROM sms GROUP BY bulk_id ORDER BY MIN(id)"));
    q.exec();
    const QList<QStringList> expected{{"1000", "0000", "0999"}, {"1000", "0000", "0999"}, {"500", "0000", "0499"}};
    QList<QStringList> bulks;
    while (q.next()) {
        bulks.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
        EXPECT_EQ(q.value(3).toInt(), q.value(0).toInt());
        EXPECT_EQ(q.value(4).toInt(), 28);
        EXPECT_EQ(q.value(5).toInt(), 33);
    }
    EXPECT_EQ(bulks, expected);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT message_id) FROM sms")).toInt(), 2500);
    // Sequence numbers follow the list order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT RIGHT(message_id, 4) FROM sms WHERE mat_eleve = 'M1001'")).toString(),
              QStringLiteral("0001"));
    // One insertion time, the waiting state, the type of the campaign, the message texts
    // not yet sent (database default).
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT local_sent_at) FROM sms")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'W' AND status_description ="
                                    " 'Message en attente de transmission au serveur' AND id_type_sms = 13"
                                    " AND sms_group_id = 1 AND `from` = 'KOLVAR' AND contact_id IS NULL"))
                  .toInt(),
              2500);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '0'")).toInt(), 2500);
    EXPECT_FALSE(dm.InTransaction());
}

TEST_F(SaveAllTest, InvalidNumbersPreviousSavesAndSharedMessages)
{
    auto shared = std::make_shared<TMessage>(QStringLiteral("MSG-S"), QStringLiteral("Réunion@ lundi"));
    const TSMSList first{
        student(QStringLiteral("A1"), QStringLiteral("  6 99 12 34 56 "), shared),
        student(QStringLiteral("A2"), QStringLiteral("677000111"), shared),
        student(QStringLiteral("A3"), QStringLiteral("69912345"), shared),      // 8 digits
        student(QStringLiteral("A4"), QStringLiteral("+237 699123456"), shared), // country code: national form
        student(QStringLiteral("A5"), QStringLiteral("+33 699123456"), shared),  // another country's code
    };
    TSMS::SaveAll(year, first);
    EXPECT_EQ(dialogs->last(), summary(3, 0, 2));
    EXPECT_EQ(count(QStringLiteral("messages")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT content FROM messages")).toString(), QStringLiteral("Réuniona lundi"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE msg_id = 'MSG-S'")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(mat_eleve, ':', `to`) ORDER BY mat_eleve) FROM sms")).toString(),
              QStringLiteral("A1:699123456,A2:677000111,A4:699123456"));

    // The same student and recipient again (new text, number typed with blanks): previous;
    // another recipient of the same student is new. A message whose SMS are all skipped is
    // not stored.
    const TSMSList second{
        student(QStringLiteral("A1"), QStringLiteral("699 12 34 56"),
                std::make_shared<TMessage>(QStringLiteral("MSG-T"), QStringLiteral("autre"))),
        student(QStringLiteral("A2"), QStringLiteral("677000222"),
                std::make_shared<TMessage>(QStringLiteral("MSG-U"), QStringLiteral("autre"))),
    };
    const TSMS::SaveSummary saved = TSMS::SaveAll(year, second);
    EXPECT_EQ(saved.previous, 1);
    EXPECT_EQ(dialogs->last(), summary(1, 1, 0));
    EXPECT_EQ(count(QStringLiteral("sms")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM messages")).toString(),
              QStringLiteral("MSG-S,MSG-U"));
}

// A contact SMS is recorded once per campaign, contact and recipient, like a student's.
TEST_F(SaveAllTest, ContactSmsAreRecordedOncePerContactAndRecipient)
{
    for (const char* id : {"C1", "C2"}) {
        auto message = std::make_shared<TMessage>(QString::fromLatin1(id), QStringLiteral("Bonjour"));
        TSMS::SaveAll(year, {std::make_shared<TSMS>(nullptr, contacts, 7, QString(), QDateTime::currentDateTime(),
                                                    message, QStringLiteral("KOLVAR"), QStringLiteral("655443322"))});
    }
    EXPECT_EQ(dialogs->last(), summary(0, 1, 0));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE contact_id = 7 AND mat_eleve IS NULL"
                                    " AND objet = '' AND id_type_sms = 110")).toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(id) FROM messages")).toString(), QStringLiteral("C1"));
}

// A second save of a class-sized batch finds every stored SMS, whatever its position in the
// list (positions of two digits and more are read back whole), and a list naming one key
// twice stores it once.
TEST_F(SaveAllTest, ASecondSaveOfALargeBatchRecordsNothing)
{
    constexpr int kCount = 1200;
    auto batch = [&](const QString& prefix) {
        TSMSList list;
        for (int i = 0; i < kCount; ++i)
            list.append(student(QStringLiteral("M%1").arg(i), QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0')),
                                std::make_shared<TMessage>(prefix + QString::number(i), QStringLiteral("Texte"))));
        return list;
    };
    EXPECT_EQ(TSMS::SaveAll(year, batch(QStringLiteral("A-"))).recorded, kCount);
    TSMSList again = batch(QStringLiteral("B-"));
    again.append(student(QStringLiteral("M5"), QStringLiteral("600000005"),
                         std::make_shared<TMessage>(QStringLiteral("B-extra"), QStringLiteral("Texte"))));
    const TSMS::SaveSummary second = TSMS::SaveAll(year, again);
    EXPECT_EQ(second.recorded, 0);
    EXPECT_EQ(second.previous, kCount + 1);
    EXPECT_EQ(count(QStringLiteral("sms")), kCount);
    EXPECT_EQ(count(QStringLiteral("messages")), kCount);

    // A new student among them is the only one recorded, in the same list twice.
    TSMSList third = batch(QStringLiteral("C-"));
    third.append(student(QStringLiteral("NEW"), QStringLiteral("677777777"),
                         std::make_shared<TMessage>(QStringLiteral("C-new"), QStringLiteral("Texte"))));
    third.append(student(QStringLiteral("NEW"), QStringLiteral("677777777"),
                         std::make_shared<TMessage>(QStringLiteral("C-new2"), QStringLiteral("Texte"))));
    const TSMS::SaveSummary saved = TSMS::SaveAll(year, third);
    EXPECT_EQ(saved.recorded, 1);
    EXPECT_EQ(saved.previous, kCount + 1);
    EXPECT_EQ(count(QStringLiteral("sms")), kCount + 1);
    EXPECT_EQ(count(QStringLiteral("messages")), kCount + 1);
}

// The unique keys refuse a second row for a key and a second gateway id, whoever writes.
TEST_F(SaveAllTest, TheDatabaseRefusesASecondRowForOneKey)
{
    TSMS::SaveAll(year, {student(1)});
    const QString messageId = scalar(QStringLiteral("SELECT message_id FROM sms")).toString();
    const QStringList refused{
        QStringLiteral("INSERT INTO sms (sms_group_id, mat_eleve, `to`, msg_id) VALUES (1, 'm1', '699123456', 'MSG-1')"),
        QStringLiteral("INSERT INTO sms (sms_group_id, contact_id, `to`) VALUES (2, 7, '6'), (2, 7, '6')"),
        QStringLiteral("INSERT INTO sms (sms_group_id, mat_eleve, `to`, message_id) VALUES (1, 'M2', '6', '") + messageId
            + QStringLiteral("')"),
    };
    for (const QString& statement : refused)
        EXPECT_THROW(ExecSql(dm.YearSQLConnection(), statement), DatabaseError) << statement.toStdString();
    EXPECT_EQ(count(QStringLiteral("sms")), 1);
}

// Another workstation stored a message under the same id in the same millisecond: the new
// message gets a fresh random part and both are kept.
TEST_F(SaveAllTest, AMessageIdAlreadyStoredElsewhereIsDrawnAgain)
{
    const QString id = QStringLiteral("20261214212629426-4011");
    TSMS::SaveAll(year, {student(QStringLiteral("W1"), QStringLiteral("699000001"),
                                 std::make_shared<TMessage>(id, QStringLiteral("Premier poste")))});
    auto shared = std::make_shared<TMessage>(id, QStringLiteral("Second poste"));
    TSMS::SaveAll(year, {student(QStringLiteral("W2"), QStringLiteral("699000002"), shared),
                         student(QStringLiteral("W3"), QStringLiteral("699000003"), shared),
                         student(4)});
    EXPECT_EQ(count(QStringLiteral("messages")), 3);
    EXPECT_EQ(count(QStringLiteral("sms")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT content FROM messages WHERE id = '") + id + QStringLiteral("'")).toString(),
              QStringLiteral("Premier poste"));
    const QString redrawn = shared->GetId();
    EXPECT_NE(redrawn, id);
    EXPECT_TRUE(redrawn.startsWith(id.left(18))) << redrawn.toStdString();
    EXPECT_EQ(redrawn.size(), id.size());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms s JOIN messages m ON m.id = s.msg_id "
                                    "WHERE m.content = 'Second poste' AND s.msg_id = '") + redrawn + QStringLiteral("'")).toInt(),
              2);
}

TEST_F(SaveAllTest, QuotesAndBackslashesAreStoredAsTyped)
{
    const QString objet = QStringLiteral("L'avis \\ n°1 \"x\"");
    const QString content = QStringLiteral("C'est l'heure \\' -- \\n ; DROP TABLE sms; '");
    TSMS::SaveAll(year, {student(QStringLiteral("Q'1\\"), QStringLiteral("699000000"),
                                 std::make_shared<TMessage>(QStringLiteral("MSG-Q"), content),
                                 QStringLiteral("  ") + objet + QStringLiteral(" "))});
    EXPECT_EQ(scalar(QStringLiteral("SELECT objet FROM sms")).toString(), objet);
    EXPECT_EQ(scalar(QStringLiteral("SELECT mat_eleve FROM sms")).toString(), QStringLiteral("Q'1\\"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT content FROM messages")).toString(), content);
}

TEST_F(SaveAllTest, AnErrorStoresNothingAndShowsNoSummary)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        TSMSList list;
    };
    // A subject too long for its column makes the sms insert fail after the messages
    // insert ran.
    TSMSList failing{student(1), student(2), student(3, QStringLiteral("699000003"))};
    failing.last()->SetObjet(QString(300, QLatin1Char('x')));
    const Case cases[] = {
        {"phone length", [&] { sql(QStringLiteral("UPDATE parametres SET valeur_text = 'neuf' WHERE nom = 'PARLO_PHONE_NUMBER_LENGTH'")); },
         {student(1)}},
        {"bulk size", [&] { sql(QStringLiteral("UPDATE parametres SET valeur_text = 'x' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK'")); },
         {student(1)}},
        {"failing statement", [] {}, failing},
    };
    for (const Case& c : cases) {
        SetUp();
        dialogs->clear();
        c.arrange();
        EXPECT_THROW(TSMS::SaveAll(year, c.list), ParloError) << c.what;
        EXPECT_EQ(count(QStringLiteral("messages")), 0) << c.what;
        EXPECT_EQ(count(QStringLiteral("sms")), 0) << c.what;
        EXPECT_TRUE(dialogs->shown.isEmpty()) << c.what;
        EXPECT_FALSE(dm.InTransaction()) << c.what;
    }
}

TEST_F(SaveAllTest, NothingToRecordStillShowsTheSummary)
{
    TSMS::SaveAll(year, {student(1, QStringLiteral("123"))});
    EXPECT_EQ(dialogs->last(), summary(0, 0, 1));
    TSMS::SaveAll(year, {});
    EXPECT_EQ(dialogs->last(), summary(0, 0, 0));
    EXPECT_EQ(count(QStringLiteral("messages")), 0);
}

// Two rows of one key that an older database held, kept by the upgrade as a legacy copy
// (doublon = its id): the campaign stays usable and the key counts as recorded.
TEST_F(SaveAllTest, ALegacyCopyInTheCampaignDoesNotStopIt)
{
    sql(QStringLiteral("INSERT INTO messages (id, content) VALUES ('X', 'x');"
                       "INSERT INTO sms (id, sms_group_id, mat_eleve, `to`, msg_id, doublon) VALUES"
                       " (1, 1, 'M1', '699123456', 'X', 0), (2, 1, 'M1', '699123456', 'X', 2);"));
    const TSMS::SaveSummary saved = TSMS::SaveAll(year, {student(2), student(1)});
    EXPECT_EQ(saved.recorded, 1);
    EXPECT_EQ(saved.previous, 1);
    EXPECT_EQ(count(QStringLiteral("sms")), 3);
}

// Storing costs the same few statements for a class as for a handful of SMS, whatever
// the number of bulks (here one against twelve): the parameters; the server's limits, the
// campaigns already used and the first bulk's T in one read; the call that stores the
// batch in one transaction.
TEST_F(SaveAllTest, StatementsDoNotGrowWithTheBatch)
{
    sql(QStringLiteral("UPDATE parametres SET valeur_text = '100' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK';"
                       "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES"
                       " (3, 'Classe', NULL, 13, 'Cher parent');"));
    // The session's isolation level is set by the first transaction of the connection.
    {
        TransactionGuard first(dm);
    }
    auto statements = [&](int first, int count) {
        TSMSList list;
        for (int i = first; i < first + count; ++i)
            list.append(student(i, QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0'))));
        const quint64 before = ExecutedStatements();
        EXPECT_EQ(TSMS::SaveAll(year, list).recorded, count);
        return ExecutedStatements() - before;
    };
    const quint64 few = statements(0, 40);
    campaign = std::make_shared<TSmsGroup>(3, QStringLiteral("Classe"), type13, QString(), QString());
    const quint64 many = statements(1000, 1200);
    EXPECT_EQ(many, few);
    EXPECT_LE(many, 3u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT bulk_id) FROM sms WHERE sms_group_id = 3")).toInt(), 12);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT SUBSTRING(message_id, 12, 17)) FROM sms")).toInt(), 13);
}

// The milliseconds already used in gateway ids (another workstation saving at the same
// time) are passed over: the bulks take the next free ones, one each, in order.
TEST_F(SaveAllTest, BulksPassOverMillisecondsAlreadyUsed)
{
    sql(QStringLiteral("UPDATE parametres SET valeur_text = '1' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK';"
                       "INSERT INTO messages (id, content) VALUES ('X', 'x');"));
    const QSqlDatabase db = dm.YearSQLConnection();
    const auto later = fixClock(db);
    constexpr int kUsed = 40;
    for (int k = 0; k <= kUsed; ++k)
        ExecSql(db, QStringLiteral("INSERT INTO sms (sms_group_id, mat_eleve, `to`, msg_id, message_id) "
                                   "VALUES (1, :m, '600000000', 'X', :id)"),
                {{QStringLiteral(":m"), QStringLiteral("B%1").arg(k)},
                 {QStringLiteral(":id"), QStringLiteral("MESSAGE-ID-") + later(k) + QStringLiteral("-0000")}});
    EXPECT_EQ(TSMS::SaveAll(year, {student(1), student(2), student(3)}).recorded, 3);
    SqlQuery q(db, QStringLiteral("SELECT SUBSTRING(message_id, 12, 17) FROM sms WHERE mat_eleve LIKE 'M%' ORDER BY id"));
    q.exec();
    QStringList stamps;
    while (q.next())
        stamps.append(q.value(0).toString());
    EXPECT_EQ(stamps, QStringList({later(kUsed + 1), later(kUsed + 2), later(kUsed + 3)}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT bulk_id) FROM sms WHERE mat_eleve LIKE 'M%'")).toInt(), 3);
    ExecSql(db, QStringLiteral("SET timestamp = DEFAULT"));
}

// Gateway ids taken by another workstation between the save's look at the table and its
// insert (the server's clock fixed, so that both use the same milliseconds): the unique
// key keeps the other's rows, the save runs again with other values of T and stores its
// whole class under gateway ids and bulk ids of its own.
TEST_F(SaveAllTest, GatewayIdsTakenMeanwhileMakeTheSaveRunAgain)
{
    constexpr int kCount = 1200;
    sql(QStringLiteral("UPDATE parametres SET valeur_text = '100' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK';"
                       "INSERT INTO messages (id, content) VALUES ('X', 'x');"));
    const QSqlDatabase db = dm.YearSQLConnection();
    const auto later = fixClock(db);
    // The first SMS of the sixth bulk and an SMS within the first, as the other
    // workstation stores them once this save has chosen its values of T.
    const QStringList taken{QStringLiteral("MESSAGE-ID-") + later(5) + QStringLiteral("-0000"),
                            QStringLiteral("MESSAGE-ID-") + later(0) + QStringLiteral("-0037")};
    int storing = 0;
    const TaskProgress progress = [&](const TaskStep& step) {
        if (step.Text.startsWith(QStringLiteral("Enregistrement")) && ++storing == 1)
            for (int k = 0; k < taken.size(); ++k)
                test::runSql(YearDatabaseName(year),
                             QStringLiteral("INSERT INTO sms (sms_group_id, mat_eleve, `to`, msg_id, bulk_id, message_id) "
                                            "VALUES (2, 'AUTRE%1', '600000000', 'X', 'BULK-ID-AUTRE', '%2')")
                                 .arg(k)
                                 .arg(taken[k]));
        return true;
    };
    TSMSList list;
    for (int i = 0; i < kCount; ++i)
        list.append(student(i, QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0'))));
    const TSMS::SaveSummary saved = TSMS::SaveAll(year, list, -1, progress);
    ExecSql(db, QStringLiteral("SET timestamp = DEFAULT"));
    EXPECT_EQ(storing, 2);
    EXPECT_EQ(saved.recorded, kCount);
    EXPECT_EQ(saved.previous, 0);
    EXPECT_EQ(count(QStringLiteral("sms")), kCount + 2);
    EXPECT_EQ(count(QStringLiteral("messages")), kCount + 1);
    for (const QString& id : taken)
        EXPECT_EQ(scalar(QStringLiteral("SELECT mat_eleve FROM sms WHERE message_id = '") + id + QStringLiteral("'"))
                      .toString()
                      .left(5),
                  QStringLiteral("AUTRE"));
    // Twelve bulks of a hundred, each under its own T (none of the other's), its gateway
    // ids numbered from 0000.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT message_id) FROM sms WHERE mat_eleve LIKE 'M%'")).toInt(),
              kCount);
    SqlQuery q(db, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT SUBSTRING(message_id, 12, 17)), "
                                  "MIN(SUBSTRING(bulk_id, 9, 17) = SUBSTRING(message_id, 12, 17)), "
                                  "MIN(RIGHT(message_id, 4)), MAX(RIGHT(message_id, 4)), MIN(SUBSTRING(message_id, 12, 17)) "
                                  "FROM sms WHERE mat_eleve LIKE 'M%' GROUP BY bulk_id"));
    q.exec();
    int bulks = 0;
    QSet<QString> stamps;
    while (q.next()) {
        ++bulks;
        EXPECT_EQ(q.value(0).toInt(), 100);
        EXPECT_EQ(q.value(1).toInt(), 1);
        EXPECT_EQ(q.value(2).toInt(), 1);
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("0000"));
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("0099"));
        stamps.insert(q.value(5).toString());
    }
    EXPECT_EQ(bulks, 12);
    EXPECT_FALSE(stamps.contains(later(0)));
    EXPECT_FALSE(stamps.contains(later(5)));
    EXPECT_FALSE(dm.InTransaction());
}

// Far more placeholders than one statement may carry.
TEST_F(SaveAllTest, AHundredThousandSmsInOneSave)
{
    TSMSList list;
    list.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        list.append(student(i, QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0'))));
    EXPECT_EQ(TSMS::SaveAll(year, list).recorded, 100000);
    EXPECT_EQ(count(QStringLiteral("sms")), 100000);
    EXPECT_EQ(count(QStringLiteral("messages")), 100000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT bulk_id) FROM sms")).toInt(), 100);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT message_id) FROM sms")).toInt(), 100000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT local_sent_at) FROM sms")).toInt(), 1);
    // Rows keep the list order.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms a JOIN sms b ON b.id = a.id + 1"
                                    " WHERE CAST(SUBSTRING(b.mat_eleve, 2) AS UNSIGNED) <>"
                                    " CAST(SUBSTRING(a.mat_eleve, 2) AS UNSIGNED) + 1")).toInt(),
              0);
}

// Texts whose UTF-8 form (three bytes a character) is larger than one network packet.
TEST_F(SaveAllTest, TextsLargerThanOnePacket)
{
    const QString longText(2000, QChar(0x20AC));
    TSMSList list;
    for (int i = 0; i < 3000; ++i) {
        auto sms = student(i, QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0')));
        sms->GetTheMessage()->SetContent(longText);
        list.append(sms);
    }
    EXPECT_EQ(TSMS::SaveAll(year, list).recorded, 3000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(LENGTH(content)) FROM messages")).toLongLong(), 3000LL * 6000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE content = '%1'").arg(longText)).toInt(), 3000);
}

} // namespace

namespace {

// Every column of the stored SMS that does not depend on the moment of the save, with its
// text, one line per SMS in the batch's order; and the numbers to fix.
QStringList storedRows(const QSqlDatabase& db, int campaign)
{
    QStringList rows;
    SqlQuery q(db, QStringLiteral("SELECT CONCAT_WS('|', IFNULL(s.id_type_sms, '-'), IFNULL(s.mat_eleve, '-'), "
                                  "IFNULL(s.contact_id, '-'), IFNULL(s.objet, '-'), s.`from`, s.`to`, s.status_name, "
                                  "s.status_description, HEX(m.content), LENGTH(s.bulk_id), RIGHT(s.message_id, 5)) "
                                  "FROM sms s JOIN messages m ON m.id = s.msg_id WHERE s.sms_group_id = :g ORDER BY s.id"));
    q.bind(QStringLiteral(":g"), campaign).exec();
    while (q.next())
        rows.append(q.value(0).toString());
    SqlQuery f(db, QStringLiteral("SELECT CONCAT_WS('|', mat_eleve, contact_id, numero, motif) FROM sms_numero_a_corriger "
                                  "WHERE sms_group_id = :g ORDER BY id"));
    f.bind(QStringLiteral(":g"), campaign).exec();
    while (f.next())
        rows.append(f.value(0).toString());
    return rows;
}

} // namespace

// A batch is stored in one call of the year database's routine, statement by statement
// when a test runs between the statements, and statement by statement on a year database
// without the routine: the same rows every way (texts with quotes, backslashes, line
// breaks and four-byte characters; students and contacts; numbers to fix), the one call in
// the fewest statements.
TEST_F(SaveAllTest, OneCallStoresWhatTheStatementsStore)
{
    const QString bare = inst->addYear(QStringLiteral("sans"), false);
    test::runSql(YearDatabaseName(bare), QStringLiteral("DROP PROCEDURE parlo_store_sms;"
                                                         "UPDATE parametres SET valeur_text = '9' WHERE nom = 'PARLO_PHONE_NUMBER_LENGTH';"));
    auto batch = [&](int group, const QString& tag) {
        const auto students = std::make_shared<TSmsGroup>(group, QStringLiteral("Classe"), type13, QString(), QString());
        const auto staff = std::make_shared<TSmsGroup>(group + 1, QStringLiteral("Bureau"), nullptr, QString(), QString());
        const QStringList texts{QStringLiteral("L'élève \"Zoé\" a 2\\3 absences\r\nMerci 😀"), QStringLiteral("  x  "),
                                QStringLiteral("Tab\there")};
        TSMSList list;
        for (int i = 0; i < texts.size(); ++i)
            list.append(std::make_shared<TSMS>(nullptr, students, QStringLiteral("M%1").arg(i), QStringLiteral(" Objet "),
                                               QDateTime::currentDateTime(),
                                               std::make_shared<TMessage>(tag + QString::number(i), texts[i]),
                                               QStringLiteral("KOLVAR"), QStringLiteral("69912345%1").arg(i)));
        list.append(std::make_shared<TSMS>(nullptr, staff, 7, QString(), QDateTime::currentDateTime(),
                                           std::make_shared<TMessage>(tag + QStringLiteral("c"), texts[0]),
                                           QStringLiteral("KOLVAR"), QStringLiteral("655 000 001")));
        list.append(std::make_shared<TSMS>(nullptr, students, QStringLiteral("M9"), QString(), QDateTime::currentDateTime(),
                                           std::make_shared<TMessage>(tag + QStringLiteral("f"), QStringLiteral("x")),
                                           QStringLiteral("KOLVAR"), QStringLiteral("12")));
        return list;
    };
    struct Way {
        const char* name;
        QString year;
        int group;
        bool hook;
    };
    const Way ways[] = {{"one call", year, 10, false}, {"statements", year, 20, true}, {"no routine", bare, 10, false}};
    std::vector<QStringList> stored;
    std::vector<quint64> statements;
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        inst->connect(dm, w.year);
        test::runSql(YearDatabaseName(w.year),
                     QStringLiteral("INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) VALUES (%1, 'C%1', 13, ''), "
                                    "(%2, 'C%2', 110, '')")
                         .arg(w.group)
                         .arg(w.group + 1));
        if (w.hook)
            TSMS::SetSaveAllHookForTests([] {});
        const quint64 before = ExecutedStatements();
        const TSMS::SaveSummary saved = TSMS::SaveAll(w.year, batch(w.group, QString::fromLatin1(w.name)));
        statements.push_back(ExecutedStatements() - before);
        TSMS::SetSaveAllHookForTests({});
        EXPECT_EQ(saved.recorded, 4);
        EXPECT_EQ(saved.invalid, 1);
        stored.push_back(storedRows(dm.YearSQLConnection(), w.group) + storedRows(dm.YearSQLConnection(), w.group + 1));
    }
    ASSERT_EQ(stored[0].size(), 5);
    EXPECT_EQ(stored[0], stored[1]);
    EXPECT_EQ(stored[0], stored[2]);
    EXPECT_LE(statements[0], 3u);
    EXPECT_GT(statements[1], statements[0]);
    // The year without the routine is not asked again: its next saves go statement by
    // statement at once.
    EXPECT_EQ(statements[2], statements[1] + 1);
    inst->connect(dm, year);
}

// A campaign deleted after the batch was built: nothing of the batch is stored, whichever
// way it is stored, the user reads why, and the numbers to fix are kept.
TEST_F(SaveAllTest, ACampaignDeletedMeanwhileStoresNothingButTheNumbersToFix)
{
    for (const bool statements : {false, true}) {
        SCOPED_TRACE(statements ? "statements" : "one call");
        SetUp();
        const auto gone = std::make_shared<TSmsGroup>(30, QStringLiteral("Partie"), type13, QString(), QString());
        TSMSList list{student(1), std::make_shared<TSMS>(nullptr, gone, QStringLiteral("M2"), QString(),
                                                         QDateTime::currentDateTime(),
                                                         std::make_shared<TMessage>(QStringLiteral("MSG-2"), QStringLiteral("y")),
                                                         QStringLiteral("KOLVAR"), QStringLiteral("699000002")),
                      student(QStringLiteral("M3"), QStringLiteral("12"),
                              std::make_shared<TMessage>(QStringLiteral("MSG-3"), QStringLiteral("z")))};
        sql(QStringLiteral("DELETE FROM sms_numero_a_corriger;"));
        if (statements)
            TSMS::SetSaveAllHookForTests([] {});
        try {
            TSMS::SaveAll(year, list);
            ADD_FAILURE() << "stored with a campaign deleted";
        } catch (const ParloError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("La campagne de ces SMS a été supprimée entre-temps : aucun SMS n'a été enregistré."));
        }
        TSMS::SetSaveAllHookForTests({});
        dm.RollbackTransaction();
        EXPECT_EQ(count(QStringLiteral("messages")), 0);
        EXPECT_EQ(count(QStringLiteral("sms")), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(mat_eleve) FROM sms_numero_a_corriger")).toString(),
                  QStringLiteral("M3"));
    }
}
