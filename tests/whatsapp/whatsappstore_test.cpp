// The WhatsApp message store, its gateway commands and the template copy, against the
// private server and the loopback gateway simulator.

#include "data/sqlquery.h"
#include "whatsapp_fixture.h"

#include "support/connectionkiller.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"
#include "whatsapp/WhatsAppTemplate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace parlo;
using gatewaysim::Fault;
using gatewaysim::FaultKind;

namespace {

// The fixture adds nothing of its own and gives these tests their suite name. The year, the data
// module dm, the simulator sim, the recorded dialogs and the scalar and setParam helpers come from
// the base class.
class WhatsAppStoreTest : public test::WhatsAppFixture {};

// Builds n unsaved messages whose values depend on the index alone: index 1 gives M1 and
// 690000001, index 12 gives M12 and 690000012. Two calls with the same n and occasion therefore
// describe the same recipients, which the duplicate tests rely on. The third constructor argument
// is the contact, and -1 there ends up as NULL in contact_id. A test that sends passes three
// parameters, the number the synchronisation test expects for this template.
TWhatsAppMessageList batch(int n, const QString& occasion, const QString& params = QStringLiteral("[\"A\"]"))
{
    TWhatsAppMessageList list;
    for (int i = 0; i < n; ++i)
        list.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("M%1").arg(i), -1,
                                                       QStringLiteral("69%1").arg(i, 7, 10, QLatin1Char('0')),
                                                       QStringLiteral("tovia_student_absent"), params, occasion));
    return list;
}

TEST_F(WhatsAppStoreTest, LargeBatchIsSplitIntoFullBulksInListOrder)
{
    // 2500 messages at a bulk size of 1000 must fill two bulks and leave 500 for the last, which
    // covers both the full and the partial bulk.
    const TWhatsAppMessageList list = batch(2500, QStringLiteral("occ-1"),
                                            QStringLiteral("[\"Eleve\",\"12/03/2025\",\"Lycee\"]"));
    QStringList bulks;
    EXPECT_EQ(TWhatsAppMessage::SaveAll(year, list, 1000, &bulks), 2500);
    ASSERT_EQ(bulks.size(), 3);
    const int sizes[] = {1000, 1000, 500};
    for (int b = 0; b < 3; ++b) {
        // The prefix WA-BULK- takes 8 of the 28 characters and leaves 20 for the generated part.
        EXPECT_EQ(bulks[b].size(), 28);
        EXPECT_TRUE(bulks[b].startsWith(QStringLiteral("WA-BULK-")));
        for (int p = 0; p < sizes[b]; ++p) {
            // Maps a bulk and a position back to the list: bulk 2, position 499 is index 2499, the
            // last message. ASSERT is used inside the loop so that one wrong split stops the test
            // at the first bad message instead of reporting up to 2500 of them.
            const auto& m = list[b * 1000 + p];
            ASSERT_EQ(m->GetBulkId(), bulks[b]);
            // The suffix is the position within the bulk, padded to four digits, and it starts
            // again at 0000 in each bulk. The length of 29 adds up as 7 for WA-MSG-, 17 digits, a
            // dash and the 4 digits of the suffix.
            ASSERT_TRUE(m->GetExternalMsgId().endsWith(QStringLiteral("-%1").arg(p, 4, 10, QLatin1Char('0'))))
                << m->GetExternalMsgId().toStdString();
            ASSERT_EQ(m->GetExternalMsgId().size(), 29);
        }
    }
    // Since the suffixes repeat from bulk to bulk, 2500 distinct ids also prove that the digits
    // before the suffix differ between the three bulks.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT external_msg_id) FROM whatsapp_message")), QStringLiteral("2500"));
    // The three bulks of one save share a single creation time.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT created_at) FROM whatsapp_message")), QStringLiteral("1"));
    // A freshly saved row waits in state W. The absent contact and type are NULL rather than -1,
    // and the error text is still NULL; a successful send later turns it into an empty string.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'W' AND contact_id IS NULL "
                                    "AND id_type_sms IS NULL AND errormessage IS NULL AND sent_at IS NULL")),
              QStringLiteral("2500"));

    // One body is expected per bulk, in the order of the list passed in, so bodies[b], bulks[b]
    // and sizes[b] describe the same bulk.
    const QStringList bodies = TWhatsAppMessage::BuildJsonBulkMessages(year, &bulks);
    ASSERT_EQ(bodies.size(), 3);
    for (int b = 0; b < 3; ++b) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bodies[b].toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        EXPECT_EQ(doc.object().value(QStringLiteral("messages")).toArray().size(), sizes[b]);
        // The parsed document says nothing about the order of the members, so the raw text is
        // compared as well: bulkID, then endAccountRef, then messages.
        EXPECT_TRUE(bodies[b].startsWith(QStringLiteral("{\"bulkID\":\"") + bulks[b]
                                         + QStringLiteral("\",\"endAccountRef\":\"DEMO-ECOLE\",\"messages\":[{\"to\":\"69")));
    }
    // Fixes the exact text of one element, including the space after each comma between its
    // members. The parameters must appear as a JSON array and not as a quoted string holding one.
    EXPECT_TRUE(bodies[0].contains(QRegularExpression(
        QStringLiteral("\\{\"to\":\"690000000\", \"externalmsg_id\":\"WA-MSG-\\d{17}-0000\", \"templateName\":"
                       "\"tovia_student_absent\", \"templateParams\":\\[\"Eleve\",\"12/03/2025\",\"Lycee\"\\]\\},\\{"))));
    // Without a list: every bulk with waiting rows.
    EXPECT_EQ(TWhatsAppMessage::BuildJsonBulkMessages(year).size(), 3);
}

