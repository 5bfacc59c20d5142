// Two workstations of one school working at the same time: two processes of the
// workstation driver store, send and poll SMS against the same private server (as the
// school's account) and one gateway simulator. Nothing may be lost, nothing posted twice,
// no deadlock or other failure reported, and every state the gateway gave is stored.

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "support/installation.h"
#include "support/testenv.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QFile>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>

using namespace parlo;

namespace {

constexpr int kSmsPerRound = 250;
constexpr int kRounds = 3;
constexpr int kWorkstations = 2;

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

class Workstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst = std::make_unique<test::Installation>(QStringLiteral("two"));
        year = inst->addYear(QStringLiteral("a"), true);
        gatewaysim::SimOptions options;
        options.smsBalance = 10'000'000;
        sim = std::make_unique<gatewaysim::GatewaySimulator>(options);
        ASSERT_TRUE(sim->start());
        // Bulks of 100: each round of a workstation makes three of them, so sends and
        // polls of the two workstations meet on many bulks.
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("UPDATE parametres SET valeur_text = '100' WHERE nom = 'PARLO_MAX_MESSAGES_PER_BULK';"));
        const Finished prepared = finish(start({QStringLiteral("setup"), QStringLiteral("--gateway"),
                                                sim->baseUrl().toString()}));
        ASSERT_EQ(prepared.exitCode, 0) << prepared.err.toStdString();
    }
    void TearDown() override
    {
        if (sim)
            sim->stop();
    }

    std::unique_ptr<QProcess> start(QStringList args)
    {
        const test::DbServer& s = test::server();
        args << QStringLiteral("--host") << s.host << QStringLiteral("--port") << QString::number(s.port)
             << QStringLiteral("--user") << s.user << QStringLiteral("--password") << s.password
             << QStringLiteral("--central") << inst->central << QStringLiteral("--year") << year;
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(PARLO_WORKSTATION_DRIVER), args);
        EXPECT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        return p;
    }
    static Finished finish(std::unique_ptr<QProcess> p)
    {
        p->waitForFinished(300'000);
        Finished f;
        f.exitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        f.out = QString::fromUtf8(p->readAllStandardOutput());
        f.err = QString::fromUtf8(p->readAllStandardError());
        return f;
    }

    // Two workstations at once on the same rows: the first (given --pause) is held just
    // before its commit, Between runs, the second starts, and the first is let go once the
    // second waits for it: on a row of the first's transaction, or on a lock the first
    // holds (an insert of rows read from its values, as the year database's routine stores
    // a batch, waits "Sending data"). Their outcomes are left in A and B.
    void race(const QStringList& First, const QStringList& Second, const std::function<void()>& Between, Finished& A,
              Finished& B)
    {
        QTemporaryDir dir;
        const QString pause = dir.filePath(QStringLiteral("go"));
        auto first = start(First + QStringList{QStringLiteral("--pause"), pause});
        while (!QFile::exists(pause + QStringLiteral(".paused")) && first->state() == QProcess::Running)
            first->waitForFinished(50);
        ASSERT_TRUE(QFile::exists(pause + QStringLiteral(".paused"))) << first->readAllStandardError().toStdString();
        if (Between)
            Between();
        auto second = start(Second);
        inst->connect(dm, year);
        auto waiting = [&] {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                                         "AND USER = SUBSTRING_INDEX(CURRENT_USER(), '@', 1) AND COMMAND <> 'Sleep' AND "
                                         "(STATE IN ('User lock', 'Update', 'update') OR "
                                         "(STATE = 'Sending data' AND INFO LIKE 'INSERT%'))"))
                       .toInt()
                > 0;
        };
        while (!waiting() && second->state() == QProcess::Running)
            second->waitForFinished(50);
        QFile(pause).open(QIODevice::WriteOnly);
        A = finish(std::move(first));
        B = finish(std::move(second));
    }

    QString scalar(const QString& sql)
    {
        SqlQuery q(dm.YearSQLConnection(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }

    std::unique_ptr<test::Installation> inst;
    QString year;
    std::unique_ptr<gatewaysim::GatewaySimulator> sim;
    TMainDataModule dm;
};

TEST_F(Workstations, TwoStoringSendingAndPollingAtOnceLoseNothingAndPostNothingTwice)
{
    std::vector<std::unique_ptr<QProcess>> running;
    for (int tag = 1; tag <= kWorkstations; ++tag)
        running.push_back(start({QStringLiteral("run"), QStringLiteral("--tag"), QString::number(tag),
                                 QStringLiteral("--sms"), QString::number(kSmsPerRound), QStringLiteral("--rounds"),
                                 QString::number(kRounds), QStringLiteral("--finish")}));
    for (auto& p : running) {
        const Finished f = finish(std::move(p));
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        EXPECT_TRUE(f.err.isEmpty()) << f.err.toStdString();
        EXPECT_TRUE(f.out.contains(QStringLiteral("bulks_waiting=0"))) << f.out.toStdString();
    }

    inst->connect(dm, year);
    const int total = kWorkstations * kRounds * kSmsPerRound;
    // Every SMS of both stored once, with ids of its own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms")).toInt(), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT mat_eleve, `to`) FROM sms")).toInt(), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT message_id) FROM sms")).toInt(), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), total);
    const int bulks = scalar(QStringLiteral("SELECT COUNT(DISTINCT bulk_id) FROM sms")).toInt();
    // Bulks of at most 100 SMS, each round of a workstation its own.
    EXPECT_EQ(bulks, kWorkstations * kRounds * ((kSmsPerRound + 99) / 100));

    // Every bulk posted once, and accepted: no duplicate refusal, nothing refused.
    QHash<int, int> statuses;
    QSet<QString> postedBulks;
    int posts = 0;
    for (const gatewaysim::LoggedRequest& r : sim->requestLog()) {
        if (r.method != QLatin1String("POST") || !r.path.endsWith(QLatin1String("/send")))
            continue;
        ++posts;
        ++statuses[r.status];
    }
    EXPECT_EQ(posts, bulks);
    EXPECT_EQ(statuses.value(200), bulks);
    EXPECT_EQ(statuses.value(409), 0);

    // Each message received once, and its final state stored.
    const QJsonObject state = sim->state();
    QHash<QString, QString> received;
    int messages = 0;
    for (const QJsonValue& bulk : state.value(QStringLiteral("smsBulks")).toArray()) {
        postedBulks.insert(bulk.toObject().value(QStringLiteral("bulkCode")).toString());
        for (const QJsonValue& m : bulk.toObject().value(QStringLiteral("messages")).toArray()) {
            ++messages;
            received.insert(m.toObject().value(QStringLiteral("textID")).toString(),
                            m.toObject().value(QStringLiteral("status")).toString());
        }
    }
    EXPECT_EQ(postedBulks.size(), bulks);
    EXPECT_EQ(messages, total);
    EXPECT_EQ(received.size(), total);
    SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT message_id, status_name FROM sms"));
    q.exec();
    int matching = 0;
    while (q.next())
        matching += received.value(q.value(0).toString()) == q.value(1).toString() ? 1 : 0;
    EXPECT_EQ(matching, total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'R'")).toInt(), total);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages WHERE sent = '1'")).toInt(), total);
}

