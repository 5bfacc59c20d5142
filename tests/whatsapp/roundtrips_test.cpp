// What sending and polling WhatsApp bulks cost the database, counted in statements: a
// fixed part per command and a few statements per bulk, whatever the bulk's size; and the
// user's stop between two bulks, which posts nothing more and leaves the rest waiting.

#include "whatsapp_fixture.h"

#include "data/statementcounter.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"

#include <iostream>

using namespace parlo;

namespace {

class WhatsAppRoundTripsTest : public test::WhatsAppFixture {
protected:
    void SetUp() override
    {
        WhatsAppFixture::SetUp();
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM send_claim;"));
        sim.setWhatsAppBalance(100'000);
    }

    // n messages of one occasion stored in bulks of perBulk.
    QStringList store(int n, int perBulk)
    {
        TWhatsAppMessageList list;
        for (int i = 0; i < n; ++i)
            list.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("M%1").arg(i), -1,
                                                           QStringLiteral("69%1").arg(i, 7, 10, QLatin1Char('0')),
                                                           QStringLiteral("tovia_student_absent"),
                                                           QStringLiteral("[\"Eleve %1\",\"12/03/2025\",\"Lycee\"]").arg(i),
                                                           QStringLiteral("occ")));
        QStringList bulks;
        TWhatsAppMessage::SaveAll(year, list, perBulk, &bulks);
        return bulks;
    }
    int requests(const char* method, const char* pathPart)
    {
        int n = 0;
        for (const auto& r : sim.requestLog())
            n += r.method == QLatin1String(method) && r.path.contains(QLatin1String(pathPart)) ? 1 : 0;
        return n;
    }
    int count(const char* where)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE ") + QLatin1String(where)).toInt();
    }
    template <typename F>
    quint64 statements(F&& action)
    {
        const quint64 before = ExecutedStatements();
        action();
        return ExecutedStatements() - before;
    }

    struct Costs {
        quint64 send = 0;
        quint64 poll = 0;
    };
    // Sends then polls every waiting bulk of a fresh store of bulks x perBulk messages;
    // ownIds: the simulator files the bulks under ids of its own.
    Costs costs(int bulks, int perBulk, bool ownIds = false)
    {
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
        sim.reset();
        sim.setWhatsAppBalance(100'000);
        auto options = sim.options();
        options.whatsappOwnBulkIds = ownIds;
        sim.setOptions(options);
        EXPECT_EQ(store(bulks * perBulk, perBulk).size(), bulks);
        Costs c;
        int sent = 0;
        c.send = statements([&] { sent = SendPendingWhatsAppBulks(year); });
        EXPECT_EQ(sent, bulks);
        EXPECT_EQ(count("msg_status = 'C'"), bulks * perBulk);
        int polled = 0;
        c.poll = statements([&] { polled = UpdateWhatsAppStatuses(year); });
        EXPECT_EQ(polled, bulks);
        EXPECT_EQ(requests("GET", "/status/bulk/"), bulks);
        // Every answer was stored.
        EXPECT_EQ(count("done_at IS NOT NULL"), bulks * perBulk);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
        return c;
    }
};

// 12 bulks of 100 messages against one: each more bulk costs at most three statements to
// send and two to poll, and the fixed part of each command stays small.
TEST_F(WhatsAppRoundTripsTest, EachBulkCostsAFewStatementsWhateverItsSize)
{
    constexpr int kPerBulk = 100;
    const Costs one = costs(1, kPerBulk);
    const Costs twelve = costs(12, kPerBulk);
    std::cout << "whatsapp statements: send_1=" << one.send << " send_12=" << twelve.send << " poll_1=" << one.poll
              << " poll_12=" << twelve.poll << std::endl;
    EXPECT_LE(twelve.send, one.send + 11 * 3);
    EXPECT_LE(twelve.poll, one.poll + 11 * 2);
    // The fixed part: the settings (token, URL, reference, time-out), the bulks and their
    // rows, the claims taken and given up, the collation of the answers' key.
    EXPECT_LE(one.send, 10u + 3u);
    EXPECT_LE(one.poll, 5u + 2u);
    // The size of a bulk changes nothing.
    const Costs bigger = costs(1, 4 * kPerBulk);
    EXPECT_EQ(bigger.send, one.send);
    EXPECT_EQ(bigger.poll, one.poll);
}

