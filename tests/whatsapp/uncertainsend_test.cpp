// WhatsApp sends whose outcome cannot be known: a post that may have reached the gateway
// without its answer being stored leaves its messages in the uncertain state, out of the
// automatic send, posted again only by the user's explicit choice; a time-out stops the
// send; answers change only the bulk asked; polling failures are reported once.

#include "whatsapp_fixture.h"

#include "agent/Agent.h"

#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"
#include "whatsapp/forms/UnitWhatsAppStatusList.h"

#include "platform/translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QScopeGuard>
#include <functional>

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
        setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"));
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("DELETE FROM parametres WHERE nom = 'PARLO_WHATSAPP_UNCERTAIN_CHECKED_AT';"));
    }
    void TearDown() override
    {
        whatsapp::SetPostTakenHookForTests({});
        whatsapp::SetRestoreHookForTests({});
        WhatsAppFixture::TearDown();
    }
    void arm(FaultKind kind, int status = 0, const QByteArray& body = {})
    {
        Fault fault;
        fault.kind = kind;
        fault.status = status;
        fault.body = body;
        fault.method = QStringLiteral("POST");
        fault.pathPrefix = QStringLiteral("/api/bulksms/whatsapp/send");
        sim.addFault(fault);
    }
    int stateRequests(const QString& bulk)
    {
        int n = 0;
        for (const auto& r : sim.requestLog())
            n += r.method == QLatin1String("GET") && r.path.endsWith(QStringLiteral("/status/bulk/") + bulk) ? 1 : 0;
        return n;
    }
    QString bulkIds() { return scalar(QStringLiteral("SELECT GROUP_CONCAT(bulk_id ORDER BY id) FROM whatsapp_message")); }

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
        {"time-out after the body left", FaultKind::Delay, 0, 2500, 1, false, "U,U,W,W", 1, "U,U,C,C", "C,C,C,C"},
        // Received, then the connection reset instead of the answer.
        {"answer dropped", FaultKind::Reset, 0, 0, 1, false, "U,U,C,C", 2, "U,U,C,C", "C,C,C,C"},
        {"unreadable answer", FaultKind::Replace, 200, 0, 1, false, "U,U,C,C", 2, "U,U,C,C", "C,C,C,C"},
        // Closed before the gateway handled it: still uncertain for the program, and the
        // user's re-post is taken.
        {"connection closed", FaultKind::Drop, 0, 0, 1, false, "U,U,C,C", 2, "U,U,C,C", "C,C,C,C"},
        // A server error may come after the bulk was taken: uncertain as well.
        {"server error after taking the bulk", FaultKind::Replace, 500, 0, 1, false, "U,U,C,C", 2, "U,U,C,C", "C,C,C,C"},
        {"server error before taking it", FaultKind::Status, 503, 0, 1, false, "U,U,C,C", 2, "U,U,C,C", "C,C,C,C"},
        // Refusals of the request as it stood say the gateway did not take the bulk: it
        // waits again.
        {"refused by the gateway", FaultKind::Status, 422, 0, 1, false, "W,W,C,C", 2, "C,C,C,C", "C,C,C,C"},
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
            fault.body = c.kind == FaultKind::Replace
                ? (c.status == 200 ? QByteArray("<html>Bad gateway</html>") : QByteArray("{\"error\":\"Erreur interne\"}"))
                : QByteArray();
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
        // refuses the copy, which settles the doubt: they count as received.
        int released = -1;
        const int resentBefore = posts();
        ResendUncertainWhatsAppMessages(year, ids(QStringLiteral("U")), &released);
        EXPECT_EQ(released, uncertain);
        EXPECT_EQ(posts() - resentBefore, uncertain > 0 ? 1 : 0);
        EXPECT_EQ(states(), QLatin1String(c.afterResend));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    }
}

