#pragma once
// The credit check made before a send of SMS posts anything: the units waiting (bulk by
// bulk, oldest first, as the send would post them) against the balance the gateway gives,
// read with one request per send. When the units exceed the balance, the workstation asks
// whether to send what the balance covers (the oldest bulks first), everything anyway, or
// nothing; the agent sends what it covers and writes the rest in its log. The send is
// then told its limit.

#include "data/session.h"

#include <QList>
#include <QString>
#include <optional>

namespace parlo {

// The most a send may post: bulks are posted in their order while their units fit, and
// the first that does not fit stops the posting (the later ones wait with it).
struct SmsSendLimit {
    qint64 MaxUnits = -1; // -1: no limit
    bool Limited() const { return MaxUnits >= 0; }
};

// The units of the bulks waiting to be sent, oldest first.
struct TWaitingBulk {
    QString BulkId;
    qint64 Units = 0;
};
QList<TWaitingBulk> WaitingSmsBulks(const QString& Annee);

// What the balance covers of the waiting bulks, oldest first.
struct TCreditCover {
    int Bulks = 0;
    qint64 Units = 0;
};
TCreditCover CoveredBy(const QList<TWaitingBulk>& Waiting, qint64 Balance);

// The balance of the gateway account (one request, with the session's credentials and
// base URL, as AuthenticateSMSGateway loaded them); a ParloError when it cannot be read.
qint64 ReadSmsBalance(const SessionState& session);

enum class CreditCheckMode {
    Ask,         // a workstation: the user chooses
    CoveredOnly, // the agent: what the balance covers, the rest logged
};

// The check itself, before the send: nothing is read from the gateway when nothing waits.
// Returns the send's limit, or nothing when the user chose to send nothing.
std::optional<SmsSendLimit> CheckCreditBeforeSending(SessionState& session, CreditCheckMode Mode);

} // namespace parlo
