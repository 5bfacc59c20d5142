#pragma once
// A second chance for failed WhatsApp messages (state "E"), typically once their numbers
// have been corrected: each gives one new message with a new message id, the same
// template, parameters and occasion, to the person's number as the school's records hold
// it now, sent at once. The failed rows stay as they are. A failed message has one second
// chance at most, whichever workstation asks: the unique key on
// whatsapp_message.renvoi_de decides.

#include "data/progress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace parlo {

struct TWhatsAppEchoue {
    qlonglong Id = 0;
    int IdTypeSMS = -1;
    QString MatEleve;   // student message
    int ContactID = -1; // contact message when not -1
    QString Numero;       // the number it failed on
    QString NumeroActuel; // the person's number in the school's records now
    QString TemplateName;
    QString TemplateParams;
    QString OccasionRef;
    bool DejaRenvoye = false;
};

struct TWhatsAppEchecs {
    QList<TWhatsAppEchoue> Echecs; // failed messages of the selection, by id
    int Ignores = 0;               // messages of the selection that did not fail
    int ARenvoyer() const;
};

// Reads the failed messages among Ids (one statement per few thousand ids).
TWhatsAppEchecs LireWhatsAppEchoues(const QString& Annee, const QList<qlonglong>& Ids);

struct TWhatsAppRenvoiResult {
    int Stored = 0;    // new messages stored
    int Previous = 0;  // failed messages already given their second chance
    int Absent = 0;    // failed messages whose person has no number now
    QStringList BulkIds; // the bulks of the new messages
};

// Stores one new message per failed message not yet resent, in bulks of MaxPerBulk, in
// one transaction (run again with new ids when another workstation's save meets it).
TWhatsAppRenvoiResult StoreWhatsAppRenvois(const QString& Annee, const QList<TWhatsAppEchoue>& Echecs, int MaxPerBulk);

// Test seam: called inside StoreWhatsAppRenvois' transaction, once its rows are inserted
// and before its commit (empty: nothing).
void SetWhatsAppRenvoiHookForTests(std::function<void()> Hook);

// The confirmation's text.
QString WhatsAppRenvoiConfirmationText(const TWhatsAppEchecs& Echecs);

// The whole command of the status list: reads the selection, asks the confirmation,
// stores the new messages and sends their bulks at once, then tells what was done.
// Returns the number of messages stored.
int RenvoyerWhatsAppEchecs(const QString& Annee, const QList<qlonglong>& Ids, const TaskProgress& Progress = {});

} // namespace parlo