// Two workstations storing the same batch at once, the first one stopped between the
// writing of its rows and its commit while the second stores: each SMS is stored once,
// the second counts the first's as previously recorded, and the campaign is usable after.
TEST_F(Workstations, TwoSavingTheSameBatchAtOnceStoreEachSmsOnce)
{
    constexpr int kBatch = 1000;
    Finished a;
    Finished b;
    ASSERT_NO_FATAL_FAILURE(race({QStringLiteral("store"), QStringLiteral("--tag"), QStringLiteral("1"),
                                  QStringLiteral("--sms"), QString::number(kBatch)},
                                 {QStringLiteral("store"), QStringLiteral("--tag"), QStringLiteral("2"),
                                  QStringLiteral("--sms"), QString::number(kBatch)},
                                 {}, a, b));
    EXPECT_EQ(a.exitCode, 0) << a.err.toStdString();
    EXPECT_EQ(b.exitCode, 0) << b.err.toStdString();
    EXPECT_TRUE(a.out.contains(QStringLiteral("[stored] recorded=%1 previous=0").arg(kBatch))) << a.out.toStdString();
    EXPECT_TRUE(b.out.contains(QStringLiteral("[stored] recorded=0 previous=%1").arg(kBatch))) << b.out.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms")).toInt(), kBatch);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), kBatch);

    // The campaign is usable: the same batch once more records nothing.
    const Finished c = finish(start({QStringLiteral("store"), QStringLiteral("--tag"), QStringLiteral("3"),
                                     QStringLiteral("--sms"), QString::number(kBatch)}));
    EXPECT_EQ(c.exitCode, 0) << c.err.toStdString();
    EXPECT_TRUE(c.out.contains(QStringLiteral("[stored] recorded=0 previous=%1").arg(kBatch))) << c.out.toStdString();
}

