#pragma once
// "Renvoyer aux échecs": a second chance for the failed SMS of a selection (states "E"
// and "Ex"), typically once their numbers have been corrected. Each failed SMS gives one
// new SMS with the same text, in the same campaign and with the same subject, to the
// person's number as the school's records hold it now; it is stored as any generation
// (its summary, its numbers to fix) and leaves with the next send. The failed rows stay
// as they are. A failed SMS has one second chance at most, whichever workstation asks:
// the unique key on sms.renvoi_de decides, and a second request counts it as previously
// recorded.

#include "data/progress.h"

#include <QList>
#include <QString>

namespace parlo {

// The failed SMS of a selection, read with the person's current number.
struct TSmsEchoue {
    int Id = 0;
    int SmsGroupId = 0;
    QString Matricule;  // student SMS
    int ContactID = -1; // contact SMS when not -1
    QString Objet;
    QString Numero;       // the number it failed on
    QString NumeroActuel; // the person's number in the school's records now
    QString Texte;
    bool DejaRenvoye = false; // already given its second chance
};

struct TRenvoiEchecs {
    QList<TSmsEchoue> Echecs; // the failed SMS of the selection, in the order of their ids
    int Ignores = 0;          // SMS of the selection that are not failed
    // SMS units of the failed SMS not yet given their second chance.
    int Unites() const;
    int ARenvoyer() const;
};

// Reads the failed SMS among SmsIds (one statement per few thousand ids).
TRenvoiEchecs LireSmsEchoues(const QString& Annee, const QList<int>& SmsIds);

// The confirmation: how many SMS go again and their units, and what is left aside.
QString RenvoiConfirmationText(const TRenvoiEchecs& Renvoi);

// The whole command: reads the selection, says when nothing of it can go again, asks the
// confirmation, then stores the new SMS as a generation does (summary, success dialog).
// Returns whether SMS were stored.
bool RenvoyerAuxEchecs(const QString& Annee, const QList<int>& SmsIds, const TaskProgress& Progress = {});

} // namespace parlo