TEST_F(WhatsAppStoreTest, DuplicateTestSeesStoredRowsOnly)
{
    QStringList bulks;
    EXPECT_EQ(TWhatsAppMessage::SaveAll(year, batch(3, QStringLiteral("occ-A")), 1000, &bulks), 3);
    // The test for a stored message looks at the pair of occasion and number: 690000001 is known
    // for occ-A and still free for occ-B.
    EXPECT_TRUE(TWhatsAppMessage::AlreadyExists(year, QStringLiteral("occ-A"), QStringLiteral("690000001")));
    EXPECT_FALSE(TWhatsAppMessage::AlreadyExists(year, QStringLiteral("occ-B"), QStringLiteral("690000001")));

    // The same batch again: nothing written, no bulk handed out, no id given.
    const TWhatsAppMessageList again = batch(3, QStringLiteral("occ-A"));
    // A separate list is passed so that its emptiness shows that a save storing nothing adds no
    // bulk id.
    QStringList none;
    EXPECT_EQ(TWhatsAppMessage::SaveAll(year, again, 1000, &none), 0);
    EXPECT_TRUE(none.isEmpty());
    // A skipped message keeps an empty bulk id, which is how a caller can tell it from one that
    // was stored.
    EXPECT_TRUE(again[0]->GetBulkId().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")), QStringLiteral("3"));

    // One new number among stored ones, and two messages of one batch with the same
    // occasion and number: both stored.
    TWhatsAppMessageList mixed = batch(4, QStringLiteral("occ-A"));
    // The list now has five entries: 690000000 to 690000002 are stored already, and 690000003
    // appears twice, at indexes 3 and 4. The check looks at the rows stored before the save and
    // not at the rest of the batch, hence a result of 2 and not 1.
    mixed.append(batch(4, QStringLiteral("occ-A")).last());
    QStringList created;
    EXPECT_EQ(TWhatsAppMessage::SaveAll(year, mixed, 1000, &created), 2);
    EXPECT_EQ(created.size(), 1);
    EXPECT_TRUE(mixed[0]->GetBulkId().isEmpty());
    EXPECT_EQ(mixed[3]->GetBulkId(), created[0]);
    // Suffixes count the messages really written, not list positions: index 3 is the first one
    // stored and gets 0000, index 4 follows with 0001.
    EXPECT_TRUE(mixed[3]->GetExternalMsgId().endsWith(QStringLiteral("-0000")));
    EXPECT_TRUE(mixed[4]->GetExternalMsgId().endsWith(QStringLiteral("-0001")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE `to` = '690000003'")), QStringLiteral("2"));

    // A bulk size below 1 never divides: the default bulk size applies.
    QStringList defaultBulk;
    // Five messages with a bulk size of 0 must still be stored, in a single bulk.
    EXPECT_EQ(TWhatsAppMessage::SaveAll(year, batch(5, QStringLiteral("occ-C")), 0, &defaultBulk), 5);
    EXPECT_EQ(defaultBulk.size(), 1);
}

// A second save of a class-sized batch finds every stored message whatever its position
// in the list (positions of two digits and more are read back whole); the brothers and
// sisters of a generation follow the message holding their number's key.
TEST_F(WhatsAppStoreTest, ASecondSaveOfALargeBatchStoresNothing)
{
    // 1200 exceeds the bulk size of 1000, so the save spans two bulks and list positions reach
    // four digits.
    constexpr int kCount = 1200;
    TWhatsAppMessageList first = batch(kCount, QStringLiteral("occ-L"));
    first.append(batch(1, QStringLiteral("occ-L")).first()); // a sister of the first, same number
    // The result counts the sister too: 1200 numbers and one repeated number give 1201 rows.
    EXPECT_EQ(TWhatsAppMessage::SaveAll(year, first, 1000), kCount + 1);

    // The second list repeats the first one entry for entry, the sister included, so each of its
    // messages has a stored counterpart and the expected result is 0.
    TWhatsAppMessageList again = batch(kCount, QStringLiteral("occ-L"));
    again.append(batch(1, QStringLiteral("occ-L")).first());
    QStringList created;
    EXPECT_EQ(TWhatsAppMessage::SaveAll(year, again, 1000, &created), 0);
    EXPECT_TRUE(created.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")), QString::number(kCount + 1));
    // 1201 rows but 1200 keys: for each pair of occasion and number one row holds cle_occasion =
    // 1, and the sister's row is stored without that value. This is what allows two rows for one
    // number within a batch while a later holder of the same key is refused.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE cle_occasion = 1")), QString::number(kCount));

    // The key holds whoever writes: a second holder of one (occasion, number) is refused.
    EXPECT_THROW(ExecSql(dm->YearSQLConnection(),
                         QStringLiteral("INSERT INTO whatsapp_message (template_name, occasion_ref, `to`, cle_occasion) "
                                        "VALUES ('t', 'occ-L', '690000007', 1)")),
                 DatabaseError);
}

// Any state code the gateway answers is stored as received, a long one included.
TEST_F(WhatsAppStoreTest, ALongStateCodeIsStoredAsReceived)
{
    TWhatsAppMessageList list = batch(1, QStringLiteral("occ-S"));
    TWhatsAppMessage::SaveAll(year, list, 10);
    const QString code = QStringLiteral("DELIVERY_PENDING_OPERATOR_ACK");
    // Guards the literal itself: the code has 29 characters, so the digit appended next makes
    // exactly 30. If the text were edited, the length under test would change unnoticed without
    // this line.
    ASSERT_EQ(code.size(), 29);
    const QString thirty = code + QLatin1Char('2');
    // The element is matched to its row by externalmsg_id, so the id generated during SaveAll has
    // to be read back from the message.
    TWhatsAppMessage::ApplyStatusResponse(
        year, list[0]->GetBulkId(),
        QJsonArray{QJsonObject{{"externalmsg_id", list[0]->GetExternalMsgId()}, {"msg_status", thirty}}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT msg_status FROM whatsapp_message")), thirty);
}

TEST_F(WhatsAppStoreTest, EveryValueReachesTheGatewayAsValidJson)
{
    // The first message puts a quote, a backslash and a line break into the number, and a quote
    // into the template name, so a body assembled without escaping would fail to parse. Its
    // parameters are valid JSON text holding the two values a\"b and c\\d in escaped form.
    TWhatsAppMessageList list;
    list.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("M1"), -1, QStringLiteral("69\"0\\0\n0001"),
                                                   QStringLiteral("tovia\"x"), QStringLiteral("[\"a\\\"b\",\"c\\\\d\"]"),
                                                   QStringLiteral("occ")));
    // The second message covers the other side: no pupil number, a real contact 7, and parameters
    // that are not JSON at all.
    list.append(std::make_shared<TWhatsAppMessage>(-1, QString(), 7, QStringLiteral("690000002"),
                                                   QStringLiteral("tovia_student_absent"),
                                                   QStringLiteral("not json \"\t"), QStringLiteral("occ")));
    QStringList bulks;
    ASSERT_EQ(TWhatsAppMessage::SaveAll(year, list, 1000, &bulks), 2);
    // CONCAT returns NULL as soon as one part is NULL, so mat_eleve is wrapped in IFNULL. The
    // result null/7 shows that a null QString is stored as NULL and that the contact id is kept.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(IFNULL(mat_eleve, 'null'), '/', contact_id) FROM whatsapp_message "
                                    "WHERE `to` = '690000002'")),
              QStringLiteral("null/7"));
    const QStringList bodies = TWhatsAppMessage::BuildJsonBulkMessages(year, &bulks);
    ASSERT_EQ(bodies.size(), 1);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bodies[0].toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << bodies[0].toStdString();
    const QJsonArray messages = doc.object().value(QStringLiteral("messages")).toArray();
    const QJsonObject first = messages[0].toObject();
    // After parsing, the values must equal the originals character for character, which shows that
    // they were escaped exactly once.
    EXPECT_EQ(first.value(QStringLiteral("to")).toString(), QStringLiteral("69\"0\\0\n0001"));
    EXPECT_EQ(first.value(QStringLiteral("templateName")).toString(), QStringLiteral("tovia\"x"));
    // The parameters built by the composition reach the gateway as built.
    EXPECT_EQ(first.value(QStringLiteral("templateParams")).toArray(),
              (QJsonArray{QStringLiteral("a\"b"), QStringLiteral("c\\d")}));
    // Text that cannot be read as JSON is not dropped: it becomes the single element of an array,
    // so templateParams is an array in both messages.
    EXPECT_EQ(messages[1].toObject().value(QStringLiteral("templateParams")).toArray(),
              QJsonArray{QStringLiteral("not json \"\t")});
}

TEST(WhatsAppHelpers, ParseWhatsAppDateTime)
{
    // The parser has three outcomes that callers must tell apart: a valid date, an invalid
    // QDateTime, and an exception. Here the text is well formed and complete.
    EXPECT_EQ(ParseWhatsAppDateTime(QStringLiteral("2025-03-12 08:15:02")),
              QDateTime(QDate(2025, 3, 12), QTime(8, 15, 2)));
    // A text without a time and a year of 0000 give an invalid date without throwing.
    // ApplyStatusResponse relies on the first case when it falls back to the current time for a
    // status date that holds no time.
    EXPECT_FALSE(ParseWhatsAppDateTime(QStringLiteral("2025-03-12")).isValid());
    EXPECT_FALSE(ParseWhatsAppDateTime(QStringLiteral("0000-03-12 08:15:02")).isValid());
    EXPECT_EQ(ParseWhatsAppDateTime(QStringLiteral("2025/03/12T08.15.02.123")),
              QDateTime(QDate(2025, 3, 12), QTime(8, 15, 2)));
    // Text of the right shape with a field out of range, month 13 or hour 24, throws instead of
    // giving an invalid date. That difference lets a whole answer be rejected rather than dated
    // wrongly.
    EXPECT_THROW(ParseWhatsAppDateTime(QStringLiteral("2025-13-12 08:15:02")), WhatsAppDateError);
    EXPECT_THROW(ParseWhatsAppDateTime(QStringLiteral("2025-03-12 24:15:02")), WhatsAppDateError);
}

TEST(WhatsAppHelpers, JsonReaders)
{
    // One object holds each kind of value the readers can meet: a whole number, digits in a
    // string, other text, null and a fraction.
    const QJsonObject o = QJsonDocument::fromJson(
                              R"({"n":250,"s":"12","x":"abc","z":null,"f":2.5,"t":"texte"})")
                              .object();
    // A number is turned into text, while null and a missing member both read as an empty text, so
    // the caller cannot tell these two apart.
    EXPECT_EQ(GetJsonText(o, QStringLiteral("n")), QStringLiteral("250"));
    EXPECT_EQ(GetJsonText(o, QStringLiteral("t")), QStringLiteral("texte"));
    EXPECT_EQ(GetJsonText(o, QStringLiteral("z")), QString());
    EXPECT_EQ(GetJsonText(o, QStringLiteral("missing")), QString());
    // Digits in a string are accepted, so \"12\" reads as 12. Text, null and a missing member give
    // the default, and so does 2.5, which is not rounded or cut to 2.
    EXPECT_EQ(GetJsonInt(o, QStringLiteral("n"), -1), 250);
    EXPECT_EQ(GetJsonInt(o, QStringLiteral("s"), -1), 12);
    EXPECT_EQ(GetJsonInt(o, QStringLiteral("x"), -1), -1);
    EXPECT_EQ(GetJsonInt(o, QStringLiteral("z"), -1), -1);
    EXPECT_EQ(GetJsonInt(o, QStringLiteral("f"), -1), -1);
    EXPECT_EQ(GetJsonInt(o, QStringLiteral("missing"), 7), 7);
}

TEST_F(WhatsAppStoreTest, SendStatusAndPolling)
{
    const TWhatsAppMessageList list = batch(3, QStringLiteral("occ"), QStringLiteral("[\"A\",\"B\",\"C\"]"));
    QStringList bulks;
    // Three messages at a bulk size of 2 give one bulk of two and one of a single message, so a
    // count of bulks (2) cannot be mistaken for a count of messages (3).
    TWhatsAppMessage::SaveAll(year, list, 2, &bulks);
    ASSERT_EQ(bulks.size(), 2);
    // The result is the number of bulks the gateway accepted. The empty dialog list shows that a
    // successful send says nothing to the user.
    EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks), 2);
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("C,C,C"));
    // The error text was NULL after saving and is an empty string after acceptance, so comparing
    // with '' also proves that the answer was written to the row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE sent_at IS NOT NULL AND errormessage = ''")),
              QStringLiteral("3"));
    const auto requests = sim.requestLog();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("Authorization"), QByteArray("Token demo-token"));
    EXPECT_EQ(requests[0].header("Content-Type"), QByteArray("application/json; charset=utf-8"));

    // Nothing waits any more.
    EXPECT_EQ(SendPendingWhatsAppBulks(year), 0);

    // Each poll moves the simulator's messages one state on: C -> S -> R.
    EXPECT_EQ(UpdateWhatsAppStatuses(year), 2);
    // DISTINCT folds equal states together, so a lone S means that the three rows moved on
    // together.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT msg_status) FROM whatsapp_message")), QStringLiteral("S"));
    EXPECT_EQ(UpdateWhatsAppStatuses(year), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT msg_status) FROM whatsapp_message")), QStringLiteral("R"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE done_at IS NOT NULL")), QStringLiteral("3"));
    // R is a final state: no bulk is left to ask about, and the poll reports 0.
    EXPECT_EQ(UpdateWhatsAppStatuses(year), 0);
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();

    // Polling needs only the token and the base URL; without them it is silent.
    setParam(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QString());
    // A poll with nothing to do returns 0, while a poll that cannot run for lack of a base URL
    // returns -1. Neither opens a dialog.
    EXPECT_EQ(UpdateWhatsAppStatuses(year), 0);
    setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), QString());
    EXPECT_EQ(UpdateWhatsAppStatuses(year), -1);
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

