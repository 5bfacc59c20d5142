// Starts the program: message boxes and sounds, the main window, the login form and the
// data module; the login form's timer then runs the start-up sequence.

#include "app/AccueilU.h"
#include "app/Upassword.h"
#include "app/menuwiring.h"
#include "data/maindatamodule.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "platform/translation.h"
#include "platform/ui/messageboxdialogs.h"
#include "platform/ui/soundeffectplayer.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>

int main(int argc, char** argv)
{
    // Before any secret is read: a crash leaves no core dump that would hold them.
    parlo::platform::disableCoreDumps();
    parlo::platform::useBinaryStandardStreams();
    parlo::platform::keepDatabaseClientPluginsLoaded();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("parlo"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own buttons and dialogs in French.
    parlo::platform::InstallQtFrenchTranslation();
    parlo::platform::setDialogs(std::make_unique<parlo::platform::MessageBoxDialogs>());
    parlo::platform::setSoundPlayer(std::make_unique<parlo::platform::SoundEffectPlayer>());
    // The message boxes, the sound player and the translations are Qt objects kept by the
    // platform layer: they are released here, before the application object goes.
    const auto releasePlatform = qScopeGuard([] {
        parlo::platform::setSoundPlayer(nullptr);
        parlo::platform::setDialogs(nullptr);
        parlo::platform::RemoveQtFrenchTranslation();
    });
    // Every window within the screen's available area, small screens included.
    parlo::InstallScreenFit();

    parlo::TAccueil accueil;
    parlo::TMainDataModule dataModule;
    parlo::TPassword password(accueil, dataModule);
    parlo::WireMainMenu(accueil);
    accueil.show();
    password.Timer1->start();
    return app.exec();
}