// "Renvoyer aux échecs" pressed on two workstations at once for the 1,000 failed SMS of
// a class: the first stops before its commit while the second meets its rows; each failed
// SMS gets one second chance, to the number the school's records held (half of them
// corrected, half unchanged), and the failed rows stay as they were. The corrected numbers
// are corrected once more while the first waits: the second sends to other numbers, which
// no other key tells apart, and the failed row's own key alone keeps it out.
TEST_F(Workstations, TwoResendingTheSameFailedSmsAtOnceResendEachOnce)
{
    constexpr int kFailed = 1000;
    QStringList personnes, sms, messages;
    for (int i = 0; i < kFailed; ++i) {
        const QString mat = QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString old = QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0'));
        // Even students had their number corrected since.
        const QString now = i % 2 == 0 ? QStringLiteral("67%1").arg(i, 7, 10, QLatin1Char('0')) : old;
        personnes.append(QStringLiteral("('%1', 'Nom %2', '%3')").arg(mat).arg(i).arg(now));
        messages.append(QStringLiteral("('T%1', 'Texte de %2')").arg(i).arg(i));
        sms.append(QStringLiteral("(13, 1, '%1', 'Objet', NOW(), '%2', 'BULK-OLD-%3', 'MESSAGE-ID-OLD-%4', 'T%4', '%5', 'Refus')")
                       .arg(mat, old)
                       .arg(i / 100)
                       .arg(i)
                       .arg(i % 3 == 0 ? QStringLiteral("Ex") : QStringLiteral("E")));
    }
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO personne (mat, nom, tel) VALUES ") + personnes.join(QLatin1Char(','))
                     + QStringLiteral("; INSERT INTO messages (id, content, sent) VALUES ")
                     + messages.join(QLatin1Char(',')).replace(QStringLiteral("')"), QStringLiteral("', '1')"))
                     + QStringLiteral("; INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, objet, local_sent_at, `to`, "
                                      "bulk_id, message_id, msg_id, status_name, status_description) VALUES ")
                     + sms.join(QLatin1Char(',')) + QLatin1Char(';'));

    Finished a;
    Finished b;
    // While the first waits, the numbers are corrected a second time.
    ASSERT_NO_FATAL_FAILURE(race({QStringLiteral("resend")}, {QStringLiteral("resend")}, [&] {
        test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE personne SET tel = CONCAT('68', SUBSTRING(tel, 3)) "
                                                            "WHERE mat LIKE 'R%' AND tel LIKE '67%'"));
    }, a, b));
    EXPECT_EQ(a.exitCode, 0) << a.err.toStdString();
    EXPECT_EQ(b.exitCode, 0) << b.err.toStdString();
    // Both asked the same confirmation; the first stored every SMS, the second none.
    const QString asked = QStringLiteral("%1 SMS en échec seront renvoyés (%1 unité(s) SMS)").arg(kFailed);
    EXPECT_TRUE(a.out.contains(asked)) << a.out.toStdString();
    EXPECT_TRUE(b.out.contains(asked)) << b.out.toStdString();
    EXPECT_TRUE(a.out.contains(QStringLiteral("Enregistrés: %1 | Précédemment enregistrés: 0").arg(kFailed)))
        << a.out.toStdString();
    EXPECT_TRUE(b.out.contains(QStringLiteral("Enregistrés: 0 | Précédemment enregistrés: %1").arg(kFailed)))
        << b.out.toStdString();

    // One new SMS per failed one, waiting, with its text, to the number the first read.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE renvoi_de IS NOT NULL")).toInt(), kFailed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT renvoi_de) FROM sms")).toInt(), kFailed);
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM sms r JOIN sms f ON f.id = r.renvoi_de JOIN messages rm ON rm.id = r.msg_id "
                         "JOIN messages fm ON fm.id = f.msg_id WHERE "
                         "r.status_name = 'W' AND rm.sent = '0' AND rm.content = fm.content AND "
                         "r.sms_group_id = f.sms_group_id AND r.objet = f.objet AND r.mat_eleve = f.mat_eleve AND "
                         "r.cle_renvoi = IF(r.`to` = f.`to`, f.id, 0) AND "
                         "(r.`to` = f.`to` OR r.`to` = CONCAT('67', SUBSTRING(f.`to`, 3)))"))
                  .toInt(),
              kFailed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE renvoi_de IS NOT NULL AND cle_renvoi = 0")).toInt(),
              kFailed / 2);
    // The failed rows are as they were.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE renvoi_de IS NULL AND status_name IN ('E', 'Ex') "
                                    "AND status_description = 'Refus' AND message_id LIKE 'MESSAGE-ID-OLD-%'"))
                  .toInt(),
              kFailed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), 2 * kFailed);

    // Pressed again: nothing more, whatever the workstation.
    const Finished c = finish(start({QStringLiteral("resend")}));
    EXPECT_EQ(c.exitCode, 0) << c.err.toStdString();
    EXPECT_TRUE(c.out.contains(QStringLiteral("déjà été renvoyés une fois"))) << c.out.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms")).toInt(), 2 * kFailed);
}