// Two workstations sending at once: a bulk that the other one has claimed is left to it,
// and a bulk list read before the other one sent is read again, so nothing goes twice.
TEST_F(WhatsAppStoreTest, ABulkClaimedByAnotherWorkstationIsLeftToIt)
{
    const TWhatsAppMessageList list = batch(3, QStringLiteral("occ"), QStringLiteral("[\"A\",\"B\",\"C\"]"));
    QStringList bulks;
    TWhatsAppMessage::SaveAll(year, list, 2, &bulks);
    ASSERT_EQ(bulks.size(), 2);
    {
        // A second connection to the same year database plays the other workstation. The block
        // around it makes the QSqlDatabase handle go out of scope before removeDatabase is called,
        // because Qt warns about a connection still in use and its queries stop working.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(dm->YearSQLConnection(), QStringLiteral("wa_other_workstation"));
        ASSERT_TRUE(other.open());
        {
            // A claim is a row in send_claim for a channel and a bulk. Writing it from the other
            // connection makes the first bulk look taken.
            ExecSql(other, QStringLiteral("INSERT INTO send_claim (channel, bulk_id, token, claimed_utc) "
                                          "VALUES ('whatsapp', :bulk, 'other-workstation', UTC_TIMESTAMP())"),
                    {{QStringLiteral(":bulk"), bulks[0]}});
            // The claimed bulk is passed over without a dialog and the next one is still sent: one
            // request, and its two messages stay W while the third becomes C.
            EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks), 1);
            EXPECT_EQ(sim.requestLog().size(), 1);
            EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
                      QStringLiteral("W,W,C"));
            // The other workstation is done with it.
            ExecSql(other, QStringLiteral("DELETE FROM send_claim WHERE token = 'other-workstation'"));
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("wa_other_workstation"));
    // The same list is used again although its second bulk has gone out in the meantime. The first
    // call sends the released bulk alone, and the next call finds nothing waiting.
    EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks), 1);
    EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks), 0);
    // Two bulks and two requests in total, each answered with 200, so neither bulk was posted
    // twice.
    EXPECT_EQ(sim.requestLog().size(), 2);
    for (const auto& request : sim.requestLog())
        EXPECT_EQ(request.status, 200);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("C,C,C"));
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
}

