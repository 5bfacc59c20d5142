// One workstation of a school, without its window: stores generated SMS, sends the pending
// bulks and polls their states through the program's own routines, in rounds, the way a
// secretary's commands follow one another. Several of these run at once against one
// database server (or cluster) and one gateway to show that workstations working together
// lose nothing, deadlock nowhere and post nothing twice.
//
//   parlo_workstation_driver setup  CONNECTION --gateway URL
//       gives the year database the gateway settings of the simulator (user and password
//       "demo", sender "LYCEE", no delay between two state updates) and the campaign 1
//   parlo_workstation_driver run    CONNECTION --tag T [--sms N] [--rounds R] [--seconds S]
//                                   [--finish]
//       R rounds (with --seconds, as many as start within S seconds) of: generate and store
//       N SMS for the campaign 1 (numbers and matricules of their own, made from the tag),
//       send the pending bulks, update the states, each round printed with its length and
//       those of its three parts ("[round] s=… generate_s=… send_s=… poll_s=…"); with --finish, then updates the states until no bulk waits for one
//   parlo_workstation_driver wa-send CONNECTION --tag T [--rounds R]
//       R times: sends every waiting WhatsApp bulk
//
//   parlo_workstation_driver store  CONNECTION --sms N [--pause FILE]
//       stores one batch of N SMS for the campaign 1, the same for every workstation
//       (matricules S0.., numbers 600000000..), and prints what it recorded; with --pause,
//       the save stops once its rows are written, before its commit, writes FILE.paused
//       and goes on when FILE exists
//   parlo_workstation_driver resend CONNECTION [--pause FILE]
//       "Renvoyer aux échecs" on every failed SMS of the year (states E and Ex), the
//       confirmation answered Yes; with --pause, the save stops before its commit as above
//   parlo_workstation_driver wa-resend CONNECTION [--pause FILE]
//       "Renvoyer aux echecs" of the WhatsApp status list on every failed message of the
//       year, the confirmation answered Yes; with --pause, its save stops before its commit
//   parlo_workstation_driver wa-store CONNECTION --tag T --sms N
//       stores N WhatsApp messages of one occasion, the same for every workstation
//       (numbers 690000000..), in bulks of 10, and prints how many it stored
//   parlo_workstation_driver admin  CONNECTION --tag T --sms N
//       creates N campaigns, contacts and groups, the same names for every workstation,
//       and puts each contact in its group; prints what it created and each refusal
//
// CONNECTION: --host H --port P --user U --password W --central DB --year CODE
//             [--passphrase S] (the passphrase of the protected settings); without
//             --password, the password is read from the environment variable
//             PARLO_DRIVER_PASSWORD, which keeps it off the process list
//
// Every dialog is written on one line: on stderr when it reports a failure (an error box,
// or a box telling of an error or an HTTP status), on stdout otherwise. The exit code is 0
// only when no failure was reported.

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "sms/RenvoiEchecs.h"
#include "whatsapp/WhatsAppRenvoi.h"
#include "data/session.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "sms/ContactAdmin.h"
#include "sms/GenerationSMS.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/SMS.h"
#include "sms/SmsGateway.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QThread>
#include <cstdio>

using namespace parlo;

namespace {

int g_failures = 0;

QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    return text;
}

bool tellsOfAFailure(const QString& text)
{
    return text.contains(QStringLiteral("erreur"), Qt::CaseInsensitive)
        || text.contains(QStringLiteral("HTTP Status"), Qt::CaseInsensitive);
}

void report(const char* kind, const QString& text, bool failure)
{
    if (failure)
        ++g_failures;
    QTextStream(failure ? stderr : stdout) << '[' << kind << "] " << oneLine(text) << Qt::endl;
}

