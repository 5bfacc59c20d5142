#pragma once
// The language of the program's texts: French, the language the texts are written in, or
// English from the catalogues built into the programs (translations/parlo_en*.ts); Qt's own
// texts (standard buttons, file and print dialogs) follow, from Qt's catalogues.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace parlo::platform {

enum class Language { French, English };

// "fr" or "en", as stored with a login or a campaign and given to --lang.
QString LanguageCode(Language language);
// The language of a code ("fr", "en", any case); nothing for another text.
std::optional<Language> LanguageFromCode(QStringView code);
// The language of the system's locale: English for an English locale, French otherwise.
Language SystemLanguage();

// The language a program without window works in: the one of "--lang fr|en" (or
// "--lang=en") among Arguments, which it takes out of them, else the system's
// (SystemLanguage). Nothing when --lang names another language or has no value.
std::optional<Language> TakeLanguageOption(QStringList& Arguments);

// Installs the catalogues of a language on the application, in place of those installed
// before: for French, Qt's French catalogues (the program's texts are French already);
// for English, the program's English catalogue (Qt's texts are English already). True
// when the catalogue that matters was found (Qt's qtbase for French, the program's for
// English); without it the texts stay as written and nothing else changes.
bool InstallLanguage(Language language);
// The language last installed by InstallLanguage (French before any).
Language InstalledLanguage();

// Loads Qt's French catalogues from Qt's translations directory and installs them on the
// application (InstallLanguage(Language::French)). True when the catalogue of the
// standard texts was found; without it Qt's texts stay in English and nothing else changes.
bool InstallQtFrenchTranslation();
// Removes every catalogue installed by InstallLanguage or InstallQtFrenchTranslation.
void RemoveQtFrenchTranslation();

} // namespace parlo::platform
