/*
 * Keeps the SMS state codes and their French labels in one table, from which both the list of
 * states and the label lookup are served.
 */
#include "sms/SmsStatus.h"

namespace parlo {

namespace {

struct State {
    const char16_t* name;
    const char16_t* displayName;
};

constexpr State kStates[] = {
    {u"W", u"En attente"},
    {u"C", u"Livrés au serveur"},
    {u"S", u"Transmis au destinataire"},
    {u"R", u"Reçus par le destinataire"},
    {u"E", u"Erreur de transmission"},
    {u"Ex", u"Expiré"},
};

} // namespace

// Creates new objects at each call, so a caller's setters never reach the table.
QList<std::shared_ptr<TSmsStatus>> TSmsStatus::BuildAll()
{
    QList<std::shared_ptr<TSmsStatus>> states;
    for (const State& s : kStates)
        states.append(std::make_shared<TSmsStatus>(QString::fromUtf16(s.name), QString::fromUtf16(s.displayName)));
    return states;
}

QString TSmsStatus::DisplayNameOf(const QString& Name)
{
    // The comparison is case-sensitive: "Ex" gives "Expiré", "EX" comes back unchanged.
    for (const State& s : kStates) {
        if (Name == QString::fromUtf16(s.name))
            return QString::fromUtf16(s.displayName);
    }
    return Name;
}

} // namespace parlo
