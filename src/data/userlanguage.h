#pragma once
// The language each login works in, kept in the year database (table utilisateur_langue)
// so that it follows the user from one workstation to another.

#include "platform/translation.h"

#include <QString>
#include <QVariant>

namespace parlo {

class TMainDataModule;

// The language of a stored value: "en" is English; anything else, or no row, French.
platform::Language StoredUserLanguage(const QVariant& value);

// Remembers Language for Login, in place of the one remembered before (one statement, in
// a transaction run again on a conflict with another workstation).
void StoreUserLanguage(TMainDataModule& dm, const QString& Login, platform::Language Language);

} // namespace parlo
