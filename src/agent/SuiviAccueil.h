#pragma once
// The figures of the main window's home view for one year: messages waiting, sent and
// delivered today, failed in the last 7 days, bulks whose sending outcome is unknown, the
// numbers to fix, the SMS whose follow-up has stopped, the last state received and the sending agent's last run. Each figure
// counts the rows of the list it opens: the SMS to students, the SMS to staff and contacts
// and the WhatsApp messages are counted apart. Read in one statement, so that refreshing
// the view at every return to the window costs one round trip.

#include "sms/ListeMessageQuery.h"

#include <QDateTime>
#include <QString>

namespace parlo {

struct TSuiviAccueil {
    struct Canal {
        int EnAttente = 0;
        int EnvoyesAujourdhui = 0;
        int RemisAujourdhui = 0;
        int EchecsSeptJours = 0;
        int LotsIncertains = 0; // bulks, not messages
        int Programmes = 0;     // waiting, scheduled for later (not in EnAttente)
        // The figure of a view (Aucun gives 0).
        int Valeur(TSuivi Suivi) const;
    };
    Canal Sms;          // the student list's rows
    Canal SmsPersonnel; // the staff and contacts list's rows
    Canal WhatsApp;
    const Canal& De(TCanalSuivi Liste) const;
    int NumerosACorriger = 0;     // the lines of the numbers to fix (ListNumbersToFix)
    // SMS of both lists still in progress at the gateway whose state is no longer asked
    // for: created more than smsgateway::kFollowUpDays days ago (the lists say
    // "Suivi arrêté" on them).
    int SuiviArrete = 0;
    QDateTime DerniereMiseAJour;  // the latest state received for an SMS or a WhatsApp message; null when none
    bool AgentPeutEnvoyer = false; // PARLO_AGENT_MAY_SEND
    QDateTime DernierPassageAgent; // PARLO_AGENT_LAST_RUN; null when the agent never ran
};

// Reads the figures of a year from the data module's year connection, in one statement.
// Raises DatabaseError.
TSuiviAccueil LireSuiviAccueil(const QString& Annee);

} // namespace parlo