// The WhatsApp status list's "Renvoyer aux echecs" on two workstations at once for 1,000
// failed messages: the first stops before its commit while the second meets its rows;
// each failed message gets one new message, sent once.
TEST_F(Workstations, TwoResendingTheSameFailedWhatsAppMessagesAtOnceResendEachOnce)
{
    constexpr int kFailed = 1000;
    QStringList personnes, rows;
    for (int i = 0; i < kFailed; ++i) {
        const QString mat = QStringLiteral("W%1").arg(i, 4, 10, QLatin1Char('0'));
        personnes.append(QStringLiteral("('%1', 'Nom %2', '67%3')").arg(mat).arg(i).arg(i, 7, 10, QLatin1Char('0')));
        rows.append(QStringLiteral("('%1', '6%2', 'tovia_student_absent', '[\"Nom %3\",\"12/03/2025\",\"Lycee\"]', "
                                   "'absence-2025-03-12', 'WA-BULK-OLD', 'WA-MSG-OLD-%3', 'E', 1, NOW())")
                        .arg(mat)
                        .arg(i, 8, 10, QLatin1Char('0'))
                        .arg(i));
    }
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO personne (mat, nom, tel) VALUES ") + personnes.join(QLatin1Char(','))
                     + QStringLiteral("; INSERT INTO whatsapp_message (mat_eleve, `to`, template_name, template_params, "
                                      "occasion_ref, bulk_id, external_msg_id, msg_status, cle_occasion, created_at) VALUES ")
                     + rows.join(QLatin1Char(',')) + QLatin1Char(';'));
    Finished a;
    Finished b;
    ASSERT_NO_FATAL_FAILURE(race({QStringLiteral("wa-resend")}, {QStringLiteral("wa-resend")}, {}, a, b));
    EXPECT_EQ(a.exitCode, 0) << a.err.toStdString();
    EXPECT_EQ(b.exitCode, 0) << b.err.toStdString();
    EXPECT_TRUE(a.out.contains(QStringLiteral("[wa-resent] stored=%1").arg(kFailed))) << a.out.toStdString();
    EXPECT_TRUE(b.out.contains(QStringLiteral("[wa-resent] stored=0"))) << b.out.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE renvoi_de IS NOT NULL")).toInt(), kFailed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT renvoi_de) FROM whatsapp_message")).toInt(), kFailed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message r JOIN whatsapp_message f ON f.id = r.renvoi_de "
                                    "JOIN personne p ON p.mat = r.mat_eleve WHERE r.`to` = p.tel AND "
                                    "r.template_params = f.template_params AND r.cle_occasion IS NULL AND "
                                    "r.msg_status <> 'W'"))
                  .toInt(),
              kFailed);
    // Each new message reached the gateway once.
    int posted = 0;
    for (const auto& r : sim->requestLog())
        if (r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/whatsapp/send")))
            posted += static_cast<int>(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("messages")).toArray().size());
    EXPECT_EQ(posted, kFailed);
}

