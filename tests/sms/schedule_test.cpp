// Messages stored now and sent later, and the sending hours, as a workstation meets them
// against the private server (its clock set per session with SET timestamp) and the
// gateway simulator.

#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sendwindow.h"
#include "data/session.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "sms/SMS.h"
#include "sms/Schedule.h"
#include "sms/SmsGateway.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace parlo;
using platform::DialogButton;
using platform::DialogKind;

namespace {

class ScheduleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("sched"));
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
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM send_claim; DELETE FROM sms_group;"
                                    "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES "
                                    "(1, 'Rappel', NULL, 13, 'Cher parent');"));
        TParametre::SetPassphrase(test::kTestPassphrase);
        ASSERT_TRUE(sim.start());
        setParam(QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo"));
        setParam(QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo"));
        setParam(QStringLiteral("PARLO_SMS_API_BASE_URL"), sim.baseUrl().toString());
        setParam(QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("LYCEE"));
        setParam(kSendWindowParameter, QString());
        session.Annee = year;
        type13 = std::make_shared<TTypeSMS>(13, QStringLiteral("Libre"), false, QString());
        campaign = std::make_shared<TSmsGroup>(1, QStringLiteral("Rappel"), type13, QString(), QString());
        // The server's clock of this session, fixed at a known second.
        start = scalar(QStringLiteral("SELECT UNIX_TIMESTAMP(DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:00'))")).toLongLong();
        setClock(0);
    }
    void TearDown() override
    {
        sim.stop();
        exec(QStringLiteral("SET timestamp = DEFAULT"));
    }

    void setParam(const QString& name, const QString& value)
    {
        TParametre::Update(year, name, value, QImage(), QStringLiteral("CH"), name);
    }
    void exec(const QString& sql) { ExecSql(dm.YearSQLConnection(), sql); }
    QString scalar(const QString& sql)
    {
        SqlQuery q(dm.YearSQLConnection(), sql);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    }
    // The session's clock, Seconds after the test's start.
    void setClock(qint64 seconds) { exec(QStringLiteral("SET timestamp = %1").arg(start + seconds)); }
    // The server's time, Seconds after the test's start.
    QDateTime at(qint64 seconds)
    {
        return QDateTime::fromString(
            scalar(QStringLiteral("SELECT DATE_FORMAT(FROM_UNIXTIME(%1), '%Y-%m-%d %H:%i:%s')").arg(start + seconds)),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    // Stores Count SMS of one generation (numbers From, From + 1...), at once or scheduled.
    void store(int from, int count, const QDateTime& notBefore = QDateTime())
    {
        TSMSList list;
        for (int i = from; i < from + count; ++i)
            list.append(std::make_shared<TSMS>(nullptr, campaign, QStringLiteral("M%1").arg(i), QStringLiteral("Objet"),
                                               QDateTime::currentDateTime(),
                                               std::make_shared<TMessage>(QStringLiteral("MSG-%1").arg(i),
                                                                          QStringLiteral("Texte %1").arg(i)),
                                               QStringLiteral("LYCEE"), QStringLiteral("6991234%1").arg(i, 2, 10, QLatin1Char('0'))));
        const schedule::ScheduledStorage scheduled(notBefore);
        TSMS::SaveAll(year, list);
    }
    int posts()
    {
        int n = 0;
        for (const auto& r : sim.requestLog())
            n += r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/send")) ? 1 : 0;
        return n;
    }
    int send()
    {
        int count = 0;
        SendCreatedSMS(session, count);
        return count;
    }
    QString waiting() { return scalar(QStringLiteral("SELECT COUNT(*) FROM sms WHERE status_name = 'W'")); }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
    gatewaysim::GatewaySimulator sim;
    SessionState session;
    test::ScopedDialogs dialogs;
    std::shared_ptr<TTypeSMS> type13;
    std::shared_ptr<TSmsGroup> campaign;
    qint64 start = 0;
};

// A batch scheduled for 19:30 is stored at once, waiting with that time; the sends made
// before it (by the same or another workstation) leave it, the first one at 19:30 sends
// it. A batch stored for at once leaves with the first send, as before.
TEST_F(ScheduleTest, AScheduledBatchWaitsForItsTimeAtTheServersClockThenLeavesWithTheNextSend)
{
    const QDateTime later = at(2 * 3600);
    store(0, 2);
    store(10, 3, later);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(mat_eleve, '=', COALESCE(DATE_FORMAT(not_before, "
                                    "'%Y-%m-%d %H:%i'), '-')) ORDER BY id) FROM sms")),
              QStringLiteral("M0=-,M1=-,M10=%1,M11=%1,M12=%1").arg(later.toString(QStringLiteral("yyyy-MM-dd HH:mm"))));

    ASSERT_TRUE(AuthenticateSMSGateway(session));
    EXPECT_EQ(send(), 1);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(waiting(), QStringLiteral("3"));

    // One second before its time: still left.
    setClock(2 * 3600 - 1);
    dialogs->clear();
    EXPECT_EQ(send(), 0);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Aucun SMS  à envoyer")});
    EXPECT_EQ(waiting(), QStringLiteral("3"));

    setClock(2 * 3600);
    EXPECT_EQ(send(), 1);
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(waiting(), QStringLiteral("0"));
    const QByteArray body = sim.requestLog().last().body;
    EXPECT_TRUE(body.contains("Texte 10") && body.contains("Texte 12")) << body.toStdString();
}

// A time chosen must be after the server's present minute; a move of a scheduled batch
// names how many it would change, spares a bulk being sent (claimed) and can release the
// batch to the next send.
TEST_F(ScheduleTest, ATimeInThePastIsRefusedAndAMoveSparesABulkBeingSent)
{
    EXPECT_TRUE(schedule::NotBeforeRefusal(at(60)) == std::nullopt);
    for (const qint64 seconds : {qint64(0), qint64(-60), qint64(-86400)}) {
        const std::optional<QString> refusal = schedule::NotBeforeRefusal(at(seconds));
        ASSERT_TRUE(refusal) << seconds;
        EXPECT_TRUE(refusal->contains(QStringLiteral("déjà passées"))) << refusal->toStdString();
        EXPECT_TRUE(refusal->contains(at(0).toString(QStringLiteral("dd/MM/yyyy à HH:mm")))) << refusal->toStdString();
    }

    store(0, 2, at(3600));
    store(10, 2, at(3600));
    const QStringList bulks = scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT bulk_id ORDER BY id) FROM sms"))
                                  .split(QLatin1Char(','));
    ASSERT_EQ(bulks.size(), 2);
    EXPECT_EQ(schedule::CountScheduled(year, schedule::Channel::Sms, bulks), 4);

    // The second bulk is being sent by another workstation: left as it is.
    exec(QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc) VALUES ('sms', '%1', 'other', "
                        "UTC_TIMESTAMP())")
             .arg(bulks.at(1)));
    EXPECT_EQ(schedule::CountScheduled(year, schedule::Channel::Sms, bulks), 2);
    EXPECT_EQ(schedule::Reschedule(year, schedule::Channel::Sms, bulks, at(7200)), 2);
    const QString times = QStringLiteral("SELECT GROUP_CONCAT(DISTINCT CONCAT(bulk_id, '=', DATE_FORMAT(not_before, "
                                         "'%H:%i')) ORDER BY bulk_id) FROM sms");
    const auto hhmm = [&](qint64 seconds) { return at(seconds).toString(QStringLiteral("HH:mm")); };
    QStringList expected{bulks.at(0) + QLatin1Char('=') + hhmm(7200), bulks.at(1) + QLatin1Char('=') + hhmm(3600)};
    expected.sort();
    EXPECT_EQ(scalar(times), expected.join(QLatin1Char(',')));

    // Released, the first bulk leaves with the next send; the other still waits.
    exec(QStringLiteral("DELETE FROM send_claim"));
    EXPECT_EQ(schedule::Reschedule(year, schedule::Channel::Sms, {bulks.at(0)}, QDateTime()), 2);
    EXPECT_EQ(schedule::CountScheduled(year, schedule::Channel::Sms, bulks), 2);
    ASSERT_TRUE(AuthenticateSMSGateway(session));
    EXPECT_EQ(send(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT bulk_id) FROM sms WHERE status_name = 'W'")),
              bulks.at(1));
    // Nothing is scheduled once its time has passed.
    setClock(3600);
    EXPECT_EQ(schedule::CountScheduled(year, schedule::Channel::Sms, bulks), 0);
}