TEST_F(WhatsAppStoreTest, RefusedAndUnexpectedSendAnswersLeaveTheBulkWaiting)
{
    const TWhatsAppMessageList list = batch(4, QStringLiteral("occ"), QStringLiteral("[\"A\",\"B\",\"C\"]"));
    QStringList bulks;
    TWhatsAppMessage::SaveAll(year, list, 2, &bulks);

    // Faults are used up in the order they were added, one per request. The delay takes the first
    // place and lets the first bulk succeed, so the refusal falls on the second one.
    Fault pass;
    pass.kind = FaultKind::Delay;
    sim.addFault(pass);
    Fault refuse;
    refuse.status = 422;
    refuse.error = QStringLiteral("Modèle refusé");
    sim.addFault(refuse);
    // One bulk of the two was accepted. The refused bulk keeps its two rows in W and stays
    // eligible for the next run.
    EXPECT_EQ(SendPendingWhatsAppBulks(year, &bulks), 1);
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Erreur durant la transmission du message WhatsApp : \r\nModèle refusé")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("C,C,W,W"));

    // A refusal without a JSON body shows its status; the bulk waits.
    dialogs->clear();
    // The second bulk is the one still waiting, so this single fault is certain to meet it.
    Fault plain;
    plain.status = 403;
    plain.body = "<html>Forbidden</html>";
    sim.addFault(plain);
    EXPECT_EQ(SendPendingWhatsAppBulks(year), 0);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("HTTP Status = 403")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("C,C,W,W"));

    // A success whose body is not a list may come from a gateway that took the bulk: it is
    // not counted, its messages become uncertain and the next run leaves them alone.
    dialogs->clear();
    Fault html;
    html.kind = FaultKind::NonJson;
    sim.addFault(html);
    EXPECT_EQ(SendPendingWhatsAppBulks(year), 0);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("Envoi incertain : vérifiez avant de renvoyer.")));
    // No fault is left in the queue here, so the 0 comes from the state of the rows: U is not W,
    // and the bulk is not offered for sending again.
    EXPECT_EQ(SendPendingWhatsAppBulks(year), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("C,C,U,U"));
}

