#pragma once
// The operations journal: one row of table journal per login attempt, disconnection,
// exit and change to shared data.

#include <QString>

namespace parlo {

class TJournal {
public:
    // Writes one journal row on the year connection (joining the caller's open
    // transaction). Writes nothing for an empty login. Outside a transaction it never
    // raises; inside one a failure is raised, so that the caller's transaction fails.
    static void UpdateJournal(const QString& Login, const QString& LibelleOperation,
                              const QString& Operation, const QString& Domaine);
};

} // namespace parlo
