/*
 * Loads the contact groups of the connected year, one shared TCCGroup per row in name order; Annee
 * is only checked and plays no part in the query text.
 */
#include "sms/CContact.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"

namespace parlo {

QList<std::shared_ptr<TCCGroup>> TCCGroup::GetAll(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    // The groups of the database the year connection points at.
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT id, name, description FROM cgroup ORDER BY name ASC"));
    q.exec();
    // Stays empty when the table holds no group.
    QList<std::shared_ptr<TCCGroup>> groups;
    while (q.next())
        groups.append(std::make_shared<TCCGroup>(q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()));
    return groups;
}

} // namespace parlo