// Two workstations sending the same waiting WhatsApp bulks at once: each bulk is claimed by
// one of them, so the gateway receives each once and refuses no copy.
TEST_F(Workstations, TwoSendingTheSameWhatsAppBulksPostEachOnce)
{
    constexpr int kBulks = 40;
    constexpr int kPerBulk = 5;
    inst->connect(dm, year);
    TWhatsAppMessageList list;
    for (int i = 0; i < kBulks * kPerBulk; ++i)
        list.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("W%1").arg(i), -1,
                                                       QStringLiteral("69%1").arg(i, 7, 10, QLatin1Char('0')),
                                                       QStringLiteral("tovia_student_absent"),
                                                       QStringLiteral("[\"Eleve\",\"12/03/2025\",\"Lycee\"]"),
                                                       QStringLiteral("occ")));
    QStringList bulks;
    ASSERT_EQ(TWhatsAppMessage::SaveAll(year, list, kPerBulk, &bulks), kBulks * kPerBulk);
    ASSERT_EQ(bulks.size(), kBulks);

    std::vector<std::unique_ptr<QProcess>> running;
    for (int tag = 1; tag <= kWorkstations; ++tag)
        running.push_back(start({QStringLiteral("wa-send"), QStringLiteral("--tag"), QString::number(tag),
                                 QStringLiteral("--rounds"), QStringLiteral("2")}));
    for (auto& p : running) {
        const Finished f = finish(std::move(p));
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        EXPECT_TRUE(f.err.isEmpty()) << f.err.toStdString();
    }
    QHash<QString, int> posted;
    for (const gatewaysim::LoggedRequest& r : sim->requestLog()) {
        if (r.method != QLatin1String("POST") || !r.path.endsWith(QLatin1String("/whatsapp/send")))
            continue;
        EXPECT_EQ(r.status, 200);
        ++posted[QJsonDocument::fromJson(r.body).object().value(QStringLiteral("bulkID")).toString()];
    }
    EXPECT_EQ(posted.size(), kBulks);
    for (auto it = posted.cbegin(); it != posted.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'C'")).toInt(),
              kBulks * kPerBulk);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
}

// Two workstations storing the same occasion for the same class at once: each (occasion,
// number) is stored once, the two counts adding up to the class.
TEST_F(Workstations, TwoStoringTheSameWhatsAppOccasionAtOnceStoreEachNumberOnce)
{
    constexpr int kClass = 1000;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int tag = 1; tag <= kWorkstations; ++tag)
        running.push_back(start({QStringLiteral("wa-store"), QStringLiteral("--tag"), QString::number(tag),
                                 QStringLiteral("--sms"), QString::number(kClass)}));
    int stored = 0;
    for (auto& p : running) {
        const Finished f = finish(std::move(p));
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        const int at = f.out.indexOf(QStringLiteral("stored="));
        ASSERT_GE(at, 0) << f.out.toStdString();
        stored += f.out.mid(at + 7).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
    }
    EXPECT_EQ(stored, kClass);
    inst->connect(dm, year);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")).toInt(), kClass);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT occasion_ref, `to`) FROM whatsapp_message")).toInt(), kClass);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT external_msg_id) FROM whatsapp_message")).toInt(), kClass);
}

