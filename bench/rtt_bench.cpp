// The main actions over a distant server: each action runs through a relay that holds
// every chunk PARLO_BENCH_RTT_MS / 2 milliseconds in each direction (so one round trip
// costs PARLO_BENCH_RTT_MS, 20 by default), and the same action runs again straight on
// loopback in the same run. The statements are those the relay reads from the program's
// connections (text queries and prepared executions); round trips count every exchange
// that waits for the server's answer (a statement prepared and run at once is one).
//
// Actions, on the demo school's year with a volume of earlier messages:
//   login             the program's start-up from its settings file (both connections
//                     opened, the school years checked and listed), an administrator's
//                     login and the main window's first figures
//   smslist, walist   the list's opening load (this week)
//   stats             the year's SMS statistics
//   generate_1200     free texts for every student, stored
//   send_12           sending every stored bulk to the loopback gateway simulator
//   poll_12           polling the bulks until no SMS waits (every pass; the bench's own
//                     check between passes is not counted)
//   cycle_1200        the three above in a row
//
// Prints, one line per action:
//   rtt=20 action=… s=… statements=… round_trips=… loopback_s=…

#include "app/AccueilU.h"
#include "app/Upassword.h"
#include "app/menuwiring.h"
#include "benchsupport.h"
#include "data/UnitParametres.h"
#include "data/parametersreadonce.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "gatewaysimulator.h"
#include "sms/CreditCheck.h"
#include "sms/GenerationSMS.h"
#include "sms/ListeMessageQuery.h"
#include "sms/MessageLibre.h"
#include "sms/SmsGateway.h"
#include "sms/SmsGroup.h"
#include "sms/StatistiquesSMS.h"
#include "whatsapp/WhatsAppStatusQuery.h"
#include "admin/ListeSMSCommun.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <stdexcept>

using namespace parlo;

