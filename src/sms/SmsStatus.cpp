/*
 * Holds the SMS state codes and their French names in one constant table, which serves both the
 * full list and the lookup by code. Names are translated at each call, so they follow the
 * translator installed at that moment.
 */
#include "sms/SmsStatus.h"

#include <QCoreApplication>

namespace parlo {

namespace {

struct State {
    const char16_t* name;
    const char* displayName; // French source, given in the user's language
};

// The macro only marks the texts for extraction; its context must stay equal to the one
// displayName passes.
constexpr State kStates[] = {
    {u"W", QT_TRANSLATE_NOOP("SmsStatus", "En attente")},
    {u"C", QT_TRANSLATE_NOOP("SmsStatus", "Livrés au serveur")},
    {u"S", QT_TRANSLATE_NOOP("SmsStatus", "Transmis au destinataire")},
    {u"R", QT_TRANSLATE_NOOP("SmsStatus", "Reçus par le destinataire")},
    {u"E", QT_TRANSLATE_NOOP("SmsStatus", "Erreur de transmission")},
    {u"Ex", QT_TRANSLATE_NOOP("SmsStatus", "Expiré")},
};

QString displayName(const State& s) { return QCoreApplication::translate("SmsStatus", s.displayName); }

} // namespace

QList<std::shared_ptr<TSmsStatus>> TSmsStatus::BuildAll()
{
    QList<std::shared_ptr<TSmsStatus>> states;
    for (const State& s : kStates)
        states.append(std::make_shared<TSmsStatus>(QString::fromUtf16(s.name), displayName(s)));
    return states;
}

QString TSmsStatus::DisplayNameOf(const QString& Name)
{
    for (const State& s : kStates) {
        // Whole, case-sensitive match: "Ex" is not taken for "E".
        if (Name == QString::fromUtf16(s.name))
            return displayName(s);
    }
    return Name;
}

} // namespace parlo
