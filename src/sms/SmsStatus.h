#pragma once
// The states of an SMS (sms.status_name) with the names the lists show.

#include <QList>
#include <QString>
#include <memory>

class QComboBox;

namespace parlo {

class TSmsStatus {
public:
    TSmsStatus(const QString& Name, const QString& DisplayName) : m_name(Name), m_displayName(DisplayName) {}

    QString GetName() const { return m_name; }
    void SetName(const QString& v) { m_name = v; }
    QString GetDisplayName() const { return m_displayName; }
    void SetDisplayName(const QString& v) { m_displayName = v; }

    // The six states W, C, S, R, E, Ex in this order.
    static QList<std::shared_ptr<TSmsStatus>> BuildAll();
    // The display name of a state code; the code itself when it is not one of the six.
    static QString DisplayNameOf(const QString& Name);

    // Drop-down list of the states (defined with the screens, parlo_ui): with
    // WithAllOption a first item "Tout" carries an empty code.
    static void LoadAllIntoComboBox(QComboBox* ComboBox, bool WithAllOption);

private:
    QString m_name;
    QString m_displayName;
};

} // namespace parlo
