// WhatsApp sends whose outcome cannot be known: a post that may have reached the gateway
// without its answer being stored leaves its messages in the uncertain state, out of the
// automatic send, posted again only by the user's explicit choice; a time-out stops the
// send; answers change only the bulk asked; polling failures are reported once.

#include "whatsapp_fixture.h"

#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace parlo;
using gatewaysim::Fault;
using gatewaysim::FaultKind;

namespace {

class UncertainSendTest : public test::WhatsAppFixture {
protected:
    void SetUp() override
    {
        WhatsAppFixture::SetUp();
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM send_claim;"));
        auto options = sim.options();
        options.progression = gatewaysim::Progression::Manual;
        sim.setOptions(options);
        setParam(QStringLiteral("PARLO_HTTP_TIMEOUT"), QStringLiteral("1"));
    }

    // n messages stored in bulks of perBulk; their bulk ids in order.
    QStringList store(int n, int perBulk, TWhatsAppMessageList* stored = nullptr)
    {
        TWhatsAppMessageList list;
        for (int i = 0; i < n; ++i)
            list.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("M%1").arg(i), -1,
                                                           QStringLiteral("69%1").arg(i, 7, 10, QLatin1Char('0')),
                                                           QStringLiteral("tovia_student_absent"),
                                                           QStringLiteral("[\"Eleve\",\"12/03/2025\",\"Lycee\"]"),
                                                           QStringLiteral("occ")));
        QStringList bulks;
        TWhatsAppMessage::SaveAll(year, list, perBulk, &bulks);
        if (stored)
            *stored = list;
        return bulks;
    }
    QString states() { return scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")); }
    int posts()
    {
        int n = 0;
        for (const auto& r : sim.requestLog())
            n += r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/send")) ? 1 : 0;
        return n;
    }
    QList<qlonglong> ids(const QString& status)
    {
        QList<qlonglong> result;
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT id FROM whatsapp_message WHERE msg_status = :s ORDER BY id"));
        q.bind(QStringLiteral(":s"), status).exec();
        while (q.next())
            result.append(q.value(0).toLongLong());
        return result;
    }
};

// Two bulks of two messages; the first post meets the fault. After the send, the second
// send (automatic) and the explicit re-post of the uncertain messages.
TEST_F(UncertainSendTest, APostThatMayHaveArrivedIsNeverPostedAgainWithoutTheUsersChoice)
{
    struct Case {
        const char* name;
        FaultKind kind;
        int status;
        int delayMs;
        int count;       // requests the fault applies to
        bool unreachable; // the gateway's address refuses the connection
        const char* afterSend;
        int postsAfterSend;
        const char* afterAutomaticSend;
        const char* afterResend;
    };
    const Case cases[] = {
        // The gateway received the bulk but its answer came too late: the send stops there.
        {"time-out after the body left", FaultKind::Delay, 0, 2500, 1, false, "U,U,W,W", 1, "U,U,C,C", "U,U,C,C"},
        // Received, then the connection reset instead of the answer.
        {"answer dropped", FaultKind::Reset, 0, 0, 1, false, "U,U,C,C", 2, "U,U,C,C", "U,U,C,C"},
        {"unreadable answer", FaultKind::Replace, 200, 0, 1, false, "U,U,C,C", 2, "U,U,C,C", "U,U,C,C"},
        // Closed before the gateway handled it: still uncertain for the program, and the
        // user's re-post is taken.
        {"connection closed", FaultKind::Drop, 0, 0, 1, false, "U,U,C,C", 2, "U,U,C,C", "C,C,C,C"},
        // Refusals say the gateway did not take the bulk: it waits again.
        {"refused by the gateway", FaultKind::Status, 500, 0, 1, false, "W,W,C,C", 2, "C,C,C,C", "C,C,C,C"},
        {"connection refused", FaultKind::Status, 0, 0, 0, true, "W,W,W,W", 0, "C,C,C,C", "C,C,C,C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
        sim.reset();
        auto options = sim.options();
        options.progression = gatewaysim::Progression::Manual;
        sim.setOptions(options);
        dialogs->clear();
        const QStringList bulks = store(4, 2);
        ASSERT_EQ(bulks.size(), 2);
        if (c.count > 0) {
            Fault fault;
            fault.kind = c.kind;
            fault.status = c.status;
            fault.delayMs = c.delayMs;
            fault.count = c.count;
            fault.body = c.kind == FaultKind::Replace ? QByteArray("<html>Bad gateway</html>") : QByteArray();
            fault.method = QStringLiteral("POST");
            fault.pathPrefix = QStringLiteral("/api/bulksms/whatsapp/send");
            sim.addFault(fault);
        }
        if (c.unreachable)
            setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), QStringLiteral("http://127.0.0.1:1/"));
        SendPendingWhatsAppBulks(year, &bulks);
        EXPECT_EQ(states(), QLatin1String(c.afterSend));
        EXPECT_EQ(posts(), c.postsAfterSend);
        EXPECT_FALSE(dialogs->shown.isEmpty());
        setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), sim.baseUrl().toString());

        // The automatic send leaves the uncertain messages alone.
        const int before = posts();
        const int uncertain = static_cast<int>(ids(QStringLiteral("U")).size());
        SendPendingWhatsAppBulks(year);
        EXPECT_EQ(states(), QLatin1String(c.afterAutomaticSend));
        EXPECT_EQ(posts() - before, QString::fromLatin1(c.afterSend).count(QLatin1Char('W')) / 2);

        // Only the user's choice posts them again, once; a gateway that has the bulk
        // refuses the copy and they stay uncertain.
        int released = -1;
        const int resentBefore = posts();
        ResendUncertainWhatsAppMessages(year, ids(QStringLiteral("U")), &released);
        EXPECT_EQ(released, uncertain);
        EXPECT_EQ(posts() - resentBefore, uncertain > 0 ? 1 : 0);
        EXPECT_EQ(states(), QLatin1String(c.afterResend));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    }
}

