#pragma once
// The credit check made before a send of WhatsApp messages posts anything: the messages
// waiting (bulk by bulk, oldest first) against the balance of the sub-account, read with
// one request per send. When they exceed it, the workstation asks whether to send what
// the balance covers (the oldest bulks first), everything anyway, or nothing; the agent
// sends what it covers and writes the rest in its log. The send is then given the bulks
// it may post.

#include "sms/CreditCheck.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace parlo {

struct TWhatsAppSendChoice {
    bool Send = true;                    // false: the user chose to send nothing
    std::optional<QStringList> BulkIds;  // the bulks the send may post; none: every waiting bulk
    const QStringList* Bulks() const { return BulkIds ? &*BulkIds : nullptr; }
};

TWhatsAppSendChoice CheckWhatsAppCreditBeforeSending(const QString& Annee, CreditCheckMode Mode);

} // namespace parlo