// The dialogs of a workstation nobody watches: written out, every question answered Yes.
class PrintedDialogs final : public platform::DialogService {
public:
    void information(const QString& text) override { report("information", text, tellsOfAFailure(text)); }
    void warning(const QString& text) override { report("warning", text, tellsOfAFailure(text)); }
    void error(const QString& text) override { report("error", text, true); }
    platform::DialogButton question(const QString& text, platform::QuestionButtons, platform::QuestionDefault) override
    {
        report("question", text, false);
        return platform::DialogButton::Yes;
    }
};

class SilentSounds final : public platform::SoundPlayer {
public:
    void play(const QString&) override {}
};

struct Options {
    QString command;
    ConnectionParameters central;
    ConnectionParameters year;
    QString annee;
    QString gateway;
    QString tag;
    int sms = 100;
    int rounds = 3;
    int seconds = 0;
    bool finish = false;
    QString pause;
};

void setParam(const QString& annee, const QString& name, const QString& value)
{
    TParametre::Update(annee, name, value, QImage(), QStringLiteral("CH"), name);
}

void setup(const Options& o)
{
    setParam(o.annee, QStringLiteral("PARLO_SMS_API_BASE_URL"), o.gateway);
    setParam(o.annee, QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo"));
    setParam(o.annee, QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo"));
    setParam(o.annee, QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("LYCEE"));
    setParam(o.annee, QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"));
    setParam(o.annee, QStringLiteral("PARLO_PHONE_NUMBER_LENGTH"), QStringLiteral("9"));
    setParam(o.annee, QStringLiteral("PARLO_WHATSAPP_API_TOKEN"), QStringLiteral("demo-token"));
    setParam(o.annee, QStringLiteral("PARLO_WHATSAPP_API_BASE_URL"), o.gateway);
    setParam(o.annee, QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"), QStringLiteral("DEMO-ECOLE"));
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();
    SqlQuery q(db, QStringLiteral("SELECT COUNT(*) FROM sms_group WHERE id = 1"));
    q.exec();
    if (q.next() && q.value(0).toInt() == 0)
        ExecSql(db, QStringLiteral("INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) "
                                   "VALUES (1, 'Communiqué', NULL, 13, 'Chers parents')"));
}

// The recipients of one round: numbers "6" + 8 digits, the tag's three (0 to 999) then
// five of the message's place among all the rounds of this workstation, so that two
// workstations never share a number, nor two rounds of one (up to 100,000 messages).
QList<TSmsRecipient> recipients(const Options& o, int round)
{
    const qint64 tag = o.tag.toInt() % 1000;
    QList<TSmsRecipient> list;
    list.reserve(o.sms);
    for (int i = 0; i < o.sms; ++i) {
        const qint64 place = (static_cast<qint64>(round) * o.sms + i) % 100000;
        TSmsRecipient r;
        r.Phone = QStringLiteral("6%1").arg(tag * 100000 + place, 8, 10, QLatin1Char('0'));
        r.Matricule = QStringLiteral("P%1-%2-%3").arg(o.tag).arg(round).arg(i);
        r.Text = QStringLiteral("Chers parents, réunion du poste %1, tour %2, message %3.").arg(o.tag).arg(round).arg(i);
        list.append(r);
    }
    return list;
}

int waitingBulks(const QString& annee) { return static_cast<int>(TSMS::GetNotCompletedBulkId(annee).size()); }

void run(const Options& o)
{
    SessionState session;
    session.Annee = o.annee;
    auto campaign = std::make_shared<TSmsGroup>(1, QStringLiteral("Communiqué"),
                                                std::make_shared<TTypeSMS>(13, QStringLiteral("Libre"), false, QString()),
                                                QString(), QString());
    int sent = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int round = 0; o.seconds > 0 ? elapsed.elapsed() < o.seconds * 1000LL : round < o.rounds; ++round) {
        QElapsedTimer length;
        length.start();
        const auto seconds = [](qint64 nanoseconds) {
            return QString::number(static_cast<double>(nanoseconds) / 1e9, 'f', 3);
        };
        if (o.sms > 0)
            GenerateSMS(o.annee, recipients(o, round), TPhoneNumberRule::CampaignAndRun, campaign,
                        QStringLiteral("Réunion"));
        const qint64 generated = length.nsecsElapsed();
        if (!AuthenticateSMSGateway(session))
            return;
        int count = 0;
        SendCreatedSMS(session, count);
        sent += std::max(count, 0);
        const qint64 sentAt = length.nsecsElapsed();
        UpdateMessagesStatus(session, count);
        const qint64 end = length.nsecsElapsed();
        QTextStream(stdout) << "[round] s=" << seconds(end) << " generate_s=" << seconds(generated)
                            << " send_s=" << seconds(sentAt - generated) << " poll_s=" << seconds(end - sentAt) << Qt::endl;
    }
    // A message moves one state on at each state request of its bulk: a few more rounds
    // bring every bulk to its end.
    for (int attempt = 0; o.finish && attempt < 20 && waitingBulks(o.annee) > 0; ++attempt) {
        int count = 0;
        UpdateMessagesStatus(session, count);
        QThread::msleep(100);
    }
    QTextStream(stdout) << "[done] tag=" << o.tag << " bulks_sent=" << sent
                        << " bulks_waiting=" << waitingBulks(o.annee) << Qt::endl;
}

void store(const Options& o)
{
    auto campaign = std::make_shared<TSmsGroup>(1, QStringLiteral("Communiqué"),
                                                std::make_shared<TTypeSMS>(13, QStringLiteral("Libre"), false, QString()),
                                                QString(), QString());
    TSMSList batch;
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch()) + o.tag;
    for (int i = 0; i < o.sms; ++i)
        batch.append(std::make_shared<TSMS>(
            nullptr, campaign, QStringLiteral("S%1").arg(i), QStringLiteral("Objet"), QDateTime::currentDateTime(),
            std::make_shared<TMessage>(stamp + QStringLiteral("-%1").arg(i), QStringLiteral("Texte %1").arg(i)),
            QStringLiteral("LYCEE"), QStringLiteral("6%1").arg(i, 8, 10, QLatin1Char('0'))));
    if (!o.pause.isEmpty()) {
        TSMS::SetSaveAllHookForTests([&] {
            QFile(o.pause + QStringLiteral(".paused")).open(QIODevice::WriteOnly);
            while (!QFile::exists(o.pause))
                QThread::msleep(20);
        });
    }
    const TSMS::SaveSummary saved = TSMS::SaveAll(o.annee, batch);
    TSMS::SetSaveAllHookForTests({});
    QTextStream(stdout) << "[stored] recorded=" << saved.recorded << " previous=" << saved.previous << Qt::endl;
}

void resend(const Options& o)
{
    QList<int> failed;
    {
        SqlQuery q(TMainDataModule::current().YearSQLConnection(),
                   QStringLiteral("SELECT id FROM sms WHERE status_name IN ('E', 'Ex') ORDER BY id"));
        q.exec();
        while (q.next())
            failed.append(q.value(0).toInt());
    }
    if (!o.pause.isEmpty()) {
        TSMS::SetSaveAllHookForTests([&] {
            QFile(o.pause + QStringLiteral(".paused")).open(QIODevice::WriteOnly);
            while (!QFile::exists(o.pause))
                QThread::msleep(20);
        });
    }
    RenvoyerAuxEchecs(o.annee, failed);
    TSMS::SetSaveAllHookForTests({});
}

void whatsAppResend(const Options& o)
{
    QList<qlonglong> failed;
    {
        SqlQuery q(TMainDataModule::current().YearSQLConnection(),
                   QStringLiteral("SELECT id FROM whatsapp_message WHERE msg_status = 'E' ORDER BY id"));
        q.exec();
        while (q.next())
            failed.append(q.value(0).toLongLong());
    }
    if (!o.pause.isEmpty()) {
        SetWhatsAppRenvoiHookForTests([&] {
            QFile(o.pause + QStringLiteral(".paused")).open(QIODevice::WriteOnly);
            while (!QFile::exists(o.pause))
                QThread::msleep(20);
        });
    }
    const int stored = RenvoyerWhatsAppEchecs(o.annee, failed);
    SetWhatsAppRenvoiHookForTests({});
    QTextStream(stdout) << "[wa-resent] stored=" << stored << Qt::endl;
}

void whatsAppSend(const Options& o)
{
    int sent = 0;
    for (int round = 0; round < o.rounds; ++round)
        sent += std::max(0, SendPendingWhatsAppBulks(o.annee));
    QTextStream(stdout) << "[done] tag=" << o.tag << " wa_bulks_sent=" << sent << Qt::endl;
}

void whatsAppStore(const Options& o)
{
    TWhatsAppMessageList list;
    for (int i = 0; i < o.sms; ++i)
        list.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("E%1").arg(i), -1,
                                                       QStringLiteral("69%1").arg(i, 7, 10, QLatin1Char('0')),
                                                       QStringLiteral("tovia_student_absent"),
                                                       QStringLiteral("[\"Eleve\",\"12/03/2025\",\"Lycee\"]"),
                                                       QStringLiteral("absence-commune")));
    const int stored = TWhatsAppMessage::SaveAll(o.annee, list, 10);
    QTextStream(stdout) << "[wa-stored] stored=" << stored << Qt::endl;
}

