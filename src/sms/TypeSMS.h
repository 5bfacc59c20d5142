#pragma once
// Message types (table type_sms): the kind of a campaign, which decides the generator
// that a campaign opens.

#include <QList>
#include <QString>
#include <memory>

class QComboBox;

namespace parlo {

class TTypeSMS {
public:
    TTypeSMS(int Id, const QString& Intitule, bool SouscriptionRequise, const QString& TemplateSMS);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetIntitule() const { return m_intitule; }
    void SetIntitule(const QString& v) { m_intitule = v; }
    bool GetSouscriptionRequise() const { return m_souscriptionRequise; }
    void SetSouscriptionRequise(bool v) { m_souscriptionRequise = v; }
    QString GetTemplateSMS() const { return m_templateSMS; }
    void SetTemplateSMS(const QString& v) { m_templateSMS = v; }

    // The type of that id, or none; two rows raise the consistency exception.
    static std::shared_ptr<TTypeSMS> getTypeSMSByID(int id_type_sms, const QString& Annee);
    // Every type, by id.
    static QList<std::shared_ptr<TTypeSMS>> GetAll(const QString& Annee);

    // Drop-down list of the types (defined with the screens, parlo_ui): with WithAllOption a
    // first item "Tout" carries a type of id 0.
    static void LoadIntoCombobox(QComboBox* Combobox, const QString& Annee, bool WithAllOption);
    static void FreeCombobox(QComboBox* Combobox);

private:
    int m_id;
    QString m_intitule;
    bool m_souscriptionRequise;
    QString m_templateSMS;
};

} // namespace parlo