// The send refused in every way that leaves the bulk with the client: each is told in
// French, no row changes, and the next run sends the bulk once (the simulator refuses a
// bulk it already has with 409). A success that cannot be read, and any refusal that may
// come after the bulk was taken (server errors, time-out of a proxy, unknown path), leave
// the messages uncertain instead, out of the next run.
TEST_F(WhatsAppStoreTest, SendFaultsAreReportedAndTheNextRunSendsEachBulkOnce)
{
    // One row of the table is one answer of the gateway. The shown text is a fragment to be found
    // in the dialogs, and uncertain decides both the expected state, U or W, and whether the next
    // run sends. Rows that do not set it keep false.
    struct Case {
        const char* name;
        FaultKind kind;
        int status;
        QByteArray body;
        const char* shown;
        // A success that cannot be read: the gateway may have the bulk.
        bool uncertain = false;
    };
    // The table fixes the dividing line. The refusals 400, 401, 403 and 422 leave the bulk
    // waiting, with or without a JSON body. The codes 404, 408, 500, 502, 503 and 504 make it
    // uncertain, as does a 200 whose body is not an array.
    const Case cases[] = {
        {"500 with error", FaultKind::Status, 500, {}, "Erreur durant la transmission du message WhatsApp : \r\nErreur interne", true},
        {"502 without JSON", FaultKind::Status, 502, "<html>Bad gateway</html>", "HTTP Status = 502", true},
        {"503 with error", FaultKind::Status, 503, {}, "Envoi incertain : vérifiez avant de renvoyer.", true},
        {"504 without JSON", FaultKind::Status, 504, "Gateway Timeout", "HTTP Status = 504", true},
        {"408 with error", FaultKind::Status, 408, {}, "Erreur durant la transmission du message WhatsApp", true},
        {"401 with error", FaultKind::Status, 401, {}, "Erreur durant la transmission du message WhatsApp"},
        {"401 without JSON", FaultKind::Status, 401, "Unauthorized", "HTTP Status = 401"},
        {"403 with error", FaultKind::Status, 403, {}, "Erreur durant la transmission du message WhatsApp"},
        {"404 with error", FaultKind::Status, 404, {}, "Erreur durant la transmission du message WhatsApp", true},
        {"404 without JSON", FaultKind::Status, 404, "<html>Not Found</html>", "HTTP Status = 404", true},
        {"400 with error", FaultKind::Status, 400, {}, "Erreur durant la transmission du message WhatsApp"},
        {"400 without JSON", FaultKind::Status, 400, "Bad Request", "HTTP Status = 400"},
        {"422 with error", FaultKind::Status, 422, {}, "Erreur durant la transmission du message WhatsApp"},
        {"not JSON", FaultKind::NonJson, 200, {}, "un tableau JSON était attendu", true},
        {"object for array", FaultKind::Status, 200, "{\"bulkId\":1}", "un tableau JSON était attendu", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied for each case, because the send below runs without a bulk list and
        // would otherwise pick up rows left waiting by an earlier case. It also keeps the expected
        // state at exactly two rows.
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
        QStringList bulks;
        // The counter gives each case its own occasion, occ-1, occ-2 and so on. A bulk size of 10
        // keeps the two messages in one bulk, so one fault covers the whole case.
        TWhatsAppMessage::SaveAll(year, batch(2, QStringLiteral("occ-%1").arg(++n), QStringLiteral("[\"A\",\"B\",\"C\"]")), 10,
                                 &bulks);
        Fault fault;
        fault.kind = c.kind;
        fault.status = c.status;
        fault.body = c.body;
        // Limits the fault to POST requests, the kind that hands a bulk over.
        fault.method = QStringLiteral("POST");
        sim.addFault(fault);
        dialogs->clear();
        EXPECT_EQ(SendPendingWhatsAppBulks(year), 0);
        // A case may open more than one dialog, so the texts are joined and the fragment may stand
        // in any of them.
        EXPECT_TRUE(dialogs->texts().join(QLatin1Char('|')).contains(QString::fromUtf8(c.shown)))
            << dialogs->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
                  c.uncertain ? QStringLiteral("U,U") : QStringLiteral("W,W"));
        dialogs->clear();
        // The fault has been used up, so this run meets a working gateway. A waiting bulk goes out
        // once and ends in C, and an uncertain one is not touched.
        EXPECT_EQ(SendPendingWhatsAppBulks(year), c.uncertain ? 0 : 1);
        EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
                  c.uncertain ? QStringLiteral("U,U") : QStringLiteral("C,C"));
        // The log is read back after the second run, when a repeated post of a bulk the simulator
        // had already accepted would show as a 409.
        for (const auto& r : sim.requestLog())
            EXPECT_NE(r.status, 409) << "a bulk was posted twice";
    }
}

TEST_F(WhatsAppStoreTest, ConfigurationIsCheckedInOrder)
{
    // One waiting message makes sure that the send stops because of the missing setting and not
    // for lack of work.
    TWhatsAppMessage::SaveAll(year, batch(1, QStringLiteral("occ")), 10);
    setParam(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QString());
    EXPECT_EQ(SendPendingWhatsAppBulks(year), -1);
    // The settings are removed one after another and not put back, so from here on several are
    // missing at once. The message shown reveals the order of the checks: the token first, then
    // the base URL, then the account reference.
    setParam(QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), QString());
    EXPECT_FALSE(CheckWhatsAppConfiguration(year));
    setParam(QStringLiteral("PARLO_WHATSAPP_API_TOKEN"), QString());
    EXPECT_FALSE(CheckWhatsAppConfiguration(year));
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("Erreur.\r\nLa reference de sous-compte (endAccountRef) n'est pas configuree. "
                                          "Elle est obligatoire pour envoyer des messages WhatsApp."),
                           QStringLiteral("Erreur.\r\nL'URL de base de l'API WhatsApp n'est pas configuree."),
                           QStringLiteral("Erreur.\r\nLe jeton d'authentification WhatsApp n'est pas configure.")}));
    // A failed check comes before any network traffic, so the simulator must not have seen a
    // request.
    EXPECT_TRUE(sim.requestLog().isEmpty());
    EXPECT_EQ(GetWhatsAppBalance(year), -1);
}

