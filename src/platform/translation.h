#pragma once
// Qt's own texts (standard buttons, file and print dialogs) in French, from the Qt
// translation catalogues installed with Qt.

namespace parlo::platform {

// Loads Qt's French catalogues from Qt's translations directory and installs them on the
// application. True when the catalogue of the standard texts was found; without it Qt's
// texts stay in English and nothing else changes.
bool InstallQtFrenchTranslation();
// Removes the catalogues installed by InstallQtFrenchTranslation.
void RemoveQtFrenchTranslation();

} // namespace parlo::platform
