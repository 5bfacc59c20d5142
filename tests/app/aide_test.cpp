// No silent menu item: "&Sommaire" opens the bundled user guide, items without a function
// say so.

#include "app/AccueilU.h"
#include "app/AideU.h"
#include "app/menuwiring.h"
#include "platform/translation.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>
#include <utility>

using namespace parlo;

// Goes through the real menu action, so the wiring, the form, the guide's text and its pictures
// are all exercised together. The form is modal, so everything read from it is copied into locals
// by a timer callback and checked after the form has closed.
TEST(Aide, SommaireOpensTheGuideWithItsPictures)
{
    test::ScopedDialogs dialogs;
    TAccueil accueil;
    WireMainMenu(accueil);
    QString text;
    bool pictureLoaded = false;
    // Queued before the trigger below, because that call does not return while the guide is open:
    // the callback runs in the modal form's own event loop. If another widget or none is active,
    // it returns early, text stays empty and the checks at the end fail.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFormAide*>(QApplication::activeModalWidget());
        if (!form)
            return;
        auto* browser = form->findChild<QTextBrowser*>(QStringLiteral("TextBrowserAide"));
        text = browser->toPlainText();
        // Asks the browser itself, so the picture is looked up the way the displayed page finds
        // it. Bytes that are missing or cannot be decoded give a null QImage.
        const QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("01-login.png")));
        pictureLoaded = !QImage::fromData(picture.toByteArray()).isNull();
        // Closing the form ends its modal loop; without this click the trigger would never return
        // and the test would hang.
        form->BitBtnFermer->click();
    });
    accueil.action(QStringLiteral("Sommaire1"))->trigger();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Guide de l'utilisateur"))) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Envoyer les SMS créés")));
    // Beyond the first SMS: WhatsApp, contacts and groups, campaigns and masks, parameters,
    // statistics.
    for (const char* section : {"Envoyer un message WhatsApp...", "Importer les anciens contacts et groupes",
                                "Campagnes SMS", "Inserer un champ", "PARLO_PHONE_COUNTRY_CODE", "« En cours »",
                                "« Listing »"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(section))) << section;
    EXPECT_TRUE(pictureLoaded);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST(Aide, ItemsWithoutAFunctionSaySo)
{
    // Every item of the menu has its function now; one left without says so.
    test::ScopedDialogs dialogs;
    TAccueil accueil;
    WireMainMenu(accueil);
    for (const char* item : {"Listing1", "GenererlesSMSpourlesmoyennes1"}) {
        // Each item must produce exactly one text, so what the previous item left is dropped
        // first.
        dialogs->clear();
        // The empty handler replaces whatever WireMainMenu installed, which puts the item in the
        // state under test.
        accueil.setMenuHandler(QLatin1String(item), {});
        accueil.action(QLatin1String(item))->trigger();
        EXPECT_EQ(dialogs->texts(), QStringList{FonctionIndisponible()}) << item;
    }
}

TEST(Aide, AnEnglishUserReadsTheEnglishGuide)
{
    test::ScopedDialogs dialogs;
    ASSERT_TRUE(platform::InstallLanguage(platform::Language::English));
    TAccueil accueil;
    WireMainMenu(accueil);
    QString text;
    QStringList pictures, missing;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFormAide*>(QApplication::activeModalWidget());
        if (!form)
            return;
        auto* browser = form->findChild<QTextBrowser*>(QStringLiteral("TextBrowserAide"));
        text = browser->toPlainText();
        // Every picture the guide shows, as the browser loads it from the program's resources.
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                // Text fragments carry no picture name; only image fragments go on to be loaded.
                if (!format.isImageFormat())
                    continue;
                const QString name = format.toImageFormat().name();
                pictures.append(name);
                const QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl(name));
                if (QImage::fromData(picture.toByteArray()).isNull())
                    missing.append(name);
            }
        form->BitBtnFermer->click();
    });
    accueil.action(QStringLiteral("Sommaire1"))->trigger();
    // The language outlives this test's objects, so French is put back before the checks, whatever
    // their result, for the tests that follow in the same process.
    platform::InstallLanguage(platform::Language::French);
    platform::RemoveQtFrenchTranslation();
    EXPECT_TRUE(text.startsWith(QStringLiteral("User guide"))) << text.left(80).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Guide de l'utilisateur")));
    // The English pictures, made by the walk-through in English, from the login on.
    EXPECT_TRUE(pictures.contains(QStringLiteral("en/01-login.png"))) << pictures.join(u' ').toStdString();
    // This loop and the check on missing would both pass on an empty list; the expected login
    // picture above rules that out.
    for (const QString& name : std::as_const(pictures))
        EXPECT_TRUE(name.startsWith(QStringLiteral("en/"))) << name.toStdString();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    EXPECT_TRUE(dialogs->texts().isEmpty());
}
