#pragma once
// Campaigns (table sms_group): a title, a message type, the period number of the
// period-bound types and the campaign's own mask, which the generators fill.

#include "platform/translation.h"
#include "sms/TypeSMS.h"

#include <QList>
#include <QString>
#include <memory>

class QComboBox;

namespace parlo {

class TSmsGroup {
public:
    TSmsGroup(int Id, const QString& Intitule, std::shared_ptr<TTypeSMS> TypeSMS, const QString& Info,
              const QString& TemplateSMS);

    int GetId() const { return m_id; }
    void SetId(int v) { m_id = v; }
    QString GetIntitule() const { return m_intitule; }
    void SetIntitule(const QString& v) { m_intitule = v; }
    std::shared_ptr<TTypeSMS> GetTypeSMS() const { return m_typeSMS; }
    void SetTypeSMS(std::shared_ptr<TTypeSMS> v) { m_typeSMS = std::move(v); }
    QString GetInfo() const { return m_info; }
    void SetInfo(const QString& v) { m_info = v; }
    QString GetTemplateSMS() const { return m_templateSMS; }
    void SetTemplateSMS(const QString& v) { m_templateSMS = v; }
    // The language of the phrases the program writes into the campaign's messages.
    platform::Language GetLangue() const { return m_langue; }
    void SetLangue(platform::Language v) { m_langue = v; }

    // The campaign when exactly one row has that id; otherwise none.
    static std::shared_ptr<TSmsGroup> FindById(const QString& Annee, int Id);
    // Every campaign, by id, each with its type.
    static QList<std::shared_ptr<TSmsGroup>> GetAll(const QString& Annee);

    // Drop-down list of the campaigns (defined with the screens, parlo_ui): with
    // WithAllOption a first item "Tout" carries a campaign of id 0.
    static void LoadIntoCombobox(QComboBox* Combobox, const QString& Annee, bool WithAllOption);
    static void FreeCombobox(QComboBox* Combobox);

private:
    int m_id;
    QString m_intitule;
    std::shared_ptr<TTypeSMS> m_typeSMS;
    QString m_info;
    QString m_templateSMS;
    platform::Language m_langue = platform::Language::French;
};

} // namespace parlo