namespace {

constexpr int kFirstCampaign = 9100;
const QString kYear = QStringLiteral("benchrtt/2026");
const QString kCentral = QStringLiteral("benchrtt_kolvar");
// Each pass has its own text, so that no SMS of one pass repeats one of the other.
QString mask(int pass)
{
    return QStringLiteral("Cher parent, ${NOM_ELEVE} (${CLASSE}) reprend les cours lundi à 7h3%1.").arg(pass);
}
const QString kPassphrase = QStringLiteral("bench-passphrase");
const char* const kActions[] = {"login", "smslist", "walist", "stats", "generate_1200", "send_12", "poll_12", "cycle_1200"};

using Figure = bench::RttFigure;
using Meter = bench::RttMeter;

void setParam(const QString& name, const QString& value) { bench::setParam(kYear, name, value); }

int waitingSms(const QSqlDatabase& db, int campaign)
{
    SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM sms WHERE sms_group_id = :g AND status_name IN ('W', 'C', 'S')"));
    q.bind(QStringLiteral(":g"), campaign).exec();
    return q.next() ? q.value(0).toInt() : 0;
}

// The program's start-up and an administrator's login, as main() and the login form run
// them, up to the main window shown with its figures.
Figure measureLogin(Meter& meter, const QString& port)
{
    QTemporaryDir directory;
    bench::writeSettingsFile(directory.path(), kCentral, port, kPassphrase);
    qputenv("PARLO_SYSTEM_DIR", directory.path().toUtf8());
    TAccueil accueil;
    TMainDataModule dataModule;
    TPassword password(accueil, dataModule);
    WireMainMenu(accueil);
    accueil.show();
    QApplication::processEvents();
    const Figure figure = meter.measure([&] {
        password.StartupSequence();
        QApplication::processEvents();
        if (!password.isVisible())
            throw std::runtime_error("the login form is not shown");
        password.ComboBoxUtilisateurs->setEditText(QStringLiteral("admin"));
        password.Edit2->setText(QStringLiteral("admin"));
        password.BitBtn1Click();
        QApplication::processEvents();
    });
    if (password.isVisible() || !accueil.isVisible() || accueil.Login != QLatin1String("admin"))
        throw std::runtime_error("the login did not open the main window");
    qunsetenv("PARLO_SYSTEM_DIR");
    return figure;
}

// One pass of every action on the port given (the relay's or the server's own).
std::map<QString, Figure> runActions(const QString& port, const bench::DelayRelay* relay, int campaign,
                                     const QUrl& gateway)
{
    qputenv("PARLO_DB_PORT", port.toUtf8());
    std::map<QString, Figure> figures;
    Meter meter(relay);
    figures["login"] = measureLogin(meter, port);
    TMainDataModule dm;
    bench::connect(dm, kCentral, kYear);
    const QSqlDatabase db = dm.YearSQLConnection();
    setParam(QStringLiteral("PARLO_SMS_API_BASE_URL"), gateway.toString());

    const QDate today = GetServerDateTime().date();
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    TListeMessageFiltre week;
    week.Periode = true;
    week.Debut = monday;
    week.Fin = today;
    TSmsListModel smsModel({{QStringLiteral("eleve"), QStringLiteral("Elève")},
                            {QStringLiteral("message"), QStringLiteral("Message")}});
    figures["smslist"] = meter.measure([&] { smsModel.Load(BuildListeMessageQuery(kYear, week)); });
    TWhatsAppStatusFiltre waWeek;
    waWeek.Periode = true;
    waWeek.Debut = monday;
    waWeek.Fin = today;
    TSmsListModel waModel({{QStringLiteral("eleve_nom"), QStringLiteral("Eleve")},
                           {QStringLiteral("modele"), QStringLiteral("Modele")}});
    figures["walist"] = meter.measure([&] { waModel.Load(BuildWhatsAppStatusQuery(kYear, waWeek)); });
    figures["stats"] = meter.measure([&] { LoadStatistiques(kYear, {TPorteeStatistiques::Globale, {}}); });

    // What the student screen hands over: every listed student with the campaign's text.
    const auto group = TSmsGroup::FindById(kYear, campaign);
    if (!group)
        throw std::runtime_error("campaign not found");
    QList<TSmsRecipient> recipients;
    for (const auto& eleve : GetElevesMessageLibre(kYear, std::nullopt, std::nullopt, std::nullopt, false))
        recipients.append({eleve->GetTelephone(), eleve->GetMatricule(), -1,
                           MessageLibreEleve(13, mask(campaign - kFirstCampaign), QString(), QString(), *eleve)});
    figures["generate_1200"] = meter.measure([&] {
        if (!GenerateSMS(kYear, recipients, TPhoneNumberRule::CampaignAndRun, group, QStringLiteral("Reprise")))
            throw std::runtime_error("the generation failed");
    });

    SessionState session;
    session.Annee = kYear;
    int sent = 0;
    figures["send_12"] = meter.measure([&] {
        // As the menu command: its parameters read together, once.
        const ParametersReadOnce parameters;
        if (!AuthenticateSMSGateway(session))
            throw std::runtime_error("the gateway refused the login");
        // As the menu command: the credit is checked before anything is posted.
        const std::optional<SmsSendLimit> limit = CheckCreditBeforeSending(session, CreditCheckMode::Ask);
        if (!limit)
            throw std::runtime_error("the credit check stopped the send");
        SendCreatedSMS(session, sent, {}, *limit);
    });
    if (sent <= 0)
        throw std::runtime_error("no bulk sent");
    // Every polling pass is measured; the bench's own question between passes (does any
    // SMS still wait?) is not part of the action.
    int polls = 0;
    Figure polling;
    while (waitingSms(db, campaign) > 0) {
        if (++polls > 10)
            throw std::runtime_error("SMS still waiting after 10 polls");
        session.LastCheckLogTime = QDateTime();
        const Figure pass = meter.measure([&] {
            int count = 0;
            UpdateMessagesStatus(session, count);
        });
        polling.seconds += pass.seconds;
        polling.statements += pass.statements;
        polling.roundTrips += pass.roundTrips;
    }
    figures["poll_12"] = polling;
    Figure cycle;
    for (const char* part : {"generate_1200", "send_12", "poll_12"}) {
        cycle.seconds += figures[part].seconds;
        cycle.statements += figures[part].statements;
        cycle.roundTrips += figures[part].roundTrips;
    }
    figures["cycle_1200"] = cycle;
    SqlQuery stored(db, QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT bulk_id) FROM sms WHERE sms_group_id = :g"));
    stored.bind(QStringLiteral(":g"), campaign).exec();
    stored.next();
    std::fprintf(stderr, "rtt bench: %d SMS stored in %d bulks, %d bulks sent, %d polling passes\n", stored.value(0).toInt(),
                 stored.value(1).toInt(), sent, polls);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        const int rtt = bench::env("PARLO_BENCH_RTT_MS", QStringLiteral("20")).toInt();
        const QString serverPort = bench::env("PARLO_DB_PORT");
        bench::createDatabases(kCentral, kYear);
        const QString year = YearDatabaseName(kYear);
        bench::runClient(year, "SET @demo_year_index = 2;\n" + bench::fileText(QStringLiteral("db/demo/demo_year.sql")));
        bench::runClient(year, QByteArray("SET @sms_count = 20000; SET @wa_count = 5000;\n")
                                   + bench::fileText(QStringLiteral("bench/year_fill.sql")));
        // The volume is history: none of it waits for the gateway, which never saw it.
        bench::runClient(year, "UPDATE sms SET status_name = 'R' WHERE status_name IN ('W', 'C', 'S');"
                               "UPDATE messages SET sent = '1';");
        QByteArray campaigns = "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES ";
        for (int run = 1; run <= 2; ++run)
            campaigns += QByteArray(run > 1 ? "," : "") + "(" + QByteArray::number(kFirstCampaign + run)
                + ", 'Reprise " + QByteArray::number(run) + "', NULL, 13, '" + mask(run).toUtf8() + "')";
        bench::runClient(year, campaigns + ";");
        // The year is the active one of the central database, and the demo's accounts log in.
        bench::runClient(kCentral, QStringLiteral("INSERT INTO annee_scolaire (code, active) VALUES ('%1', '1');")
                                       .arg(kYear)
                                       .toUtf8());

        gatewaysim::SimOptions options;
        options.smsBalance = 1000000;
        gatewaysim::GatewaySimulator sim(options);
        if (!sim.start())
            throw std::runtime_error("the gateway simulator does not start");
        {
            TMainDataModule dm;
            bench::connect(dm, kCentral, kYear);
            TParametre::SetPassphrase(QStringLiteral("bench-passphrase"));
            bench::setSmsSendingParams(kYear);
        }

        bench::RunBesideLoopback(rtt, serverPort, std::vector<const char*>(std::begin(kActions), std::end(kActions)),
                                 [&](const QString& port, const bench::DelayRelay* relay, int pass) {
                                     return runActions(port, relay, kFirstCampaign + pass, sim.baseUrl());
                                 });
        sim.stop();
        bench::dropDatabases(kCentral, kYear);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rtt bench: %s\n", e.what());
        return 1;
    }
}
