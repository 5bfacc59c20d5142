/*
 * Reads the message types of a given year from its type_sms table, either one by id or the whole
 * list, and turns each row into a newly allocated object through one shared row reader. Nothing is
 * cached here, so a setter called on a returned object changes neither the table nor what a later
 * read gives.
 */
#include "sms/TypeSMS.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(TypeSMS)
};
} // namespace

namespace {

// Both queries must select these four columns, since they are read by name. Subscription counts as
// required when the column's text is exactly 1; any other text reads as false.
std::shared_ptr<TTypeSMS> typeFromRow(const SqlQuery& q)
{
    return std::make_shared<TTypeSMS>(q.value(QStringLiteral("id")).toInt(), q.text(QStringLiteral("intitule")),
                                      q.text(QStringLiteral("require_subscription")) == QLatin1String("1"),
                                      q.text(QStringLiteral("sms_mask")));
}

} // namespace

TTypeSMS::TTypeSMS(int Id, const QString& Intitule, bool SouscriptionRequise, const QString& TemplateSMS)
    : m_id(Id), m_intitule(Intitule), m_souscriptionRequise(SouscriptionRequise), m_templateSMS(TemplateSMS)
{
}

std::shared_ptr<TTypeSMS> TTypeSMS::getTypeSMSByID(int id_type_sms, const QString& Annee)
{
    sms::CheckAnneeIndiquee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT id, intitule, require_subscription, sms_mask FROM ")
                   + sms::Table(Annee, QStringLiteral("type_sms")) + QStringLiteral(" WHERE id = :id"));
    q.bind(QStringLiteral(":id"), id_type_sms).exec();
    if (!q.next())
        return nullptr;
    // The row is read before next() is called again, because that call moves the query off it.
    auto type = typeFromRow(q);
    if (q.next())
        throw ParloError(Tr::tr("Plus d'un type de SMS ont le meme identifiant : base de données incohérente."));
    return type;
}

QList<std::shared_ptr<TTypeSMS>> TTypeSMS::GetAll(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT id, intitule, require_subscription, sms_mask FROM ")
                   + sms::Table(Annee, QStringLiteral("type_sms")) + QStringLiteral(" ORDER BY id ASC"));
    q.exec();
    QList<std::shared_ptr<TTypeSMS>> types;
    while (q.next())
        types.append(typeFromRow(q));
    return types;
}

} // namespace parlo
