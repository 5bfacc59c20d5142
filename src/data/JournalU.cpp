#include "data/JournalU.h"

#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"

namespace parlo {

void TJournal::UpdateJournal(const QString& Login, const QString& LibelleOperation,
                             const QString& Operation, const QString& Domaine)
{
    if (Login.isEmpty())
        return;
    try {
        const QString machine = GetComputerNameStr() + QLatin1Char('-') + GetIP();
        // Date and time are the server's clock, read once by the insert itself: a date
        // and a time read apart could straddle midnight.
        SqlQuery q(TMainDataModule::current().YearSQLConnection(),
                   QStringLiteral("INSERT INTO journal (utilisateur,libelle,poste,operation,domaine,date,heure)\n"
                                  "VALUES (:utilisateur, :libelle, :machine, :operation, :domaine, "
                                  "DATE_FORMAT(NOW(), '%Y/%m/%d'), DATE_FORMAT(NOW(), '%H:%i'))"));
        q.bind(QStringLiteral(":utilisateur"), Login)
            .bind(QStringLiteral(":libelle"), LibelleOperation)
            .bind(QStringLiteral(":machine"), machine)
            .bind(QStringLiteral(":operation"), Operation)
            .bind(QStringLiteral(":domaine"), Domaine)
            .exec();
    } catch (...) {
        // Outside a transaction a journal entry never disturbs the caller. Inside one, the
        // failure is the transaction's: its other statements fail the same way (a lost
        // link, a refused write), and the change must not be reported as made.
        if (TMainDataModule::hasCurrent() && TMainDataModule::current().InTransaction())
            throw;
    }
}

} // namespace parlo