// An answer about one bulk changes that bulk's rows only; elements about another bulk's
// messages are left out and counted.
TEST_F(UncertainSendTest, AnAnswerChangesOnlyTheBulkAsked)
{
    TWhatsAppMessageList list;
    const QStringList bulks = store(2, 1, &list);
    ASSERT_EQ(bulks.size(), 2);
    const QJsonArray answer{
        QJsonObject{{"externalmsg_id", list[0]->GetExternalMsgId()}, {"bulkId", bulks[0]}, {"msg_status", "R"},
                    {"statusdate", "2025-03-12 08:15:02"}},
        QJsonObject{{"externalmsg_id", list[1]->GetExternalMsgId()}, {"bulkId", bulks[1]}, {"msg_status", "E"},
                    {"errormessage", "autre lot"}, {"statusdate", "2025-03-12 08:15:02"}},
    };
    EXPECT_EQ(TWhatsAppMessage::ApplySendResponse(year, bulks[0], answer), 1);
    EXPECT_EQ(states(), QStringLiteral("R,W"));
    EXPECT_EQ(TWhatsAppMessage::ApplyStatusResponse(year, bulks[1], QJsonArray{answer[0]}), 1);
    EXPECT_EQ(states(), QStringLiteral("R,W"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE errormessage = 'autre lot'")),
              QStringLiteral("0"));
}

// Polling while the gateway answers every state request with an error page: one summary.
TEST_F(UncertainSendTest, PollingFailuresAreReportedInOneDialog)
{
    const QStringList bulks = store(3, 1);
    EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks), 3);
    EXPECT_EQ(states(), QStringLiteral("C,C,C"));
    Fault fault;
    fault.kind = FaultKind::Status;
    fault.status = 502;
    fault.body = "<html><body>502 Bad Gateway</body></html>";
    fault.count = -1;
    fault.method = QStringLiteral("GET");
    fault.pathPrefix = QStringLiteral("/api/bulksms/whatsapp/status");
    sim.addFault(fault);
    dialogs->clear();
    EXPECT_EQ(UpdateWhatsAppStatuses(year), 3);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("3 lot(s) sur 3 n'ont pas ete mis a jour")))
        << dialogs->last().toStdString();
    EXPECT_EQ(states(), QStringLiteral("C,C,C"));
}

} // namespace
