/*
 * Builds one query on the mask fields, joined to the type link table only when a type is given,
 * and maps each row to an object.
 */
#include "sms/SMSFieldMask.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"

namespace parlo {

QList<std::shared_ptr<TSMSFieldMask>> TSMSFieldMask::GetListSMSField(const QString& Annee, int id_type_sms)
{
    sms::CheckAnneePassee(Annee);
    // DISTINCT lists a field once even if it is linked twice to the same type.
    QString sql = QStringLiteral("SELECT DISTINCT f.id, f.field, f.intitule FROM ")
        + sms::Table(Annee, QStringLiteral("sms_field_mask")) + QStringLiteral(" f");
    if (id_type_sms != -1)
        sql += QStringLiteral(" INNER JOIN ") + sms::Table(Annee, QStringLiteral("sms_field_mask_type_sms"))
            + QStringLiteral(" ft ON ft.id_sms_field_mask = f.id WHERE ft.id_type_sms = :type");
    sql += QStringLiteral(" ORDER BY f.id ASC");
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), sql);
    // Same test as for the join: the :type placeholder is in the statement only in that case.
    if (id_type_sms != -1)
        q.bind(QStringLiteral(":type"), id_type_sms);
    q.exec();
    QList<std::shared_ptr<TSMSFieldMask>> fields;
    while (q.next())
        fields.append(std::make_shared<TSMSFieldMask>(q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()));
    return fields;
}

} // namespace parlo
