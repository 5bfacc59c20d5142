// Start-up: from process start to the login form filled with the school years, ready for
// a login (the demo school, its settings file read and decrypted, both
// connections opened), against a bare Qt program that shows one empty window and ends.
// The program's own start-up objects are run in a child process of this program (the
// same construction as the program's main, with silent dialogs), so the time includes
// loading, the settings, the server and the first window.
//
// Prints: startup login_form_s=… bare_s=… ratio=…
// Times are the best of five process runs.

#include "app/AccueilU.h"
#include "app/Upassword.h"
#include "app/menuwiring.h"
#include "benchsupport.h"
#include "data/maindatamodule.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace parlo;

namespace {

constexpr int kRuns = 5;
const QString kCentral = QStringLiteral("kolvar");
const QString kPassphrase = QStringLiteral("bench-passphrase");

// The child: the program's start-up up to the filled login form.
int loginForm(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TAccueil accueil;
    TMainDataModule dataModule;
    TPassword password(accueil, dataModule);
    WireMainMenu(accueil);
    accueil.show();
    password.StartupSequence();
    QApplication::processEvents();
    // The login field is typed by the user (the program keeps no list of logins to show).
    if (!password.isVisible() || password.ComboBoxAnnees->count() != 2) {
        std::fprintf(stderr, "the login form is not ready: %d years\n", int(password.ComboBoxAnnees->count()));
        return 3;
    }
    return 0;
}

int bare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    QApplication::processEvents();
    return 0;
}

double runChild(const QString& mode, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error(("the " + mode + " child failed: ").toStdString() + child.readAllStandardError().toStdString());
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "login") == 0)
        return loginForm(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0)
        return bare(argc, argv);

    QCoreApplication app(argc, argv);
    try {
        // The demo school: the closed year's database empty, the active one full.
        bench::createDatabases(kCentral, QStringLiteral("2026/2027"));
        bench::runClient(YearDatabaseName(QStringLiteral("2026/2027")),
                         "SET @demo_year_index = 2;\n" + bench::fileText(QStringLiteral("db/demo/demo_year.sql")));
        const QString closed = YearDatabaseName(QStringLiteral("2025/2026"));
        bench::runClient(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET utf8mb4;")
                                        .arg(closed)
                                        .toUtf8());
        bench::runClient(closed, bench::fileText(QStringLiteral("db/year.sql")));
        bench::runClient(kCentral, bench::fileText(QStringLiteral("db/demo/demo_central.sql")));

        QTemporaryDir dir;
        bench::writeSettingsFile(dir.path(), kCentral, bench::env("PARLO_DB_PORT"), kPassphrase);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PARLO_SYSTEM_DIR"), dir.path());
        std::vector<double> login, plain;
        for (int run = 0; run < kRuns; ++run) {
            login.push_back(runChild(QStringLiteral("login"), environment));
            plain.push_back(runChild(QStringLiteral("bare"), environment));
        }
        const double l = bench::best(login);
        const double b = bench::best(plain);
        std::printf("startup login_form_s=%.3f bare_s=%.3f ratio=%.2f\n", l, b, l / b);
        bench::dropDatabases(kCentral, QStringLiteral("2026/2027"));
        bench::runClient(QString(), QStringLiteral("DROP DATABASE IF EXISTS `%1`;").arg(closed).toUtf8());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup bench: %s\n", e.what());
        return 1;
    }
}