// A user working in English reads why the messages are uncertain in English; the reason
// stored with them stays French, as every stored text, for whoever reads the list later.
TEST_F(UncertainSendTest, AnUncertainPostIsToldInTheUsersLanguageAndStoredInFrench)
{
    struct Case {
        const char* name;
        FaultKind kind;
        int status;
        QByteArray body;
        const char* shown;  // in the dialog, in English
        const char* stored; // the start of the stored reason
    };
    const Case cases[] = {
        {"answer dropped", FaultKind::Reset, 0, {}, "Error while sending the WhatsApp message: \r\nThe connection",
         "Envoi incertain : vérifiez avant de renvoyer. La connexion avec le serveur d'envoi a été interrompue"},
        {"unreadable answer", FaultKind::Replace, 200, "<html>Bad gateway</html>",
         "Error while sending the WhatsApp message: \r\nUnexpected answer from the server: a JSON array was expected."
         "\r\nUncertain sending: check before sending again.",
         "Envoi incertain : vérifiez avant de renvoyer. Réponse inattendue du serveur : un tableau JSON était attendu."},
    };
    const auto french = qScopeGuard([] { platform::InstallLanguage(platform::Language::French); });
    ASSERT_TRUE(platform::InstallLanguage(platform::Language::English));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
        sim.reset();
        dialogs->clear();
        const QStringList bulks = store(2, 2);
        arm(c.kind, c.status, c.body);
        SendPendingWhatsAppBulks(year, &bulks);
        EXPECT_EQ(states(), QStringLiteral("U,U"));
        EXPECT_TRUE(dialogs->last().startsWith(QString::fromUtf8(c.shown))) << dialogs->last().toStdString();
        const QString stored = scalar(QStringLiteral("SELECT MIN(errormessage) FROM whatsapp_message"));
        EXPECT_TRUE(stored.startsWith(QString::fromUtf8(c.stored))) << stored.toStdString();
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

// A bulk whose answer was lost (the gateway had in fact received it) is settled by the
// gateway: its state asked under the bulk's id on the next update, or its "already
// received" answer to the user's re-post. A gateway that files bulks under ids of its own
// does not know ours: the messages stay uncertain, asked again once the minimum delay has
// passed, until the re-post's answer gives the gateway's id.
TEST_F(UncertainSendTest, TheGatewaySettlesAnUncertainBulk)
{
    for (const bool ownIds : {false, true}) {
        SCOPED_TRACE(ownIds ? "gateway ids" : "program ids");
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message; DELETE FROM parametres WHERE "
                                                            "nom = 'PARLO_WHATSAPP_UNCERTAIN_CHECKED_AT';"));
        setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"));
        sim.reset();
        auto options = sim.options();
        options.progression = gatewaysim::Progression::Manual;
        options.whatsappOwnBulkIds = ownIds;
        sim.setOptions(options);
        const QStringList bulks = store(2, 2);
        arm(FaultKind::Reset);
        SendPendingWhatsAppBulks(year, &bulks);
        ASSERT_EQ(states(), QStringLiteral("U,U"));
        sim.advanceDeliveries(2); // received, then delivered
        dialogs->clear();

        EXPECT_EQ(UpdateWhatsAppStatuses(year), 1);
        EXPECT_EQ(stateRequests(bulks[0]), 1);
        EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
        if (!ownIds) {
            EXPECT_EQ(states(), QStringLiteral("R,R"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE sent_at IS NOT NULL AND done_at "
                                            "IS NOT NULL")),
                      QStringLiteral("2"));
            EXPECT_EQ(UpdateWhatsAppStatuses(year), 0);
            continue;
        }
        // Unknown under our id: still uncertain, and not asked again before the delay.
        EXPECT_EQ(states(), QStringLiteral("U,U"));
        setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("3600"));
        EXPECT_EQ(UpdateWhatsAppStatuses(year), 0);
        EXPECT_EQ(stateRequests(bulks[0]), 1);

        // The user's re-post: the gateway already holds the bulk and names its own id.
        int released = 0;
        WhatsAppStop outcome;
        EXPECT_EQ(ResendUncertainWhatsAppMessages(year, ids(QStringLiteral("U")), &released, {}, &outcome), 0);
        EXPECT_EQ(released, 2);
        EXPECT_EQ(outcome.AlreadyReceived, 1);
        EXPECT_EQ(outcome.AlreadyReceivedMessages, 2);
        EXPECT_EQ(states(), QStringLiteral("C,C"));
        EXPECT_EQ(bulkIds(), QStringLiteral("WA-GW-00000001,WA-GW-00000001"));
        EXPECT_EQ(dialogs->texts(),
                  QStringList{QStringLiteral("Le serveur WhatsApp avait deja recu le lot %1 : ses 2 message(s) ne lui ont "
                                             "pas ete envoyes une seconde fois ; leur etat sera suivi comme celui des "
                                             "autres messages.")
                                  .arg(bulks[0])});
        // From then on polled like any other, under the gateway's id.
        EXPECT_EQ(UpdateWhatsAppStatuses(year), 1);
        EXPECT_EQ(states(), QStringLiteral("R,R"));
        EXPECT_EQ(stateRequests(QStringLiteral("WA-GW-00000001")), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    }
}