// Nor does their number: sending 12 bulks takes as many statements as sending one, at most
// 6 (the settings; the bulks claimed, their rows read, then taken; the answers stored; the
// claims given up), and polling them at most 3 (the settings, the bulks with their rows, the
// answers). A gateway filing the bulks under ids of its own costs the send one statement
// more, whatever their number: the new ids claimed together.
TEST_F(WhatsAppRoundTripsTest, TwelveBulksCostWhatOneCosts)
{
    constexpr int kPerBulk = 100;
    const Costs one = costs(1, kPerBulk);
    const Costs twelve = costs(12, kPerBulk);
    EXPECT_EQ(twelve.send, one.send);
    EXPECT_EQ(twelve.poll, one.poll);
    EXPECT_LE(twelve.send, 6u);
    EXPECT_LE(twelve.poll, 3u);

    const Costs own = costs(12, kPerBulk, true);
    EXPECT_LE(own.send, twelve.send + 1);
    EXPECT_EQ(own.poll, twelve.poll);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT bulk_id) FROM whatsapp_message WHERE bulk_id LIKE 'WA-GW-%'")),
              QStringLiteral("12"));
}

// Stopped before the third of 12 bulks: two posts, the ten other bulks still waiting (none
// left uncertain), no claim left, and the result says so; the next send posts the rest.
// Polling stopped the same way asks two bulks.
TEST_F(WhatsAppRoundTripsTest, StopBeforeTheThirdBulk)
{
    constexpr int kPerBulk = 90;
    const QStringList bulks = store(12 * kPerBulk, kPerBulk);
    ASSERT_EQ(bulks.size(), 12);
    int stopsOffered = 0;
    const TaskProgress stopAtThird = [&](const TaskStep& step) {
        stopsOffered += step.CanStop ? 1 : 0;
        return !(step.CanStop && step.Done == 2);
    };
    whatsapp::MenuSendPending(year, stopAtThird);
    EXPECT_EQ(stopsOffered, 3);
    EXPECT_EQ(requests("POST", "/send"), 2);
    EXPECT_EQ(count("msg_status = 'C'"), 2 * kPerBulk);
    EXPECT_EQ(count("msg_status = 'W'"), 10 * kPerBulk);
    EXPECT_EQ(count("msg_status NOT IN ('C', 'W')"), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM send_claim")), QStringLiteral("0"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Envoi des messages WhatsApp termine. Nombre de lots transmis : 2\r\n"
                                              "Envoi arrêté à votre demande : 2 bloc(s) transmis sur 12 ; les autres "
                                              "restent en attente."));

    // The bulks of the composition screen, stopped at once: nothing posted.
    WhatsAppStop stop;
    EXPECT_EQ(SendPendingWhatsAppBulks(
                  year, &bulks, [](const TaskStep& step) { return !step.CanStop; }, &stop),
              0);
    EXPECT_TRUE(stop.Stopped);
    EXPECT_EQ(WhatsAppSendStoppedLine(stop),
              QStringLiteral("Envoi arrêté à votre demande : 0 bloc(s) transmis sur 10 ; les autres restent en attente."));
    EXPECT_EQ(requests("POST", "/send"), 2);
    EXPECT_EQ(count("msg_status = 'W'"), 10 * kPerBulk);

    EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks, {}, &stop), 10);
    EXPECT_FALSE(stop.Stopped);
    EXPECT_EQ(requests("POST", "/send"), 12);
    EXPECT_EQ(count("msg_status = 'C'"), 12 * kPerBulk);

    dialogs->clear();
    EXPECT_EQ(UpdateWhatsAppStatuses(year, stopAtThird), 2);
    EXPECT_EQ(requests("GET", "/status/bulk/"), 2);
    EXPECT_EQ(count("done_at IS NOT NULL"), 2 * kPerBulk);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Mise à jour arrêtée à votre demande : 2 bloc(s) mis à jour sur 12."));
}

// The school may give its tables another collation: the bulks are claimed, read, taken,
// answered and polled all the same, and the claims given up.
TEST_F(WhatsAppRoundTripsTest, AnotherCollationOfTheMessagesTable)
{
    const QString was = scalar(QStringLiteral("SELECT TABLE_COLLATION FROM information_schema.TABLES WHERE "
                                              "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'whatsapp_message'"));
    ASSERT_FALSE(was.isEmpty());
    for (const char* collation : {"utf8mb4_unicode_ci", "utf8mb4_bin"}) {
        SCOPED_TRACE(collation);
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("ALTER TABLE whatsapp_message CONVERT TO CHARACTER SET utf8mb4 COLLATE %1;")
                         .arg(QLatin1String(collation)));
        costs(3, 2);
        const Costs own = costs(3, 2, true);
        EXPECT_LE(own.send, 7u);
    }
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("ALTER TABLE whatsapp_message CONVERT TO CHARACTER SET utf8mb4 COLLATE %1;").arg(was));
}

} // namespace