TEST_F(WhatsAppStoreTest, SendAnswerElementsAreAppliedByMessageId)
{
    TWhatsAppMessageList list = batch(2, QStringLiteral("occ"));
    TWhatsAppMessage::SaveAll(year, list, 10);
    // Three elements for two rows: one without a bulkId, one that carries a new bulkId and an
    // error, and one whose id belongs to no row.
    const QJsonArray answer = QJsonDocument::fromJson(
                                  QStringLiteral(R"([{"externalmsg_id":"%1","msg_status":"C"},
                                                     {"externalmsg_id":"%2","bulkId":"GW-9","msg_status":"E",
                                                      "errormessage":"Numéro invalide"},
                                                     {"externalmsg_id":"inconnu","bulkId":"X","msg_status":"C"}])")
                                      .arg(list[0]->GetExternalMsgId(), list[1]->GetExternalMsgId())
                                      .toUtf8())
                                  .array();
    TWhatsAppMessage::ApplySendResponse(year, list[0]->GetBulkId(), answer);
    // The first row keeps its own bulk id because the answer gave none, the second takes over
    // GW-9, and the unknown element changes nothing. A NULL in CONCAT would make its row vanish
    // from GROUP_CONCAT, so the result also shows that a missing error text is stored as an empty
    // string.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT('[', bulk_id, ']', msg_status, ':', errormessage) ORDER BY id) "
                                    "FROM whatsapp_message")),
              QStringLiteral("[%1]C:,[GW-9]E:Numéro invalide").arg(list[0]->GetBulkId()));
}

// The link cut in the middle of the statement that writes a status answer: no message
// half-updated, the loss told in French, the same data module writes the next answer.
TEST_F(WhatsAppStoreTest, ConnectionLostWhileAStatusAnswerIsAppliedChangesNoRow)
{
    // With a bulk size of 1000 the 200 messages share one bulk, so a single answer covers them.
    TWhatsAppMessageList list = batch(200, QStringLiteral("occ"));
    TWhatsAppMessage::SaveAll(year, list, 1000);
    QJsonArray answer;
    for (const auto& m : list)
        answer.append(QJsonObject{{"externalmsg_id", m->GetExternalMsgId()}, {"msg_status", "R"},
                                  {"statusdate", "2025-03-12 08:15:02"}});
    // Takes a picture of each row's state and date before the cut. IFNULL keeps rows without a
    // date in the picture, as GROUP_CONCAT would skip a NULL.
    const QString before = scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(msg_status, '@', IFNULL(done_at, '-')) "
                                                 "ORDER BY id) FROM whatsapp_message"));
    // The server's number for the link the data module is using, so that the helper cuts this link
    // and not its own.
    const QString connection = scalar(QStringLiteral("SELECT CONNECTION_ID()"));
    QString failure;
    {
        // The cut is tied to the message at index 150 of 200, so an update that kept part of its
        // work would show as a difference from the picture taken before. The block ends the
        // helper's life before the rows are read again.
        test::MidStatementKill cut(YearDatabaseName(year), QStringLiteral("whatsapp_message"),
                                   QStringLiteral("external_msg_id = '%1'").arg(list[150]->GetExternalMsgId()));
        cut.killAfter(connection);
        try {
            TWhatsAppMessage::ApplyStatusResponse(year, list[0]->GetBulkId(), answer);
        } catch (const ParloError& e) {
            failure = e.message();
        }
        // Without this check the test could pass although no link was ever cut.
        EXPECT_TRUE(cut.killed());
    }
    EXPECT_TRUE(failure.contains(QStringLiteral("La connexion au serveur de base de données a été perdue")))
        << failure.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(msg_status, '@', IFNULL(done_at, '-')) ORDER BY id) "
                                    "FROM whatsapp_message")),
              before);
    // The same answer is applied again through the same data module, which must have reconnected
    // by itself. All 200 rows then carry the state and the date from the answer.
    TWhatsAppMessage::ApplyStatusResponse(year, list[0]->GetBulkId(), answer);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'R' "
                                    "AND done_at = '2025-03-12 08:15:02'")),
              QStringLiteral("200"));
}

TEST_F(WhatsAppStoreTest, StatusDates)
{
    TWhatsAppMessageList list = batch(4, QStringLiteral("occ"));
    TWhatsAppMessage::SaveAll(year, list, 10);
    // The expected day is asked from the database server, so a different clock or time zone on the
    // test machine does not matter.
    const QString now = scalar(QStringLiteral("SELECT DATE_FORMAT(NOW(), '%Y-%m-%d')"));
    // Four forms of status date: complete, empty, without a time, and missing. The last three fall
    // back to the current time. The made-up state X9 is dated in the same way, so the state itself
    // is not filtered.
    const QJsonArray answer{
        QJsonObject{{"externalmsg_id", list[0]->GetExternalMsgId()}, {"msg_status", "R"}, {"statusdate", "2025-03-12 08:15:02"}},
        QJsonObject{{"externalmsg_id", list[1]->GetExternalMsgId()}, {"msg_status", "S"}, {"statusdate", ""}},
        QJsonObject{{"externalmsg_id", list[2]->GetExternalMsgId()}, {"msg_status", "S"}, {"statusdate", "2025-03-12"}},
        QJsonObject{{"externalmsg_id", list[3]->GetExternalMsgId()}, {"msg_status", "X9"}},
    };
    TWhatsAppMessage::ApplyStatusResponse(year, list[0]->GetBulkId(), answer);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(msg_status, '@', DATE_FORMAT(done_at, '%Y-%m-%d')) ORDER BY id) "
                                    "FROM whatsapp_message")),
              QStringLiteral("R@2025-03-12,S@%1,S@%1,X9@%1").arg(now));

    // A date out of range: nothing of that answer is kept.
    const QJsonArray bad{
        QJsonObject{{"externalmsg_id", list[1]->GetExternalMsgId()}, {"msg_status", "R"}, {"statusdate", "2025-03-12 08:15:02"}},
        QJsonObject{{"externalmsg_id", list[2]->GetExternalMsgId()}, {"msg_status", "R"}, {"statusdate", "2025-13-12 08:15:02"}},
    };
    // The first element is valid and would turn the second row from S to R. Since the next element
    // throws, that row must still be S: an answer is applied as a whole or not at all.
    EXPECT_THROW(TWhatsAppMessage::ApplyStatusResponse(year, list[0]->GetBulkId(), bad), WhatsAppDateError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("R,S,S,X9"));
}

