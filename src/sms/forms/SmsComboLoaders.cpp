// Drop-down lists of the messaging entities: types, campaigns, contact groups and SMS
// states. Each item carries its object; the list owns it until it is cleared.

#include "ui/formutils.h"
#include "data/errors.h"
#include "sms/CContact.h"
#include "sms/SmsCommon.h"
#include "sms/SmsGroup.h"
#include "sms/SmsStatus.h"
#include "sms/TypeSMS.h"

#include <QComboBox>
#include <QCoreApplication>

namespace parlo {

namespace {

// Turns a null list into a ParloError, which the forms already catch and show. Called first in
// each loader, before the list is touched.
void checkCombobox(const QComboBox* combo)
{
    if (!combo)
        throw ParloError(QCoreApplication::translate("parlo::SmsComboLoaders", "Impossible de charger un composant null."));
}

// An empty list is left without a selection.
void selectFirst(QComboBox* combo)
{
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

} // namespace

// Replaces the content of the list with the types of the year. The checks come before the
// clearing, so a failed check leaves the old entries in place; an error from GetAll comes after
// it, and they are not restored.
void TTypeSMS::LoadIntoCombobox(QComboBox* Combobox, const QString& Annee, bool WithAllOption)
{
    checkCombobox(Combobox);
    sms::CheckAnneePassee(Annee);
    FreeComboBoxObjects(Combobox);
    // The "all" entry carries a real object with 0 as its first argument, so a selection there is
    // not mistaken for no selection.
    if (WithAllOption)
        AddComboItem(Combobox, QCoreApplication::translate("parlo::SmsComboLoaders", "Tout"),
                     std::make_shared<TTypeSMS>(0, QStringLiteral("Tout"), false, QCoreApplication::translate("parlo::SmsComboLoaders", "Tous les types de SMS")));
    for (const std::shared_ptr<TTypeSMS>& type : GetAll(Annee))
        AddComboItem(Combobox, type->GetIntitule(), type);
    selectFirst(Combobox);
}

void TTypeSMS::FreeCombobox(QComboBox* Combobox) { FreeComboBoxObjects(Combobox); }

// Follows the same order as the types. The chooser of campaigns calls it without the "all" entry
// and then filters the result.
void TSmsGroup::LoadIntoCombobox(QComboBox* Combobox, const QString& Annee, bool WithAllOption)
{
    checkCombobox(Combobox);
    sms::CheckAnneePassee(Annee);
    FreeComboBoxObjects(Combobox);
    // This entry is built with nullptr as its third argument, unlike a campaign that has a type,
    // so readers of the list must allow for a missing one.
    if (WithAllOption)
        AddComboItem(Combobox, QCoreApplication::translate("parlo::SmsComboLoaders", "Tout"),
                     std::make_shared<TSmsGroup>(0, QStringLiteral("Tout"), nullptr, QStringLiteral("Tout"), QString()));
    for (const std::shared_ptr<TSmsGroup>& campaign : GetAll(Annee))
        AddComboItem(Combobox, campaign->GetIntitule(), campaign);
    selectFirst(Combobox);
}

void TSmsGroup::FreeCombobox(QComboBox* Combobox) { FreeComboBoxObjects(Combobox); }

// Same steps for the contact groups, except that the "all" entry uses -1 where the types and
// campaigns use 0; code testing for it must not mix the two.
void TCCGroup::LoadComboboxCGroup(QComboBox* Combobox, const QString& Annee, bool WithAllOption)
{
    checkCombobox(Combobox);
    sms::CheckAnneePassee(Annee);
    FreeComboBoxObjects(Combobox);
    if (WithAllOption)
        AddComboItem(Combobox, QCoreApplication::translate("parlo::SmsComboLoaders", "Tous les groupes"),
                     std::make_shared<TCCGroup>(-1, QCoreApplication::translate("parlo::SmsComboLoaders", "Tous les groupes"), QString()));
    for (const std::shared_ptr<TCCGroup>& group : GetAll(Annee))
        AddComboItem(Combobox, group->GetName(), group);
    selectFirst(Combobox);
}

void TCCGroup::FreeComboboxCGroup(QComboBox* Combobox) { FreeComboBoxObjects(Combobox); }

// Takes no year, so there is no year check: the states come from BuildAll and do not depend on
// one.
void TSmsStatus::LoadAllIntoComboBox(QComboBox* ComboBox, bool WithAllOption)
{
    checkCombobox(ComboBox);
    FreeComboBoxObjects(ComboBox);
    // States are identified by text, so an empty string marks the "all" entry here instead of a
    // number.
    if (WithAllOption)
        AddComboItem(ComboBox, QCoreApplication::translate("parlo::SmsComboLoaders", "Tout"), std::make_shared<TSmsStatus>(QString(), QStringLiteral("Tout")));
    for (const std::shared_ptr<TSmsStatus>& state : BuildAll())
        AddComboItem(ComboBox, state->GetDisplayName(), state);
    selectFirst(ComboBox);
}

} // namespace parlo
