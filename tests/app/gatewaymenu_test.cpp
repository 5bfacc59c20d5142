// The gateway commands of the main window's Message menu: a refused login stops them, and
// no input reaches the window while their requests run.

#include "app/AccueilU.h"
#include "app/menuwiring.h"
#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/statementcounter.h"
#include "gatewaysimulator.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

// Triggers the gateway commands of the main window against a simulated SMS gateway and compares
// the recorded dialogs and requests with what a user should see. The fixture prepares an active
// year with two messages, starts the simulator, stores its address and credentials as parameters
// of that year, then wires the menu. The simulator has to run before its address is stored. A test
// then changes a parameter or adds a fault, triggers an action by its name and reads the outcome
// once the call returns.
class GatewayMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst = std::make_unique<test::Installation>(QStringLiteral("gwmenu"));
        year = inst->addYear(QStringLiteral("a"), true);
        // Both sms rows carry the bulk id B1, which agrees with the single block announced at the
        // end of a send further down.
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("INSERT INTO messages (id, content) VALUES ('M1', 'Un'), ('M2', 'Deux');"
                                    "INSERT INTO sms (bulk_id, message_id, msg_id, `to`, `from`, status_name, "
                                    "local_sent_at) VALUES ('B1', 'M1', 'M1', '699000001', 'LYCEE', 'W', NOW()),"
                                    " ('B1', 'M2', 'M2', '699000002', 'LYCEE', 'W', NOW());"));
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, year);
        ASSERT_TRUE(sim.start());
        TParametre::SetPassphrase(test::kTestPassphrase);
        const QList<std::pair<QString, QString>> parameters{
            {QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo")},
            {QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo")},
            {QStringLiteral("PARLO_SMS_API_BASE_URL"), sim.baseUrl().toString()},
            {QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("LYCEE")},
        };
        for (const auto& [name, value] : parameters)
            TParametre::Update(year, name, value, QImage(), QStringLiteral("CH"), name);
        accueil = std::make_unique<TAccueil>();
        accueil->Annee = year;
        accueil->AnneeActive = true;
        WireMainMenu(*accueil);
    }
    void TearDown() override
    {
        // The window is released before the data module, the reverse of the order in which SetUp
        // made them.
        sim.stop();
        accueil.reset();
        dm.reset();
    }
    // Gives one "METHOD path" string per logged request, so a single comparison checks the number,
    // the order and the targets of the requests.
    QStringList gatewayPaths()
    {
        QStringList paths;
        for (const auto& r : sim.requestLog())
            paths.append(r.method + QLatin1Char(' ') + r.path);
        return paths;
    }

    // Members are destroyed in reverse order, so the installation, declared first, outlives the
    // others.
    std::unique_ptr<test::Installation> inst;
    QString year;
    std::unique_ptr<TMainDataModule> dm;
    gatewaysim::GatewaySimulator sim;
    test::ScopedDialogs dialogs;
    std::unique_ptr<TAccueil> accueil;
};

// A refused gateway login is shown and the command stops: no "success" message, nothing
// sent or polled.
TEST_F(GatewayMenuTest, RefusedLoginStopsSendAndPoll)
{
    // The password alone differs from SetUp, so the login request still reaches the simulator and
    // is refused there.
    TParametre::Update(year, QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("faux"), QImage(),
                       QStringLiteral("CH"), QStringLiteral("PARLO_SMS_API_PASSWORD"));
    for (const char* action : {"EnvoyerlesSMScrs1", "ConsulterltatsdesSMS1"}) {
        SCOPED_TRACE(action);
        // Dialogs and requests of the first action would otherwise be counted with those of the
        // second, and both checks below expect exactly one.
        dialogs->clear();
        sim.clearLog();
        accueil->action(QLatin1String(action))->trigger();
        ASSERT_EQ(dialogs->shown.size(), 1) << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(dialogs->shown[0].kind, platform::DialogKind::Error);
        EXPECT_TRUE(dialogs->last().startsWith(
            QStringLiteral("Erreur de communication avec le serveur, les détails ci-dessous : \r\n")));
        // The whole log is compared: one login and nothing after it shows that no send or status
        // request followed the refusal.
        EXPECT_EQ(gatewayPaths(), QStringList{QStringLiteral("POST /api/account/login")});
    }
}

