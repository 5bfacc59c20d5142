#pragma once
// The bulk-SMS gateway commands of the main window: log in, send the stored SMS in bulks
// of JSON, poll the states of the bulks in progress, read the balance. Each command runs
// to its end with blocking requests and reports through the dialog layer.

#include "data/session.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace parlo {

// Loads the decrypted credentials and the base URL into the session and logs in.
void AuthenticateSMSGateway(SessionState& session);
// Sends every pending bulk; Count = number of bulks transmitted, 0 when none or when
// sending stopped on an error, -1 when a sending setting is missing.
void SendCreatedSMS(SessionState& session, int& Count);
// Polls the bulks in progress; Count = number of bulks polled, 0 when none, -1 when the
// status path is missing; unchanged when the minimum delay blocks the poll.
void UpdateMessagesStatus(SessionState& session, int& Count);
// "Consulter votre solde".
void ConsulterSoldeSMS(SessionState& session);

namespace smsgateway {
// One JSON string value (quotes included), escaped as JSON requires.
QString JsonString(const QString& value);
} // namespace smsgateway
} // namespace parlo
