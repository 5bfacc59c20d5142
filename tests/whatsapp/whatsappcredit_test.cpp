// The credit checked before a WhatsApp send: the messages waiting against the
// sub-account's balance, read once, and the user's choice of what goes.

#include "data/statementcounter.h"
#include "whatsapp/WhatsAppCreditCheck.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"
#include "whatsapp_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>

using namespace parlo;

namespace {

// Runs the credit check and the send that follows it against a simulated gateway, once per balance
// and dialog answer. Each case starts from the same fifty stored messages, queues the scripted
// answer, takes the choice from the check and passes its bulks to the send. The outcome is then
// read from three places: the dialogs shown, the simulator's request log and the rows still
// waiting in the database. Tables, simulator and dialogs are shared between cases, so they are
// cleared before each one.
class WhatsAppCreditTest : public test::WhatsAppFixture {
protected:
    // Five bulks of ten waiting messages, the oldest first.
    void storeFiveBulks()
    {
        // The index b * 10 + i runs from 0 to 49, so no two messages share a reference or a
        // number: b = 1, i = 2 gives E12 and 677000012.
        for (int b = 0; b < 5; ++b) {
            TWhatsAppMessageList list;
            for (int i = 0; i < 10; ++i)
                list.append(std::make_shared<TWhatsAppMessage>(
                    -1, QStringLiteral("E%1").arg(b * 10 + i), -1, QStringLiteral("6770%1").arg(b * 10 + i, 5, 10, QLatin1Char('0')),
                    QStringLiteral("tovia_student_absent"), QStringLiteral("[\"A\",\"B\",\"C\"]"),
                    QStringLiteral("absence-%1").arg(b)));
            ASSERT_EQ(TWhatsAppMessage::SaveAll(year, list, 10), 10);
        }
    }
};

} // namespace

// Fifty messages in five bulks against a balance of 25: "Oui" sends the two oldest bulks,
// "Non" everything, "Annuler" nothing; a balance that covers everything asks nothing; one
// balance request per send, none when nothing waits.
TEST_F(WhatsAppCreditTest, TheCreditIsCheckedOnceBeforeTheSendAndTheUserChoosesWhatGoes)
{
    struct Case {
        const char* name;
        qint64 balance;
        // Empty when no dialog may appear; the test then queues no answer and expects none shown.
        std::optional<platform::DialogButton> answer;
        bool sends;
        int posted; // bulks
        const char* waitingAfter;
    };
    // Bulks go whole: with 25 credits two bulks use 20, a third would need 30, so 30 messages stay
    // waiting.
    const Case cases[] = {
        {"what the credit covers", 25, platform::DialogButton::Yes, true, 2, "30"},
        {"everything anyway", 25, platform::DialogButton::No, true, 5, "0"},
        {"nothing", 25, platform::DialogButton::Cancel, false, 0, "50"},
        {"a balance that covers everything", 1000, std::nullopt, true, 5, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message; DELETE FROM send_claim;"));
        sim.reset();
        sim.setWhatsAppBalance(c.balance);
        storeFiveBulks();
        // Read before the send, as the two bulks with the lowest first id, joined by commas in
        // that order.
        const QString oldest = scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT bulk_id ORDER BY id) FROM "
                                                     "(SELECT bulk_id, MIN(id) AS id FROM whatsapp_message GROUP BY bulk_id "
                                                     "ORDER BY MIN(id) LIMIT 2) b"));
        dialogs->clear();
        if (c.answer)
            dialogs->answers.push_back(*c.answer);
        const quint64 before = ExecutedStatements();
        const TWhatsAppSendChoice choice = CheckWhatsAppCreditBeforeSending(year, CreditCheckMode::Ask);
        // The bound is for fifty messages, so a query per message or per bulk would break it.
        EXPECT_LE(ExecutedStatements() - before, 2u);
        EXPECT_EQ(choice.Send, c.sends);
        if (c.answer) {
            // Stops the test here if no dialog was shown, since first() needs a non-empty list.
            ASSERT_EQ(dialogs->shown.size(), 1);
            EXPECT_EQ(dialogs->shown.first().text,
                      QStringLiteral("Le solde WhatsApp (25 message(s)) ne couvre pas les 50 message(s) en attente dans 5 "
                                     "lot(s).\r\nLe solde couvre les 2 lot(s) les plus anciens (20 message(s)).\r\n\r\n"
                                     "Oui : envoyer ce que le solde couvre, les lots les plus anciens d'abord.\r\nNon : tout "
                                     "envoyer quand meme (le serveur refusera ce que le solde ne couvre pas).\r\nAnnuler : "
                                     "ne rien envoyer."));
        } else {
            EXPECT_TRUE(dialogs->shown.isEmpty());
        }
        if (choice.Send) {
            EXPECT_EQ(SendPendingWhatsAppBulks(year, choice.Bulks()), c.posted);
        }
        QStringList posted;
        // Counted over the check and the send together, so a send that asked for the balance again
        // would make it two.
        int balanceRequests = 0;
        for (const auto& r : sim.requestLog()) {
            if (r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/send")))
                posted.append(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("bulkID")).toString());
            balanceRequests += r.path.contains(QLatin1String("/balance")) ? 1 : 0;
        }
        EXPECT_EQ(posted.size(), c.posted);
        // Compares order as well as content: the older bulk must be posted first. An empty answer
        // never equals Yes.
        if (c.answer == platform::DialogButton::Yes) {
            EXPECT_EQ(posted.join(QLatin1Char(',')), oldest);
        }
        EXPECT_EQ(balanceRequests, 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'W'")),
                  QLatin1String(c.waitingAfter));
    }

    // Nothing waiting: the gateway is not asked.
    test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
    // Drops the last case's requests, which would otherwise make the log non-empty below.
    sim.clearLog();
    EXPECT_TRUE(CheckWhatsAppCreditBeforeSending(year, CreditCheckMode::Ask).Send);
    EXPECT_TRUE(sim.requestLog().isEmpty());
}
