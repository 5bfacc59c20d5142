#pragma once
// The WhatsApp gateway commands: configuration check, sending of the waiting bulks, status
// polling, balance, and the three settings they read. Each request is a blocking call with
// the token client; refusals are reported through the dialog layer and the routine goes
// on with the next bulk.

#include "data/progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace parlo {

// The settings of a year, read at every use; the token is decrypted.
QString GetWhatsAppApiToken(const QString& Annee);
QString GetWhatsAppApiBaseUrl(const QString& Annee);
QString GetWhatsAppEndAccountRef(const QString& Annee);
// PARLO_WHATSAPP_MAX_MESSAGES_PER_BULK; 1000 when it is not an integer or below 1.
int GetWhatsAppMaxMessagesPerBulk(const QString& Annee);

// What became of a send or an update the user stopped: the bulks sent (or updated) and
// the bulks there were to treat. A send also tells the bulks the gateway said it already
// held, and their messages: they were not posted twice and are followed from then on.
struct WhatsAppStop {
    bool Stopped = false;
    int Done = 0;
    int Total = 0;
    int AlreadyReceived = 0;
    int AlreadyReceivedMessages = 0;
};
// The line a stopped send or update adds to its result; empty when it was not stopped.
QString WhatsAppSendStoppedLine(const WhatsAppStop& Stop);
QString WhatsAppUpdateStoppedLine(const WhatsAppStop& Stop);

// True when token, base URL and end-account reference are set; otherwise shows the error
// of the first one missing and returns false.
bool CheckWhatsAppConfiguration(const QString& Annee);
// Posts the waiting bulks (the given ones, or every bulk with a waiting row when BulkIds
// is null). Returns the number of bulks the gateway accepted; -1 when the configuration
// check failed. A bulk the gateway refused as it stood (400, 401, 403, 422, or no byte
// sent) waits again; one whose answer is anything else but its states stays uncertain,
// except that an answer saying the gateway already holds it (409) counts it as received.
// A gateway address the token must not go to raises its refusal before any bulk moves.
// The statements do not grow with the number of bulks: the bulks are claimed and read
// together, all their rows leave "W" before the first post, and the answers are stored
// together after the last one. Progress is told each bulk before it is posted, with
// CanStop: at the user's stop nothing more is posted, the bulks not posted wait again, and
// Stop (when given) says how far the send went.
int SendPendingWhatsAppBulks(const QString& Annee, const QStringList* BulkIds = nullptr,
                             const TaskProgress& Progress = {}, WhatsAppStop* Stop = nullptr);
// Posts again, at the user's explicit request, the messages of Ids whose outcome is
// uncertain (the others are left as they are): they wait again and their bulks are sent
// at once. Released receives how many were put back to wait. Returns the number of bulks
// the gateway accepted; -1 when the configuration check failed.
int ResendUncertainWhatsAppMessages(const QString& Annee, const QList<qlonglong>& Ids, int* Released = nullptr,
                                    const TaskProgress& Progress = {}, WhatsAppStop* Stop = nullptr);
// Polls the bulks in progress, and asks the bulks of uncertain outcome under their bulk
// id, at most once per PARLO_MIN_STATUS_CHECK_DELAY over every workstation: an answer
// naming their messages stores their states, any other (404 included: the gateway may
// file a bulk under an id of its own) leaves them uncertain, without a report.
// Returns the number of bulks asked, -1 when token or base URL is empty.
// A bulk whose answer cannot be read is left as it was; the others are still polled, and
// the failures are reported in one dialog at the end. The answers read are stored together
// once the requests are over, in one statement: a database failure there leaves every
// bulk as it was, to be asked again, and is raised. Progress is told each
// bulk before it is polled, with CanStop: at the user's stop no more bulk is asked, the
// dialog at the end says so, and the number of bulks polled is returned.
int UpdateWhatsAppStatuses(const QString& Annee, const TaskProgress& Progress = {});
// Messages left on the end account; -1 on any failure.
int GetWhatsAppBalance(const QString& Annee, const TaskProgress& Progress = {});

namespace whatsapp {
// The gateway's URL for a path below "/api/bulksms/whatsapp/".
QString GatewayUrl(const QString& Annee, const QString& path);
// A value for a URL path segment or query item, percent-encoded.
QString UrlValue(const QString& value);
// The main-window commands: their whole dialog sequence.
void MenuSendPending(const QString& Annee, const TaskProgress& Progress = {}, const QStringList* BulkIds = nullptr);
void MenuBalance(const QString& Annee, const TaskProgress& Progress = {});
// Called by a send after a bulk's rows became uncertain and before their post leaves.
void SetPostTakenHookForTests(std::function<void()> Hook);
// Called by a send before each attempt to give the rows of a post that never left back to
// "W".
void SetRestoreHookForTests(std::function<void()> Hook);
} // namespace whatsapp

} // namespace parlo
