#pragma once
// Contacts outside the student body (table contact) and their groups (table cgroup).

#include <QList>
#include <QString>
#include <memory>

class QComboBox;

namespace parlo {

class TCCGroup {
public:
    TCCGroup(int ID, const QString& Name, const QString& Description)
        : m_id(ID), m_name(Name), m_description(Description)
    {
    }

    int GetID() const { return m_id; }
    void SetID(int v) { m_id = v; }
    QString GetName() const { return m_name; }
    void SetName(const QString& v) { m_name = v; }
    QString GetDescription() const { return m_description; }
    void SetDescription(const QString& v) { m_description = v; }

    // Every group of the connected year database, by name.
    static QList<std::shared_ptr<TCCGroup>> GetAll(const QString& Annee);

    // Drop-down list of the groups (defined with the screens, parlo_ui): with
    // WithAllOption a first item "Tous les groupes" carries a group of id -1.
    static void LoadComboboxCGroup(QComboBox* Combobox, const QString& Annee, bool WithAllOption);
    static void FreeComboboxCGroup(QComboBox* Combobox);

private:
    int m_id;
    QString m_name;
    QString m_description;
};

class TCContact {
public:
    TCContact(int ID, const QString& Name, const QString& Phone, const QString& WhatsApp, const QString& Email,
              const QString& Address)
        : m_id(ID), m_name(Name), m_phone(Phone), m_whatsApp(WhatsApp), m_email(Email), m_address(Address)
    {
    }

    int GetID() const { return m_id; }
    void SetID(int v) { m_id = v; }
    QString GetName() const { return m_name; }
    void SetName(const QString& v) { m_name = v; }
    QString GetPhone() const { return m_phone; }
    void SetPhone(const QString& v) { m_phone = v; }
    QString GetWhatsApp() const { return m_whatsApp; }
    void SetWhatsApp(const QString& v) { m_whatsApp = v; }
    QString GetEmail() const { return m_email; }
    void SetEmail(const QString& v) { m_email = v; }
    QString GetAddress() const { return m_address; }
    void SetAddress(const QString& v) { m_address = v; }

private:
    int m_id;
    QString m_name;
    QString m_phone;
    QString m_whatsApp;
    QString m_email;
    QString m_address;
};

} // namespace parlo