// The link with the database cut once the messages left "W" and before their post left,
// which then could not leave: they wait again, not uncertain, once the link is back.
TEST_F(UncertainSendTest, APostThatNeverLeftWaitsAgainAfterALostLink)
{
    const QStringList bulks = store(2, 2);
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    whatsapp::SetPostTakenHookForTests([&] {
        test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection.toLongLong()));
    });
    setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks), 0);
    whatsapp::SetPostTakenHookForTests({});
    EXPECT_EQ(states(), QStringLiteral("W,W"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Erreur durant la transmission du message WhatsApp"))) << dialogs->last().toStdString();

    setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), sim.baseUrl().toString());
    EXPECT_EQ(SendPendingWhatsAppBulks(year), 1);
    EXPECT_EQ(states(), QStringLiteral("C,C"));
}

// The link cut again when it was opened to give the messages of a post that never left
// back to "W": they stay uncertain for now, and the next WhatsApp command of the same
// program gives them back first, under the claim kept on their bulk. A claim another
// workstation took over meanwhile leaves them as they are.
TEST_F(UncertainSendTest, APostThatNeverLeftWaitsAgainAtTheNextCommandAfterTwoLostLinks)
{
    struct Case {
        const char* name;
        std::function<void()> command;
        bool takenOver; // the bulk's claim is another workstation's before the command
        const char* after;
        int posts;
    };
    const Case cases[] = {
        {"send", [&] { SendPendingWhatsAppBulks(year); }, false, "C,C,C,C", 2},
        {"re-send of nothing uncertain", [&] { ResendUncertainWhatsAppMessages(year, {}); }, false, "W,W,W,W", 0},
        {"status update", [&] { UpdateWhatsAppStatuses(year); }, false, "W,W,W,W", 0},
        {"status list", [&] { TFormWhatsAppStatusList list(year, QStringLiteral("Parlo")); list.FormShow(); }, false,
         "W,W,W,W", 0},
        // A pass of the agent that neither sends (not allowed) nor polls (too soon).
        {"agent pass",
         [&] {
             AgentState state;
             state.session.Annee = year;
             state.lastWhatsAppPoll = QDateTime::currentDateTime();
             setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("3600"));
             const AgentPassResult pass = RunAgentPass(state);
             setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"));
             EXPECT_EQ(pass.failed, 0);
             EXPECT_EQ(pass.updated, 0);
         },
         false, "W,W,W,W", 0},
        {"claim taken over", [&] { UpdateWhatsAppStatuses(year); }, true, "U,U,W,W", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message; DELETE FROM send_claim;"));
        sim.reset();
        auto options = sim.options();
        options.progression = gatewaysim::Progression::Manual;
        sim.setOptions(options);
        dialogs->clear();
        const QStringList bulks = store(4, 2);
        // Each attempt to give the rows back meets a link cut just before.
        int cuts = 0;
        whatsapp::SetRestoreHookForTests([&] {
            ++cuts;
            const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
            test::runSql(QString(), QStringLiteral("KILL CONNECTION %1;").arg(connection.toLongLong()));
        });
        setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), QStringLiteral("http://127.0.0.1:1/"));
        QString raised;
        try {
            SendPendingWhatsAppBulks(year, &bulks);
        } catch (const ParloError& e) {
            raised = e.message();
        }
        whatsapp::SetRestoreHookForTests({});
        EXPECT_EQ(cuts, 2);
        EXPECT_FALSE(raised.isEmpty());
        // The second bulk was not posted and its claim is given up; the first one's is kept.
        ASSERT_EQ(states(), QStringLiteral("U,U,W,W"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(bulk_id) FROM send_claim")), bulks[0]);
        if (c.takenOver)
            test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE send_claim SET token = 'autre-poste';"));

        setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), sim.baseUrl().toString());
        c.command();
        EXPECT_EQ(states(), QLatin1String(c.after));
        EXPECT_EQ(posts(), c.posts);
        // The kept claim is given up with them; one taken over stays its holder's.
        EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(token) FROM send_claim")),
                  c.takenOver ? QStringLiteral("autre-poste") : QString());
        // Nothing is left for a later command to do.
        c.command();
        EXPECT_EQ(states(), QLatin1String(c.after));
    }
}