// The sending hours as typed: a malformed value is refused with its reason; a window
// across midnight is allowed.
TEST(SendWindowText, WhatIsAcceptedAndWhatEachWindowLetsThrough)
{
    struct Case {
        const char* text;
        bool accepted;
        const char* reason; // part of the refusal
        QStringList inside;
        QStringList outside;
    };
    const Case cases[] = {
        {"07:00-20:00", true, "", {"07:00", "12:00", "19:59"}, {"06:59", "20:00", "23:30", "00:00"}},
        {" 7:30 - 18:00 ", true, "", {"07:30", "17:59"}, {"07:29", "18:00"}},
        {"20:00-07:00", true, "", {"20:00", "23:59", "00:00", "06:59"}, {"07:00", "12:00", "19:59"}},
        {"", true, "", {"00:00", "03:00", "23:59"}, {}},
        {"07:00", false, "hh:mm-hh:mm", {}, {}},
        {"7h-20h", false, "hh:mm-hh:mm", {}, {}},
        {"07:00-20:00-22:00", false, "hh:mm-hh:mm", {}, {}},
        {"25:00-07:00", false, "de 00 à 23", {}, {}},
        {"07:60-20:00", false, "de 00 à 59", {}, {}},
        {"08:00-08:00", false, "les mêmes", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QString> refusal = SendWindowRefusal(QLatin1String(c.text));
        EXPECT_EQ(!refusal, c.accepted);
        if (refusal) {
            EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.reason))) << refusal->toStdString();
        }
        const std::optional<SendWindow> window = ParseSendWindow(QLatin1String(c.text));
        if (!window)
            continue;
        for (const QString& t : c.inside)
            EXPECT_TRUE(window->contains(QTime::fromString(t, QStringLiteral("HH:mm")))) << t.toStdString();
        for (const QString& t : c.outside)
            EXPECT_FALSE(window->contains(QTime::fromString(t, QStringLiteral("HH:mm")))) << t.toStdString();
    }
}

