#pragma once
// The bulk-SMS gateway commands of the main window: log in, send the stored SMS in bulks
// of JSON, poll the states of the bulks in progress, read the balance. Each command runs
// to its end with blocking requests and reports through the dialog layer.

#include "data/progress.h"
#include "data/session.h"
#include "sms/CreditCheck.h"
#include "net/UnitHttpRequestUtils.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace parlo {

// Loads the decrypted credentials and the base URL into the session and logs in; false
// (the failure shown) when a setting is missing or the gateway refuses or does not answer.
bool AuthenticateSMSGateway(SessionState& session);
// Sends every pending bulk; Count = number of bulks transmitted (also when sending
// stopped on an error), 0 when none, -1 when a sending setting is missing. Progress is
// told each bulk's check and post as a step that can stop: once it answers stop, nothing
// more is posted, the bulks not posted are left waiting and the outcome says so.
// Limit (from CheckCreditBeforeSending): the bulks are posted in order while their units
// fit in it; the first that does not fit and those after it wait, and the outcome says so.
void SendCreatedSMS(SessionState& session, int& Count, const TaskProgress& Progress = {},
                    const SmsSendLimit& Limit = {});
// Polls the bulks in progress, each on its own (a failing bulk does not stop the others);
// Count = number of bulks whose states were applied, 0 when none, -1 when the status path
// is missing; unchanged when the minimum delay blocks the poll. The minimum delay starts
// again only when a request reached the gateway. Progress is told each bulk's request as
// a step that can stop.
void UpdateMessagesStatus(SessionState& session, int& Count, const TaskProgress& Progress = {});
// "Consulter votre solde".
void ConsulterSoldeSMS(SessionState& session);

namespace smsgateway {
// The state of one SMS read from a state answer.
struct SmsState {
    QString messageId;
    QDateTime doneAt; // invalid: the server's clock
    std::optional<int> smsCount; // absent or not an integer: the stored count is kept
    QString statusName;
    QString statusDescription;
};
// An element of a state answer left out because its date could not be read.
struct UnreadableState {
    QString messageId;
    QString date;
};
// A state answer read without touching the database: one state per SMS in the order of
// first appearance (a later element for the same SMS overrides an earlier one), and the
// bulks it speaks for. A missing or null date gives an invalid doneAt (the server's clock
// is stored); an element whose date cannot be read is left out and listed in unreadable.
// Raises a ParloError for another missing member.
struct StatusAnswer {
    QList<SmsState> states;
    QStringList bulks;
    QList<UnreadableState> unreadable;
};
// The line of a command's outcome naming the elements left out for their date; empty
// when there is none.
QString UnreadableStatesLine(const QList<UnreadableState>& Unreadable);
StatusAnswer ReadStatusAnswer(const QJsonArray& JsonResponseData, bool updatestatus);
// The body of an answer as a JSON array; a ParloError for anything else.
QJsonArray ParseAnswerArray(const QString& body);
// The "balance" member of a balance answer as text; a ParloError when it is absent.
QString ReadBalanceAnswer(const QString& body);

// Bulks posted together by a send: each post of a group leaves at once, right after the
// renewal of the group's claims, and the answers of the group are stored in one statement.
inline constexpr int kPostsAtOnce = 16;
// The outcome of one post of PostTogether: the answer, or what the post raised (a
// transport failure: it may have reached the gateway).
struct PostOutcome {
    TKolvarClientResponse response;
    std::exception_ptr failure;
};
// Posts (URL, body) each once, all at the same time, each on a client of its own made by
// MakeClient (called in the post's own thread), and returns when every post has its
// outcome, in the order given. The calling thread serves its events meanwhile (user input
// apart).
QList<PostOutcome> PostTogether(const std::function<std::unique_ptr<TKolvarClient>()>& MakeClient,
                                const QList<QPair<QString, QByteArray>>& Posts);
// Runs requests (each makes its own client, in its own thread) all at the same time, and
// returns when each has its outcome, in the order given; one request runs in the calling
// thread.
QList<PostOutcome> RequestTogether(const QList<std::function<TKolvarClientResponse()>>& Requests);

// One JSON string value (quotes included), escaped as JSON requires.
QString JsonString(const QString& value);

// SMS in progress at the gateway ("C", "S") have their state asked for during this many
// days after they were created; after that their follow-up stops and they keep their
// last state.
inline constexpr int kFollowUpDays = 15;
// Whether the rows of Alias in the table sms are inside that window (a boolean SQL
// expression; false for a row without a creation date).
QString FollowUpWindowCondition(const QString& Alias);
// The SMS in progress whose follow-up has stopped (a boolean SQL expression over Alias).
QString FollowUpStoppedCondition(const QString& Alias);
// What the lists say of them: "Suivi arrêté (plus de 15 jours)".
QString FollowUpStoppedText();

// The state description of an SMS the gateway did not take.
inline const QString kRecipientRefused = QStringLiteral(
    "Numéro refusé par le serveur d'envoi : seuls les numéros de 9 chiffres commençant par 6 sont acceptés.");
inline const QString kNotReported =
    QStringLiteral("Message non reçu par le serveur d'envoi : absent de sa réponse pour ce bloc.");
} // namespace smsgateway
} // namespace parlo