// An address the token must not go to is refused before anything moves: the messages
// wait, or stay uncertain, as they were.
TEST_F(UncertainSendTest, ARefusedGatewayAddressLeavesTheMessagesAsTheyWere)
{
    const QStringList bulks = store(4, 2);
    arm(FaultKind::Reset);
    SendPendingWhatsAppBulks(year, &bulks);
    ASSERT_EQ(states(), QStringLiteral("U,U,C,C"));
    test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE whatsapp_message SET msg_status = 'W' WHERE msg_status = 'C';"));
    const int before = static_cast<int>(sim.requestLog().size());
    setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), QStringLiteral("http://passerelle.example.org/"));
    const std::function<void()> commands[] = {
        [&] { SendPendingWhatsAppBulks(year, &bulks); },
        [&] { SendPendingWhatsAppBulks(year); },
        [&] { ResendUncertainWhatsAppMessages(year, ids(QStringLiteral("U"))); },
    };
    for (const auto& command : commands) {
        QString raised;
        try {
            command();
        } catch (const ParloError& e) {
            raised = e.message();
        }
        EXPECT_TRUE(raised.endsWith(QStringLiteral("Rien n'a été envoyé."))) << raised.toStdString();
        EXPECT_EQ(states(), QStringLiteral("U,U,W,W"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    }
    EXPECT_EQ(static_cast<int>(sim.requestLog().size()), before);
}

// A send answer that files messages under another bulk's id, or under none, leaves them in
// their bulk, where the polls find them; a new id of the gateway is taken.
TEST_F(UncertainSendTest, ASendAnswerKeepsItsMessagesInABulkOfTheirOwn)
{
    // Three bulks of two: the second's answer names the first bulk and no bulk; the
    // third's a new id of the gateway.
    TWhatsAppMessageList stored;
    const QStringList three = store(6, 2, &stored);
    ASSERT_EQ(three.size(), 3);
    const QStringList first{three[0]};
    ASSERT_EQ(SendPendingWhatsAppBulks(year, &first), 1);
    auto element = [&](int i, const QString& bulk) {
        return QJsonObject{{"externalmsg_id", stored[i]->GetExternalMsgId()}, {"bulkId", bulk}, {"msg_status", "C"},
                           {"errormessage", ""}};
    };
    arm(FaultKind::Replace, 200,
        QJsonDocument(QJsonArray{element(2, three[0]), QJsonObject{{"externalmsg_id", stored[3]->GetExternalMsgId()},
                                                                   {"msg_status", "C"}}})
            .toJson(QJsonDocument::Compact));
    arm(FaultKind::Replace, 200,
        QJsonDocument(QJsonArray{element(4, QStringLiteral("GW-NOUVEAU-7")), element(5, QStringLiteral("GW-NOUVEAU-7"))})
            .toJson(QJsonDocument::Compact));
    const QStringList rest{three[1], three[2]};
    EXPECT_EQ(SendPendingWhatsAppBulks(year, &rest), 2);
    EXPECT_EQ(states(), QStringLiteral("C,C,C,C,C,C"));
    EXPECT_EQ(bulkIds(), QStringList({three[0], three[0], three[1], three[1], QStringLiteral("GW-NOUVEAU-7"),
                                      QStringLiteral("GW-NOUVEAU-7")})
                             .join(QLatin1Char(',')));

    // The first two bulks are polled under their ids and move on; the simulator does not
    // know the third under the new id.
    sim.advanceDeliveries(1);
    dialogs->clear();
    EXPECT_EQ(UpdateWhatsAppStatuses(year), 3);
    EXPECT_EQ(states(), QStringLiteral("S,S,S,S,C,C"));
    EXPECT_EQ(stateRequests(QString()), 0);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("1 lot(s) sur 3"))) << dialogs->last().toStdString();
    EXPECT_FALSE(dialogs->last().contains(QStringLiteral("/status/bulk/\r\n"))) << dialogs->last().toStdString();
}