// A name another workstation created first is refused with the screen's French message:
// written out, it is the expected outcome, not a failure.
void administration(const Options& o)
{
    const QString login = QStringLiteral("poste") + o.tag;
    int created = 0;
    int refused = 0;
    const auto attempt = [&](const std::function<void()>& create) {
        try {
            create();
            ++created;
        } catch (const DuplicateNameError& e) {
            ++refused;
            QTextStream(stdout) << "[refused] " << oneLine(e.message()) << Qt::endl;
        }
    };
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();
    const auto idOf = [&](const QString& table, const QString& name) {
        SqlQuery q(db, QStringLiteral("SELECT id FROM %1 WHERE name = :name").arg(table));
        q.bind(QStringLiteral(":name"), name);
        q.exec();
        return q.next() ? q.value(0).toInt() : -1;
    };
    for (int i = 0; i < o.sms; ++i) {
        const QString contact = QStringLiteral("Parent délégué %1").arg(i);
        const QString group = QStringLiteral("Conseil %1").arg(i);
        attempt([&] {
            InsertCampaign(o.annee, login, QStringLiteral("Réunion commune %1").arg(i), 13, QStringLiteral("Libre"),
                           QVariant(), QStringLiteral("Chers parents"));
        });
        attempt([&] {
            InsertContact(o.annee, login,
                          TCContact(-1, contact, QStringLiteral("67%1").arg(i, 7, 10, QLatin1Char('0')), QString(),
                                    QString(), QString()));
        });
        attempt([&] { InsertGroup(o.annee, group, QString()); });
        AddMembers(o.annee, login, idOf(QStringLiteral("cgroup"), group), group, {{idOf(QStringLiteral("contact"), contact), contact}});
    }
    QTextStream(stdout) << "[admin] created=" << created << " refused=" << refused << Qt::endl;
}