// Two workstations creating the same campaign titles, contacts, groups and memberships at
// once: one row each; whoever comes second gets the French message of a duplicate name.
TEST_F(Workstations, TwoCreatingTheSameNamesAtOnceCreateEachOnce)
{
    constexpr int kNames = 60;
    std::vector<std::unique_ptr<QProcess>> running;
    for (int tag = 1; tag <= kWorkstations; ++tag)
        running.push_back(start({QStringLiteral("admin"), QStringLiteral("--tag"), QString::number(tag),
                                 QStringLiteral("--sms"), QString::number(kNames)}));
    int created = 0;
    QSet<QString> messages;
    for (auto& p : running) {
        const Finished f = finish(std::move(p));
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        const int at = f.out.indexOf(QStringLiteral("[admin] created="));
        ASSERT_GE(at, 0) << f.out.toStdString();
        created += f.out.mid(at + 16).section(QLatin1Char(' '), 0, 0).toInt();
        for (const QString& line : f.out.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("[refused] ")))
                messages.insert(line.mid(10));
    }
    EXPECT_EQ(created, 3 * kNames);
    const QSet<QString> expected{QStringLiteral("Il existe un groupe portant cet intitulé."),
                                 QStringLiteral("Il existe un contact portant ce Nom."),
                                 QStringLiteral("Il existe un groupe portant ce nom.")};
    EXPECT_TRUE(messages.subtract(expected).isEmpty()) << messages.values().join(QLatin1Char('|')).toStdString();
    inst->connect(dm, year);
    const struct {
        const char* sql;
    } counts[] = {
        {"SELECT COUNT(*) FROM sms_group WHERE intitule LIKE 'Réunion commune %'"},
        {"SELECT COUNT(*) FROM contact WHERE name LIKE 'Parent délégué %'"},
        {"SELECT COUNT(*) FROM cgroup WHERE name LIKE 'Conseil %'"},
        {"SELECT COUNT(*) FROM contactgroup"},
    };
    for (const auto& c : counts)
        EXPECT_EQ(scalar(QString::fromUtf8(c.sql)).toInt(), kNames) << c.sql;
}

