#pragma once
// Catalogue of mask fields (table sms_field_mask) and the types that may use each
// (sms_field_mask_type_sms).

#include <QList>
#include <QString>
#include <memory>

namespace parlo {

class TSMSFieldMask {
public:
    TSMSFieldMask(int Id, const QString& Field, const QString& Intitule) : m_id(Id), m_field(Field), m_intitule(Intitule)
    {
    }

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetField() const { return m_field; }
    void SetField(const QString& v) { m_field = v; }
    QString GetIntitule() const { return m_intitule; }
    void SetIntitule(const QString& v) { m_intitule = v; }

    // The fields offered for a type, by id; id_type_sms -1 lists every field.
    static QList<std::shared_ptr<TSMSFieldMask>> GetListSMSField(const QString& Annee, int id_type_sms);

private:
    int m_id;
    QString m_field;
    QString m_intitule;
};

} // namespace parlo