// A send by hand outside the sending hours asks first, at the server's clock; inside
// them, or without hours, it does not ask. A value stored malformed counts as the
// default hours.
TEST_F(ScheduleTest, ASendByHandOutsideTheSendingHoursAsksFirst)
{
    struct Case {
        const char* window;
        const char* clock; // the server's time of day
        bool asks;
    };
    const Case cases[] = {
        {"07:00-20:00", "12:00:00", false}, {"07:00-20:00", "22:30:00", true}, {"20:00-07:00", "22:30:00", false},
        {"20:00-07:00", "12:00:00", true},  {"", "03:00:00", false},           {"n'importe quoi", "22:30:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.clock);
        setParam(kSendWindowParameter, QString::fromUtf8(c.window));
        exec(QStringLiteral("SET timestamp = UNIX_TIMESTAMP(CONCAT(CURDATE(), ' %1'))").arg(QLatin1String(c.clock)));
        for (const DialogButton answer : {DialogButton::No, DialogButton::Yes}) {
            dialogs->clear();
            dialogs->answers = {answer};
            const bool goesOn = ConfirmSendOutsideWindow(year);
            dialogs->answers.clear();
            if (!c.asks) {
                EXPECT_TRUE(goesOn);
                EXPECT_TRUE(dialogs->shown.isEmpty());
                continue;
            }
            EXPECT_EQ(goesOn, answer == DialogButton::Yes);
            ASSERT_EQ(dialogs->shown.size(), 1);
            EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Question);
            EXPECT_EQ(dialogs->shown[0].defaultButton, DialogButton::No);
            const QString text = dialogs->shown[0].text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Il est ") + QLatin1String(c.clock).left(5) + QStringLiteral(" : ")))
                << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("Envoyer quand même ?"))) << text.toStdString();
        }
    }
}

} // namespace
