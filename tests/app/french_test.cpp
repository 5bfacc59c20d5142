// Qt's own texts in French once the program's translation is installed.

#include "platform/translation.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace parlo;

// Installs Qt's French translation, compares the captions of three standard buttons with their
// French words, then removes the translation and checks that a new message box reads in English
// again.
TEST(French, StandardButtonsReadInFrench)
{
    ASSERT_TRUE(platform::InstallQtFrenchTranslation()) << "Qt's French catalogue (qt6-translations-l10n) is missing";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The ampersand in a button's text marks its keyboard shortcut, so it is dropped before the
    // comparison.
    auto text = [&box](QMessageBox::StandardButton b) { return box.button(b)->text().remove(QLatin1Char('&')); };
    EXPECT_EQ(text(QMessageBox::Yes), QStringLiteral("Oui"));
    EXPECT_EQ(text(QMessageBox::No), QStringLiteral("Non"));
    EXPECT_EQ(text(QMessageBox::Cancel), QStringLiteral("Annuler"));
    platform::RemoveQtFrenchTranslation();

    QMessageBox english;
    english.setStandardButtons(QMessageBox::Yes);
    EXPECT_EQ(english.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Yes"));
}