Options parse(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("One workstation storing, sending and polling SMS, without window."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("setup, run or wa-send"));
    parser.addOptions({
        {QStringLiteral("host"), QStringLiteral("Database server."), QStringLiteral("H"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("port"), QStringLiteral("Database port."), QStringLiteral("P"), QStringLiteral("3306")},
        {QStringLiteral("user"), QStringLiteral("School account."), QStringLiteral("U")},
        {QStringLiteral("password"), QStringLiteral("Its password."), QStringLiteral("W")},
        {QStringLiteral("central"), QStringLiteral("Central database."), QStringLiteral("DB")},
        {QStringLiteral("year"), QStringLiteral("School year code."), QStringLiteral("CODE")},
        {QStringLiteral("passphrase"), QStringLiteral("Passphrase of the protected settings."), QStringLiteral("S"),
         QStringLiteral("Poste-Phr4se")},
        {QStringLiteral("gateway"), QStringLiteral("Base URL of the SMS gateway (setup)."), QStringLiteral("URL")},
        {QStringLiteral("tag"), QStringLiteral("Number of this workstation, 0 to 999 (run)."), QStringLiteral("T"),
         QStringLiteral("1")},
        {QStringLiteral("sms"), QStringLiteral("SMS generated per round (run)."), QStringLiteral("N"), QStringLiteral("100")},
        {QStringLiteral("rounds"), QStringLiteral("Rounds (run)."), QStringLiteral("R"), QStringLiteral("3")},
        {QStringLiteral("seconds"), QStringLiteral("Rounds started within S seconds, instead of R (run)."),
         QStringLiteral("S"), QStringLiteral("0")},
        {QStringLiteral("finish"), QStringLiteral("Update the states until no bulk waits (run).")},
        {QStringLiteral("pause"), QStringLiteral("Pause the save before its commit until FILE exists (store)."),
         QStringLiteral("FILE")},
    });
    parser.process(app);
    Options o;
    o.command = parser.positionalArguments().value(0);
    const QString host = parser.value(QStringLiteral("host"));
    const QString port = parser.value(QStringLiteral("port"));
    const QString user = parser.value(QStringLiteral("user"));
    const QString password = parser.isSet(QStringLiteral("password")) ? parser.value(QStringLiteral("password"))
                                                                       : qEnvironmentVariable("PARLO_DRIVER_PASSWORD");
    o.annee = parser.value(QStringLiteral("year"));
    o.central = {host, parser.value(QStringLiteral("central")), user, port, password};
    o.year = {host, YearDatabaseName(o.annee), user, port, password};
    o.gateway = parser.value(QStringLiteral("gateway"));
    o.tag = parser.value(QStringLiteral("tag"));
    o.sms = parser.value(QStringLiteral("sms")).toInt();
    o.rounds = parser.value(QStringLiteral("rounds")).toInt();
    o.seconds = parser.value(QStringLiteral("seconds")).toInt();
    o.finish = parser.isSet(QStringLiteral("finish"));
    o.pause = parser.value(QStringLiteral("pause"));
    TParametre::SetPassphrase(parser.value(QStringLiteral("passphrase")));
    if ((o.command != QLatin1String("setup") && o.command != QLatin1String("run") && o.command != QLatin1String("store")
         && o.command != QLatin1String("wa-send") && o.command != QLatin1String("wa-store")
         && o.command != QLatin1String("admin") && o.command != QLatin1String("resend")
         && o.command != QLatin1String("wa-resend"))
        || user.isEmpty()
        || o.annee.isEmpty() || o.central.database.isEmpty() || (o.command == QLatin1String("setup") && o.gateway.isEmpty()))
        parser.showHelp(2);
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlo_workstation_driver"));
    const Options o = parse(app);
    platform::setDialogs(std::make_unique<PrintedDialogs>());
    platform::setSoundPlayer(std::make_unique<SilentSounds>());
    try {
        TMainDataModule dm;
        dm.ConfigureTabulaConnection(o.central);
        dm.ConfigureYearConnection(o.year);
        if (o.command == QLatin1String("setup"))
            setup(o);
        else if (o.command == QLatin1String("store"))
            store(o);
        else if (o.command == QLatin1String("wa-store"))
            whatsAppStore(o);
        else if (o.command == QLatin1String("admin"))
            administration(o);
        else if (o.command == QLatin1String("wa-send"))
            whatsAppSend(o);
        else if (o.command == QLatin1String("resend"))
            resend(o);
        else if (o.command == QLatin1String("wa-resend"))
            whatsAppResend(o);
        else
            run(o);
    } catch (const ParloError& e) {
        report("exception", e.message(), true);
    }
    return g_failures == 0 ? 0 : 1;
}