// Three workstations generating, storing, sending and polling overlapping campaigns (each
// its own recipients, and one batch that all of them store) while their database
// connections are killed at random and the gateway resets, delays and drops its answers.
// A driver whose connection was killed reports it and stops; its slot starts the next
// command. About a minute of commands, then the faults stop and each workstation finishes
// its sends; the invariants hold whatever the order of events was.
TEST_F(Workstations, ChaosRunKeepsEveryMessageOnceAndPostsNoBulkTwice)
{
    constexpr int kChaosWorkstations = 3;
    constexpr int kSharedBatch = 300;
    constexpr qint64 kChaosMs = 50'000;
    inst->connect(dm, year);
    // WhatsApp bulks waiting to be sent, which the three send at once among the rest.
    TWhatsAppMessageList wa;
    for (int i = 0; i < 120; ++i)
        wa.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("C%1").arg(i), -1,
                                                     QStringLiteral("68%1").arg(i, 7, 10, QLatin1Char('0')),
                                                     QStringLiteral("tovia_student_absent"),
                                                     QStringLiteral("[\"Eleve\",\"12/03/2025\",\"Lycee\"]"),
                                                     QStringLiteral("chaos")));
    ASSERT_EQ(TWhatsAppMessage::SaveAll(year, wa, 6), 120);

    auto addFaults = [&] {
        const auto fault = [](gatewaysim::FaultKind kind, const QString& path, int delayMs = 0) {
            gatewaysim::Fault f;
            f.kind = kind;
            f.pathPrefix = path;
            f.method = QStringLiteral("POST");
            f.delayMs = delayMs;
            return f;
        };
        // Accepted then the answer lost; answered late; not even received.
        sim->addFault(fault(gatewaysim::FaultKind::Reset, QStringLiteral("/api/bulksms/send")));
        sim->addFault(fault(gatewaysim::FaultKind::Delay, QStringLiteral("/api/bulksms/send"), 400));
        sim->addFault(fault(gatewaysim::FaultKind::Drop, QStringLiteral("/api/bulksms/send")));
        sim->addFault(fault(gatewaysim::FaultKind::Reset, QStringLiteral("/api/bulksms/whatsapp/send")));
        sim->addFault(fault(gatewaysim::FaultKind::Drop, QStringLiteral("/api/bulksms/whatsapp/send")));
    };
    addFaults();

    // The connections of this test itself are never killed.
    QSet<qint64> own;
    for (const QSqlDatabase& db : {dm.YearSQLConnection(), dm.TabulaSQLConnection()}) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT CONNECTION_ID()")) && q.next())
            own.insert(q.value(0).toLongLong());
    }
    auto driverConnections = [&] {
        QList<qint64> ids;
        QSqlQuery q(dm.YearSQLConnection());
        q.prepare(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE USER = ? AND DB IN (?, ?)"));
        q.addBindValue(test::server().user);
        q.addBindValue(YearDatabaseName(year));
        q.addBindValue(inst->central);
        if (q.exec())
            while (q.next())
                if (!own.contains(q.value(0).toLongLong()))
                    ids.append(q.value(0).toLongLong());
        return ids;
    };

    const QString sms = QString::number(kSharedBatch);
    auto command = [&](int tag, int step) -> QStringList {
        const QString t = QString::number(tag);
        switch (step % 3) {
        case 0: return {QStringLiteral("run"), QStringLiteral("--tag"), t, QStringLiteral("--sms"), QStringLiteral("80"),
                        QStringLiteral("--rounds"), QStringLiteral("2")};
        case 1: return {QStringLiteral("store"), QStringLiteral("--tag"), t, QStringLiteral("--sms"), sms};
        default: return {QStringLiteral("wa-send"), QStringLiteral("--tag"), t, QStringLiteral("--rounds"), QStringLiteral("1")};
        }
    };
    std::vector<std::unique_ptr<QProcess>> drivers(kChaosWorkstations);
    std::vector<int> steps(kChaosWorkstations, 0);
    int commands = 0, failedCommands = 0, kills = 0;
    QElapsedTimer clock;
    clock.start();
    auto rng = QRandomGenerator::global();
    while (clock.elapsed() < kChaosMs) {
        for (int i = 0; i < kChaosWorkstations; ++i) {
            if (drivers[i] && drivers[i]->state() != QProcess::NotRunning)
                continue;
            if (drivers[i])
                failedCommands += finish(std::move(drivers[i])).exitCode == 0 ? 0 : 1;
            drivers[i] = start(command(i + 1, steps[i]++));
            ++commands;
        }
        // Waits for a driver to end, or a moment, before the next kill.
        drivers[rng->bounded(kChaosWorkstations)]->waitForFinished(300 + rng->bounded(700));
        const QList<qint64> ids = driverConnections();
        if (!ids.isEmpty()) {
            QSqlQuery kill(dm.YearSQLConnection());
            if (kill.exec(QStringLiteral("KILL CONNECTION %1").arg(ids.at(rng->bounded(ids.size())))))
                ++kills;
        }
        if (sim->pendingFaults().size() < 2)
            addFaults();
    }
    for (auto& p : drivers)
        if (p)
            failedCommands += finish(std::move(p)).exitCode == 0 ? 0 : 1;

    // No more faults: each workstation finishes what it has under way. A workstation killed
    // while it held claims left them behind; once they are old enough (aged here instead of
    // waiting), another takes them over, asking the gateway about each bulk before any post.
    sim->clearFaults();
    ExecSql(dm.YearSQLConnection(), QStringLiteral("UPDATE send_claim SET claimed_utc = claimed_utc - INTERVAL 1 HOUR"));
    for (int tag = 1; tag <= kChaosWorkstations; ++tag) {
        const Finished f = finish(start({QStringLiteral("run"), QStringLiteral("--tag"), QString::number(tag),
                                         QStringLiteral("--sms"), QStringLiteral("0"), QStringLiteral("--rounds"),
                                         QStringLiteral("1"), QStringLiteral("--finish")}));
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        const Finished w = finish(start({QStringLiteral("wa-send"), QStringLiteral("--tag"), QString::number(tag),
                                         QStringLiteral("--rounds"), QStringLiteral("1")}));
        EXPECT_EQ(w.exitCode, 0) << w.err.toStdString();
    }

    // No (campaign, person, recipient) twice, on either channel.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM sms GROUP BY sms_group_id, mat_eleve, `to` "
                                    "HAVING COUNT(*) > 1) d")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM whatsapp_message GROUP BY occasion_ref, "
                                    "`to` HAVING COUNT(*) > 1) d")),
              QStringLiteral("0"));
    // The shared batch is stored whole, once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE mat_eleve LIKE 'S%'")).toInt(), kSharedBatch);

    // Each bulk accepted by the gateway at most once. A post the gateway handled counts as
    // an acceptance when it answered 200, or when it is the bulk's first handled post and
    // its answer was lost or late (the gateway refuses a bulk it holds with 409, which a
    // lost answer hides from the log).
    QHash<QString, int> accepted;
    int posts = 0;
    for (const gatewaysim::LoggedRequest& r : sim->requestLog()) {
        if (r.method != QLatin1String("POST") || !r.path.endsWith(QLatin1String("/send")))
            continue;
        ++posts;
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        const QString bulk = body.value(r.path.contains(QLatin1String("whatsapp")) ? QStringLiteral("bulkID")
                                                                                    : QStringLiteral("bulkCode"))
                                 .toString();
        const bool handled = r.status == 200
            || ((r.fault == QLatin1String("reset") || r.fault == QLatin1String("delay")) && r.status != 409);
        if (handled && (r.status == 200 || !accepted.contains(bulk)))
            ++accepted[bulk];
    }
    int acceptedTwice = 0;
    for (auto it = accepted.cbegin(); it != accepted.cend(); ++it)
        acceptedTwice += it.value() > 1 ? 1 : 0;
    EXPECT_EQ(acceptedTwice, 0);

    // Nothing lost: every stored SMS reached the gateway and holds the state it gave.
    QHash<QString, QString> received;
    for (const QJsonValue& bulk : sim->state().value(QStringLiteral("smsBulks")).toArray())
        for (const QJsonValue& m : bulk.toObject().value(QStringLiteral("messages")).toArray())
            received.insert(m.toObject().value(QStringLiteral("textID")).toString(),
                            m.toObject().value(QStringLiteral("status")).toString());
    const int stored = scalar(QStringLiteral("SELECT COUNT(*) FROM sms")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM messages")).toInt(), stored);
    SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SELECT message_id, status_name FROM sms"));
    q.exec();
    int matching = 0;
    while (q.next())
        matching += received.value(q.value(0).toString()) == q.value(1).toString() ? 1 : 0;
    EXPECT_EQ(matching, stored);
    EXPECT_EQ(received.size(), stored);
    // WhatsApp rows: sent, or truthfully uncertain; none left waiting.
    const int uncertain = scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'U'")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'W'")),
              QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    std::cout << "chaos: workstations=" << kChaosWorkstations << " commands=" << commands
              << " failed_commands=" << failedCommands << " kills=" << kills << " posts=" << posts
              << " accepted_bulks=" << accepted.size() << " accepted_twice=" << acceptedTwice << " sms_stored=" << stored
              << " wa_uncertain=" << uncertain << std::endl;
}

} // namespace
