/*
 * Loads one subscription by id from a year's souscription table, then its message type through
 * TTypeSMS. A missing row gives null, while a second row with the same id raises a ParloError
 * before the type is looked up.
 */
#include "sms/Souscription.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Gives Tr a static tr() whose translation context is "Souscription"; changing that name would
    // detach the existing translations.
    Q_DECLARE_TR_FUNCTIONS(Souscription)
};
} // namespace

TSouscription::TSouscription(int Id, const QString& Matricule, std::shared_ptr<TTypeSMS> TypeSMS)
    : m_id(Id), m_matricule(Matricule), m_typeSMS(std::move(TypeSMS))
{
}

std::shared_ptr<TSouscription> TSouscription::getSouscriptionByID(int id_souscription, const QString& Annee)
{
    sms::CheckAnneeIndiquee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT id, mat_eleve, id_type_sms FROM ")
                   + sms::Table(Annee, QStringLiteral("souscription")) + QStringLiteral(" WHERE id = :id"));
    q.bind(QStringLiteral(":id"), id_souscription).exec();
    if (!q.next())
        return nullptr;
    // The columns are copied out first, because the next() that checks for a duplicate moves the
    // query off this row.
    const int id = q.value(QStringLiteral("id")).toInt();
    const QString matricule = q.text(QStringLiteral("mat_eleve"));
    const int typeId = q.value(QStringLiteral("id_type_sms")).toInt();
    if (q.next())
        throw ParloError(
            Tr::tr("Plus d'une souscription ont le meme identifiant : base de données incohérente."));
    return std::make_shared<TSouscription>(id, matricule, TTypeSMS::getTypeSMSByID(typeId, Annee));
}

} // namespace parlo