TEST_F(WhatsAppStoreTest, OneUnreadableStatusAnswerDoesNotStopThePolling)
{
    // A bulk size of 1 gives three bulks, so each status request concerns one message and a
    // failure can be traced to one row.
    TWhatsAppMessageList list = batch(3, QStringLiteral("occ"), QStringLiteral("[\"A\",\"B\",\"C\"]"));
    QStringList bulks;
    TWhatsAppMessage::SaveAll(year, list, 1, &bulks);
    ASSERT_EQ(SendPendingWhatsAppBulks(year, &bulks), 3);
    // The first status request is answered with a month 13.
    Fault bad;
    bad.status = 200;
    // The prefix limits the fault to status requests.
    bad.pathPrefix = QStringLiteral("/api/bulksms/whatsapp/status/");
    bad.body = QStringLiteral(R"([{"externalmsg_id":"%1","msg_status":"R","statusdate":"2025-13-01 10:00:00"}])")
                   .arg(list[0]->GetExternalMsgId())
                   .toUtf8();
    sim.addFault(bad);
    // The result counts the bulks polled, the failed one included. The exception raised for the
    // bad month is turned into one dialog that quotes the date, and the row concerned keeps its
    // state C.
    EXPECT_EQ(UpdateWhatsAppStatuses(year), 3);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Erreur durant la verification du statut WhatsApp : \r\n")));
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("2025-13-01 10:00:00")));
    // The two other bulks were polled.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("C,S,S"));

    // A refusal with a JSON body is shown and the next bulks are still polled.
    dialogs->clear();
    Fault refused;
    refused.status = 404;
    refused.error = QStringLiteral("Lot inconnu");
    refused.pathPrefix = bad.pathPrefix;
    sim.addFault(refused);
    // The refused bulk is again counted in the result. A single dialog sums up the run, with the
    // number of bulks not updated at its start and the gateway's reason at its end.
    EXPECT_EQ(UpdateWhatsAppStatuses(year), 3);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Erreur durant la verification du statut WhatsApp : \r\n"
                                                          "1 lot(s) sur 3 n'ont pas ete mis a jour")));
    EXPECT_TRUE(dialogs->last().endsWith(QStringLiteral("n'a pas ete mis a jour : Lot inconnu")));
}

TEST_F(WhatsAppStoreTest, PollingWindowIsFifteenDays)
{
    // A bulk size of 1 gives each number its own bulk, so the age and state of one row decide
    // about one bulk.
    TWhatsAppMessage::SaveAll(year, batch(3, QStringLiteral("occ")), 1);
    // Sets up both sides of the limit: 690000000 is 15 days old and still polled, 690000001 is 16
    // days old and left out. The third is recent, and the next statement gives it the final state
    // R, which excludes it for another reason.
    ExecSql(dm->YearSQLConnection(),
            QStringLiteral("UPDATE whatsapp_message SET msg_status = 'C', created_at = CASE `to` "
                           "WHEN '690000000' THEN NOW() - INTERVAL 15 DAY WHEN '690000001' THEN NOW() - INTERVAL 16 DAY "
                           "ELSE NOW() END"));
    ExecSql(dm->YearSQLConnection(),
            QStringLiteral("UPDATE whatsapp_message SET msg_status = 'R' WHERE `to` = '690000002'"));
    const QStringList ids = TWhatsAppMessage::GetNotCompletedBulkId(year);
    EXPECT_EQ(ids, QStringList{scalar(QStringLiteral("SELECT bulk_id FROM whatsapp_message WHERE `to` = '690000000'"))});
}

TEST_F(WhatsAppStoreTest, BalanceAndItsFailures)
{
    sim.setWhatsAppBalance(250);
    EXPECT_EQ(GetWhatsAppBalance(year), 250);
    // The menu command goes through the same request and turns its number into a sentence.
    whatsapp::MenuBalance(year);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Solde WhatsApp restant : 250 message(s)."));

    const QString failure =
        QStringLiteral("Impossible de recuperer le solde WhatsApp. Verifiez la configuration (jeton, URL, endAccountRef).");
    // The answer is a valid 200, but its balance cannot be read as a number. It must count as a
    // failure and not be shown as zero.
    Fault text;
    text.status = 200;
    text.body = R"({"balance":"beaucoup"})";
    sim.addFault(text);
    whatsapp::MenuBalance(year);
    EXPECT_EQ(dialogs->last(), failure);
    // A fault with its default settings is enough here: a refusal leads to the same general text
    // as an unreadable balance.
    Fault refused;
    sim.addFault(refused);
    whatsapp::MenuBalance(year);
    EXPECT_EQ(dialogs->last(), failure);
    Fault drop;
    drop.kind = FaultKind::Drop;
    // With a count of -1 the fault is not used up by the first request and also meets the retry.
    // It stays in force until clearFaults removes it.
    drop.count = -1; // the network layer retries a dropped GET once
    sim.addFault(drop);
    EXPECT_EQ(GetWhatsAppBalance(year), -1);
    sim.clearFaults();
}

TEST_F(WhatsAppStoreTest, ReferenceAndBulkIdAreEncodedInUrls)
{
    // The simulator must expect the same reference as the one stored in the settings, so both are
    // changed. The options are copied, edited and set again as a whole.
    auto options = sim.options();
    options.endAccountRef = QStringLiteral("ECOLE&A B");
    sim.setOptions(options);
    setParam(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QStringLiteral("ECOLE&A B"));
    sim.setWhatsAppBalance(12);
    EXPECT_EQ(GetWhatsAppBalance(year), 12);
    // An unencoded & would end the value after ECOLE and start another parameter. The space must
    // appear as %20.
    EXPECT_TRUE(sim.requestLog().last().target.contains(QStringLiteral("endAccountRef=ECOLE%26A%20B")));
}