// While the requests of a command wait, an application-modal progress dialog is up, so
// the window takes no click (a second "Envoyer les SMS créés" cannot start).
TEST_F(GatewayMenuTest, AModalProgressDialogCoversTheRequests)
{
    // The fault matches POST requests under the send path, so the login is not slowed. The send is
    // held for 600 ms, room for about twelve ticks of the 50 ms probe.
    gatewaysim::Fault slow;
    slow.kind = gatewaysim::FaultKind::Delay;
    slow.delayMs = 600;
    slow.method = QStringLiteral("POST");
    slow.pathPrefix = QStringLiteral("/api/bulksms/send");
    sim.addFault(slow);
    QStringList modalSeen;
    QTimer probe;
    probe.setInterval(50);
    // The ticks arrive while trigger() is still running, which needs the command to process events
    // as it waits. Without that, modalSeen would stay empty and the comparison below would fail.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        const QString name = modal ? modal->objectName() : QStringLiteral("(none)");
        if (!modalSeen.contains(name))
            modalSeen.append(name);
    });
    probe.start();
    accueil->action(QStringLiteral("EnvoyerlesSMScrs1"))->trigger();
    probe.stop();
    // One tick that found no modal window would add "(none)" to the list and fail this check.
    EXPECT_EQ(modalSeen, QStringList{QStringLiteral("GatewayProgressDialog")});
    EXPECT_EQ(dialogs->last(), QStringLiteral("Envoie des messages terminé\r\nNombre de bloc transmis : 1"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A gateway that does not answer in time, or refuses the connection: the command's own
// words, then a French sentence saying what failed and what to do, then the network
// layer's text on its own line.
TEST_F(GatewayMenuTest, NetworkFailuresAreExplainedInFrench)
{
    auto set = [&](const char* name, const QString& value) {
        TParametre::Update(year, QLatin1String(name), value, QImage(), QStringLiteral("CH"), QLatin1String(name));
    };
    set("PARLO_HTTP_TIMEOUT", QStringLiteral("1"));
    // The answer is held for 2500 ms while the timeout has just been set to 1, shown as "1 s" in
    // the message, so the client gives up first.
    gatewaysim::Fault slow;
    slow.kind = gatewaysim::FaultKind::Delay;
    slow.delayMs = 2500;
    slow.pathPrefix = QStringLiteral("/api/account/login");
    sim.addFault(slow);
    accueil->action(QStringLiteral("EnvoyerlesSMScrs1"))->trigger();
    EXPECT_EQ(dialogs->last(),
              QStringLiteral("Une erreur est survenue.\r\nLe serveur d'envoi n'a pas répondu dans le délai prévu. "
                             "Vérifiez la connexion Internet puis recommencez.\r\nDélai d'attente dépassé (1 s) : "
                             "Operation canceled"));

    set("PARLO_SMS_API_BASE_URL", QStringLiteral("http://127.0.0.1:1"));
    // The address now points to port 1 of the local machine, where no server is expected, so the
    // connection itself is refused. The delay added above plays no part, since the simulator is no
    // longer asked.
    accueil->action(QStringLiteral("ConsulterltatsdesSMS1"))->trigger();
    EXPECT_EQ(dialogs->last(),
              QStringLiteral("Une erreur est survenue.\r\nLe serveur d'envoi a refusé la connexion. Vérifiez son "
                             "adresse dans les paramètres, ou recommencez plus tard.\r\nConnection refused"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Each command reads the year's parameters once, whatever its steps ask (the sending hours,
// the gateway's login, the credit check, the send or the poll): a send costs, besides that
// read, the units waiting, the columns' collations (first command on the link), the claim
// with its rows, the renewal before the posts, the answers and the release; a poll, besides
// it, the bulks due with their SMS and their states.
TEST_F(GatewayMenuTest, EachCommandReadsItsParametersOnce)
{
    TParametre::Update(year, QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"), QImage(),
                       QStringLiteral("CH"), QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"));
    quint64 before = ExecutedStatements();
    accueil->action(QStringLiteral("EnvoyerlesSMScrs1"))->trigger();
    const quint64 sending = ExecutedStatements() - before;
    ASSERT_EQ(dialogs->last(), QStringLiteral("Envoie des messages terminé\r\nNombre de bloc transmis : 1"));
    EXPECT_LE(sending, 7u);
    before = ExecutedStatements();
    accueil->action(QStringLiteral("ConsulterltatsdesSMS1"))->trigger();
    const quint64 polling = ExecutedStatements() - before;
    EXPECT_EQ(dialogs->last(), QStringLiteral("Mise à jour du statut des messages terminée"));
    EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Mise à jour du statut des SMS terminée : 1 bloc(s) mis à jour.")))
        << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_LE(polling, 3u);
}

} // namespace
