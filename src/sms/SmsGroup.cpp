/*
 * Reads campaigns from a year's sms_group table into shared TSmsGroup objects. Both lookups check
 * the year first, share one column list with a different tail, and build each campaign without its
 * type. The type comes from a second lookup, made once the campaign rows have been read.
 */
#include "sms/SmsGroup.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"

#include <QHash>

namespace parlo {

namespace {

QString campaignQuery(const QString& Annee, const QString& tail)
{
    return QStringLiteral("SELECT id, intitule, info, id_type_sms, sms_mask, langue FROM ")
        + sms::Table(Annee, QStringLiteral("sms_group")) + tail;
}

// Expects q to stand on a row. A langue value that LanguageFromCode does not resolve gives French,
// so the campaign has a language in each case.
std::shared_ptr<TSmsGroup> campaignFromRow(const SqlQuery& q, std::shared_ptr<TTypeSMS> type)
{
    auto campaign = std::make_shared<TSmsGroup>(q.value(QStringLiteral("id")).toInt(), q.text(QStringLiteral("intitule")),
                                                std::move(type), q.text(QStringLiteral("info")),
                                                q.text(QStringLiteral("sms_mask")));
    campaign->SetLangue(
        platform::LanguageFromCode(q.text(QStringLiteral("langue"))).value_or(platform::Language::French));
    return campaign;
}

} // namespace

TSmsGroup::TSmsGroup(int Id, const QString& Intitule, std::shared_ptr<TTypeSMS> TypeSMS, const QString& Info,
                     const QString& TemplateSMS)
    : m_id(Id), m_intitule(Intitule), m_typeSMS(std::move(TypeSMS)), m_info(Info), m_templateSMS(TemplateSMS)
{
}

std::shared_ptr<TSmsGroup> TSmsGroup::FindById(const QString& Annee, int Id)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), campaignQuery(Annee, QStringLiteral(" WHERE id = :id")));
    q.bind(QStringLiteral(":id"), Id).exec();
    if (!q.next())
        return nullptr;
    const int typeId = q.value(QStringLiteral("id_type_sms")).toInt();
    auto campaign = campaignFromRow(q, nullptr);
    // A duplicate id gives the same null as a missing one, so the caller cannot tell the two
    // apart.
    if (q.next())
        return nullptr;
    campaign->SetTypeSMS(TTypeSMS::getTypeSMSByID(typeId, Annee));
    return campaign;
}

QList<std::shared_ptr<TSmsGroup>> TSmsGroup::GetAll(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), campaignQuery(Annee, QStringLiteral(" ORDER BY id ASC")));
    q.exec();
    QList<std::shared_ptr<TSmsGroup>> campaigns;
    QList<int> typeIds;
    while (q.next()) {
        typeIds.append(q.value(QStringLiteral("id_type_sms")).toInt());
        campaigns.append(campaignFromRow(q, nullptr));
    }
    // Each type is read once; campaigns of one type share the object.
    QHash<int, std::shared_ptr<TTypeSMS>> types;
    // typeIds was filled in step with campaigns, so index i means the same row in both. Campaigns
    // with types 3, 3, 5 cost two type lookups.
    for (qsizetype i = 0; i < campaigns.size(); ++i) {
        const int typeId = typeIds.at(i);
        // Testing the key rather than the value means that a null result is remembered too and not
        // looked up again.
        if (!types.contains(typeId))
            types.insert(typeId, TTypeSMS::getTypeSMSByID(typeId, Annee));
        campaigns[i]->SetTypeSMS(types.value(typeId));
    }
    return campaigns;
}

} // namespace parlo