TEST_F(WhatsAppStoreTest, TemplateSynchronisation)
{
    auto options = sim.options();
    // Each entry leads to a different result: accepted, five parameters where four are expected, a
    // state in lower case, a name that is not known, and a known name in mixed case.
    options.templates = {
        {QStringLiteral("tovia_student_absent"), 3, QStringLiteral("APPROVED"), QStringLiteral("{{1}} absent"), QStringLiteral("fr")},
        {QStringLiteral("tovia_student_come_late"), 5, QStringLiteral("APPROVED"), QString(), QStringLiteral("fr")},
        {QStringLiteral("tovia_parent_meeting"), 6, QStringLiteral("approved"), QString(), QStringLiteral("fr")},
        {QStringLiteral("tovia_school_holidays"), 2, QStringLiteral("APPROVED"), QString(), QStringLiteral("fr")},
        {QStringLiteral("Tovia_Student_Absent_EN"), 3, QStringLiteral("APPROVED"), QString(), QStringLiteral("en")},
    };
    sim.setOptions(options);
    SyncWhatsAppTemplates(year);
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Synchronisation des modeles WhatsApp terminee.\r\nNombre de modeles recus : 5")});
    // Gives one line of name=reason/expected count per template. A null reason means the template
    // is active.
    auto reasons = [&] {
        return scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(template_name, '=', IFNULL(inactive_reason, 'null'), '/', "
                                     "IFNULL(expected_param_count, 'null')) ORDER BY template_name SEPARATOR ' ') "
                                     "FROM whatsapp_template"));
    };
    // The number shown is the application's own expectation, not the gateway's:
    // tovia_student_come_late reports 5 and is listed with 4. The state is compared with its case,
    // so approved is refused, while names are looked up without regard to case.
    EXPECT_EQ(reasons(), QStringLiteral("Tovia_Student_Absent_EN=null/3 tovia_parent_meeting=NOT_APPROVED/6 "
                                        "tovia_school_holidays=NOT_CONFIGURED/null tovia_student_absent=null/3 "
                                        "tovia_student_come_late=PARAM_MISMATCH/4"));
    // Names sort by character code, which puts the capital T before the small t.
    EXPECT_EQ(TWhatsAppTemplate::GetActiveNames(year),
              (QStringList{QStringLiteral("Tovia_Student_Absent_EN"), QStringLiteral("tovia_student_absent")}));
    const TWhatsAppTemplateList all = TWhatsAppTemplate::GetAll(year);
    ASSERT_EQ(all.size(), 5);
    // The rows follow the same order as above, so index 2 is tovia_school_holidays, and its NULL
    // count is read as -1. Index 3 is tovia_student_absent and index 4 tovia_student_come_late.
    EXPECT_EQ(all[2]->GetExpectedParamCount(), -1);
    EXPECT_EQ(all[3]->GetBody(), QStringLiteral("{{1}} absent"));
    EXPECT_TRUE(all[3]->IsActive());
    EXPECT_FALSE(all[4]->IsActive());

    // An empty answer marks everything missing; a template coming back is recomputed.
    dialogs->clear();
    options.templates.clear();
    sim.setOptions(options);
    SyncWhatsAppTemplates(year);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Synchronisation des modeles WhatsApp terminee.\r\nNombre de modeles recus : 0"));
    // Templates that the gateway no longer lists stay in the table with a reason instead of being
    // deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_template WHERE inactive_reason = 'MISSING_FROM_SERVER'")),
              QStringLiteral("5"));
    options.templates = {{QStringLiteral("tovia_student_absent"), 3, QStringLiteral("APPROVED"), QString(), QStringLiteral("fr")}};
    sim.setOptions(options);
    SyncWhatsAppTemplates(year);
    // The returning template loses its missing mark and is active again. The other four remain
    // inactive, and the total stays at 5 because the existing row is updated.
    EXPECT_EQ(TWhatsAppTemplate::GetActiveNames(year), QStringList{QStringLiteral("tovia_student_absent")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_template")), QStringLiteral("5"));

    // Refusals.
    dialogs->clear();
    // Three ways to fail, each with its own text: a refusal with a JSON error shows the gateway's
    // words, one without JSON shows the status, and a missing reference is reported by the
    // configuration check.
    Fault refused;
    refused.status = 403;
    refused.error = QStringLiteral("Compte suspendu");
    sim.addFault(refused);
    SyncWhatsAppTemplates(year);
    Fault html;
    html.status = 500;
    html.body = "<html/>";
    sim.addFault(html);
    SyncWhatsAppTemplates(year);
    setParam(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QString());
    SyncWhatsAppTemplates(year);
    // The message about the missing reference ends differently here than when sending: it speaks
    // of the application and not of sending messages.
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("Erreur durant la synchronisation des modeles WhatsApp : \r\nCompte suspendu"),
                           QStringLiteral("HTTP Status = 500"),
                           QStringLiteral("Erreur.\r\nLa reference de sous-compte (endAccountRef) n'est pas configuree. "
                                          "Elle est obligatoire pour cette application.")}));
}

TEST(WhatsAppHelpers, KnownTemplates)
{
    // Adding or removing a known template changes this number, so the test has to be updated
    // together with the list.
    EXPECT_EQ(KnownWhatsAppTemplates().size(), 13);
    // The lookup ignores case. An unknown name gives -1, the same value TWhatsAppTemplate reports
    // for a NULL count.
    EXPECT_EQ(LookupExpectedParamCount(QStringLiteral("SCHOOL_FEES_DEADLINE")), 6);
    EXPECT_EQ(LookupExpectedParamCount(QStringLiteral("tovia_student_come_late_en")), 4);
    EXPECT_EQ(LookupExpectedParamCount(QStringLiteral("autre")), -1);
    EXPECT_EQ(LookupTemplateLabel(QStringLiteral("tovia_student_absent")), QStringLiteral("Absence d'un eleve"));
    // Without a label of its own a template is shown under its technical name, so the text is not
    // empty.
    EXPECT_EQ(LookupTemplateLabel(QStringLiteral("autre")), QStringLiteral("autre"));
}

} // namespace