// Two sessions told by the gateway that it holds their bulks under the same new id: the
// database gives the id to the first one only, even while its messages do not carry it
// yet; the other's messages stay in their own bulk. Once the first has given its claim up,
// an id its messages carry is no new id for anyone.
TEST_F(UncertainSendTest, TwoSessionsToldTheSameNewBulkIdDoNotBothTakeIt)
{
    const QStringList bulks = store(6, 2);
    ASSERT_EQ(bulks.size(), 3);
    test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE whatsapp_message SET msg_status = 'U';"));
    const QString channel = QStringLiteral("whatsapp");
    const QString gateway = QStringLiteral("GW-COMMUN-1");
    const QList<qlonglong> uncertain = ids(QStringLiteral("U"));
    // The first session decides, and has not moved its messages yet.
    EXPECT_EQ(whatsapp::AcceptedBulkId(year, bulks[0], gateway, channel, QStringLiteral("poste-1")), gateway);
    {
        // The second session, on a connection of its own, settles its bulk meanwhile.
        TMainDataModule second;
        inst->connect(second, year);
        EXPECT_EQ(whatsapp::SettleReceived(year, bulks[1], uncertain.mid(2, 2), gateway, channel,
                                           QStringLiteral("poste-2")),
                  2);
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("DELETE FROM send_claim WHERE token = 'poste-2';"));
    }
    // The first one then settles its bulk under the id it was given.
    EXPECT_EQ(whatsapp::SettleReceived(year, bulks[0], uncertain.mid(0, 2), gateway, channel, QStringLiteral("poste-1")),
              2);
    EXPECT_EQ(bulkIds(), QStringList({gateway, gateway, bulks[1], bulks[1], bulks[2], bulks[2]}).join(QLatin1Char(',')));
    EXPECT_EQ(states(), QStringLiteral("C,C,C,C,U,U"));
    test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM send_claim;"));
    // The id is in use now: a third bulk told the same keeps its own.
    EXPECT_EQ(whatsapp::AcceptedBulkId(year, bulks[2], gateway, channel, QStringLiteral("poste-3")), bulks[2]);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));

    // A send answer stored on its own follows the same rule: an id another session holds is
    // not taken, a free one is, and its claim is given up afterwards.
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc) "
                                "VALUES ('whatsapp', 'GW-TENU', 'poste-5', UTC_TIMESTAMP());"));
    const auto answer = [&](const QString& bulk) {
        QJsonArray elements;
        for (const QString& external :
             scalar(QStringLiteral("SELECT GROUP_CONCAT(external_msg_id ORDER BY id) FROM whatsapp_message "
                                   "WHERE bulk_id = '%1'").arg(bulks[2]))
                 .split(QLatin1Char(',')))
            elements.append(QJsonObject{{"externalmsg_id", external}, {"bulkId", bulk}, {"msg_status", "C"}});
        return elements;
    };
    TWhatsAppMessage::ApplySendResponse(year, bulks[2], answer(QStringLiteral("GW-TENU")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(bulk_id ORDER BY id) FROM whatsapp_message WHERE id > %1")
                         .arg(uncertain[3])),
              QStringList({bulks[2], bulks[2]}).join(QLatin1Char(',')));
    TWhatsAppMessage::ApplySendResponse(year, bulks[2], answer(QStringLiteral("GW-LIBRE")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(bulk_id ORDER BY id) FROM whatsapp_message WHERE id > %1")
                         .arg(uncertain[3])),
              QStringLiteral("GW-LIBRE,GW-LIBRE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(token) FROM send_claim")), QStringLiteral("poste-5"));
}

// A send takes every bulk's messages out of "W" before its first post. A user who asks,
// on another workstation, to post again those of a bulk the send has not posted yet sees
// them posted once, by the send: its answer is stored on them, and no later send posts
// them again.
TEST_F(UncertainSendTest, MessagesGivenBackDuringASendArePostedOnce)
{
    const QStringList bulks = store(4, 2);
    ASSERT_EQ(bulks.size(), 2);
    int calls = 0;
    whatsapp::SetPostTakenHookForTests([&] {
        if (++calls != 1)
            return;
        EXPECT_EQ(states(), QStringLiteral("U,U,U,U"));
        TMainDataModule other;
        inst->connect(other, year);
        int released = 0;
        TWhatsAppMessage::ReleaseUnknownForResend(year, ids(QStringLiteral("U")).mid(2), &released);
        EXPECT_EQ(released, 2);
    });
    EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks), 2);
    whatsapp::SetPostTakenHookForTests({});
    EXPECT_EQ(states(), QStringLiteral("C,C,C,C"));
    EXPECT_EQ(SendPendingWhatsAppBulks(year), 0);
    EXPECT_EQ(posts(), 2);
}

} // namespace
