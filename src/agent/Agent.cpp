/*
 * Carries out one unattended pass over the active school year: it sends waiting SMS and WhatsApp
 * messages as far as parameters, hours and credit allow, then asks the gateways for message
 * states. RunAgentPass drives the pass, from connecting the year to recording the run. The
 * routines it calls may speak through dialogs, so InstallAgentDialogs should come first: its
 * AgentDialogs logs the texts and answers questions without a user. Failures told by dialogs and
 * errors caught by the pass both add to g_failures. The session and the last WhatsApp poll time
 * live in AgentState and carry over between passes.
 */
#include "agent/Agent.h"

#include "data/JournalU.h"
#include "data/UnitParametres.h"
#include "data/connectionsettings.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sendwindow.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "sms/SmsGateway.h"
#include "sms/CreditCheck.h"
#include "whatsapp/WhatsAppCreditCheck.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"

#include <algorithm>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Agent)
};
} // namespace

namespace {

// Running total for the life of the process, not reset between passes; RunAgentPass works out its
// own share by difference.
int g_failures = 0;

QString oneLine(QString text)
{
    // The pair must go first: "a\r\nb" gives "a | b", whereas replacing the single characters
    // first would give "a |  | b".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
    text.replace(QLatin1Char('\r'), QStringLiteral(" | "));
    return text;
}

// The routines tell of a failure in an error dialog, or in a message naming an error or
// an HTTP status (a bulk the gateway refused); everything else is information.
bool tellsOfAFailure(const QString& text)
{
    // "erreur" in the language of the texts ("error" in English).
    return text.contains(Tr::tr("erreur"), Qt::CaseInsensitive)
        || text.contains(QStringLiteral("HTTP Status"), Qt::CaseInsensitive);
}

// Stands in for the dialogs when nobody is at the screen. Each text becomes a log line, and error
// dialogs always count as failures.
class AgentDialogs final : public platform::DialogService {
public:
    void information(const QString& text) override { report(AgentLogLevel::Info, text); }
    void warning(const QString& text) override { report(AgentLogLevel::Warning, text); }
    void error(const QString& text) override
    {
        ++g_failures;
        AgentLog(AgentLogLevel::Error, text);
    }
    platform::DialogButton question(const QString& text, platform::QuestionButtons, platform::QuestionDefault) override
    {
        // Answers yes whatever buttons or default the caller proposed, so a routine run by the
        // agent goes ahead with what it asks about. The log keeps the question.
        AgentLog(AgentLogLevel::Info, QCoreApplication::translate("Agent", "question (réponse oui) : ") + text);
        return platform::DialogButton::Yes;
    }

private:
    static void report(AgentLogLevel level, const QString& text)
    {
        // An information or warning whose text tells of a failure is counted and raised to the
        // Error level, so a refused bulk shows in the pass's failed count even if no error dialog
        // was used.
        if (tellsOfAFailure(text)) {
            ++g_failures;
            level = AgentLogLevel::Error;
        }
        AgentLog(level, text);
    }
};

QString param(const QString& annee, const QString& name, const QString& fallback = QString())
{
    return TParametre::GetParamValueText(annee, name, fallback);
}

// Seconds to leave between two status polls. A text that is not a whole number, empty included,
// gives 120, and a negative one gives 0: " 300 " is 300, "abc" is 120, "-5" is 0.
int delaySeconds(const QString& annee)
{
    bool ok = false;
    const int delay = param(annee, QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("120")).trimmed().toInt(&ok);
    return ok ? std::max(delay, 0) : 120;
}

// True when the minimum delay has passed since Last (or when there was no poll yet).
bool pollDue(const QDateTime& last, int delay)
{
    // With a delay of 120, a poll made at 10:00:00 allows the next from 10:02:00 on.
    return !last.isValid() || last.secsTo(QDateTime::currentDateTime()) >= delay;
}

// Points the year connection at the active year, read again from the central database.
void connectActiveYear(SessionState& s)
{
    TMainDataModule& dm = TMainDataModule::current();
    const QSqlDatabase central = dm.TabulaSQLConnection();
    if (CountActiveSchoolYears(central) != 1)
        throw ParloError(Tr::tr("Il n'y a pas exactement une année scolaire active : aucun message n'est traité."));
    const SchoolYearRow active = ActiveSchoolYear(central);
    const QString database = YearDatabaseName(active.code);
    // An open connection to the right database is kept from pass to pass; it is set up again only
    // when the year or database changed or the link is closed.
    if (active.code != s.Annee || dm.YearDatabase() != database || !dm.YearSQLConnection().isOpen()) {
        dm.ConfigureYearConnection({s.Serveur, database, s.Utilisateur, s.Port, s.MotDePasse});
        if (active.code != s.Annee) {
            // Another year: its gateway state starts afresh.
            s.LastCheckLogTime = QDateTime();
            s.APIUserName.clear();
            s.APIPassWord.clear();
            s.APIBaseUrl.clear();
        }
    }
    // Assigned only after the comparisons above, which need the previous year. If connecting
    // raises, the old year stays in the session and the next pass tries the switch again.
    s.Annee = active.code;
    s.AnneeActive = true;
    s.BaseDeDonnees = database;
    s.Login = agent::kLogin;
}

// Whether the server's present time is inside the year's sending hours; logs why not.
bool insideSendWindow(const QString& annee)
{
    const SendWindow window = YearSendWindow(annee);
    if (window.always())
        return true;
    const QTime now = ServerTimeOfDay();
    // A server time that could not be read counts as inside the hours, so it does not hold
    // messages back.
    if (!now.isValid() || window.contains(now))
        return true;
    AgentLog(AgentLogLevel::Info, QStringLiteral("hors des heures d'envoi (%1, heure du serveur %2) : aucun message "
                                                 "n'est envoyé, ils attendent le premier passage dans ces heures")
                                      .arg(window.text(), now.toString(QStringLiteral("HH:mm"))));
    return false;
}

// Stores the time of this run, by the database's clock, and the interval between runs, left empty
// when intervalMinutes is not positive. Rows that already exist get only a new valeur_text; their
// description, type and display stay as they are. This relies on a unique key that a repeated nom
// collides with.
void recordRun(const QString& annee, int intervalMinutes)
{
    // One statement for both rows: the database settles two agents recording at once.
    ExecSql(TMainDataModule::current().YearSQLConnection(),
            QStringLiteral("INSERT INTO ") + YearTable(annee, QStringLiteral("parametres"))
                + QStringLiteral(" (nom, valeur_text, description, type_param, display) VALUES "
                                 "(:last, DATE_FORMAT(NOW(), '%Y-%m-%d %H:%i:%s'), :lastDescription, 'CH', '0'), "
                                 "(:interval, :minutes, :intervalDescription, 'E', '0') "
                                 "ON DUPLICATE KEY UPDATE valeur_text = VALUES(valeur_text)"),
            {{QStringLiteral(":last"), agent::kLastRunParameter},
             {QStringLiteral(":lastDescription"), QStringLiteral("Dernier passage de l'agent d'envoi")},
             {QStringLiteral(":interval"), agent::kIntervalParameter},
             {QStringLiteral(":minutes"), intervalMinutes > 0 ? QString::number(intervalMinutes) : QString()},
             {QStringLiteral(":intervalDescription"),
              QStringLiteral("Minutes entre deux passages de l'agent d'envoi")}});
}

} // namespace

// Fixed, untranslated wording, also written into the journal by RunAgentPass.
QString AgentPassResult::line() const
{
    return QStringLiteral("sent_bulks=%1 updated=%2 failed=%3 unknown=%4").arg(sentBulks).arg(updated).arg(failed).arg(unknown);
}

// Writes one line per call, opened by the level's number in angle brackets. Line breaks in Text
// are flattened, otherwise the following lines would carry no level.
void AgentLog(AgentLogLevel Level, const QString& Text)
{
    platform::writeToStandardError(QStringLiteral("<%1>").arg(static_cast<int>(Level)) + oneLine(Text)
                                   + QLatin1Char('\n'));
}

// Returns the counter itself, not a copy, so the caller sees failures added by later passes.
int& InstallAgentDialogs()
{
    platform::setDialogs(std::make_unique<AgentDialogs>());
    return g_failures;
}

// A ParloError does not leave this function: it is logged and counted, and the result keeps what
// was done before it. Stop may be empty, in which case the pass runs to its end.
AgentPassResult RunAgentPass(AgentState& State, const std::function<bool()>& Stop)
{
    const auto stopped = [&] { return Stop && Stop(); };
    // With 7 failures before the pass and 9 after it, the result reports 2.
    const int failuresBefore = g_failures;
    AgentPassResult result;
    SessionState& s = State.session;
    // Handed to the sending and polling routines: it logs the text of steps under way, skips
    // finished ones, and returns false once a stop is requested.
    const TaskProgress progress = [&](const TaskStep& step) {
        if (!step.Finished && !step.Text.isEmpty())
            AgentLog(AgentLogLevel::Info, step.Text);
        return !stopped();
    };
    try {
        connectActiveYear(s);
        const QString annee = s.Annee;
        // Sending has to be switched on: only "1" allows it, and a missing parameter reads as "0",
        // which leaves status polling alone.
        const bool maySend = param(annee, agent::kMaySendParameter, QStringLiteral("0")).trimmed() == QLatin1String("1");
        const int delay = delaySeconds(annee);
        AgentLog(AgentLogLevel::Info, Tr::tr("passage sur l'année %1 (%2)")
                                          .arg(annee, maySend ? Tr::tr("envoi et suivi des états")
                                                              : Tr::tr("suivi des états seulement")));

        // Either a user name or a base URL is enough for the gateway to count as configured;
        // WhatsApp follows the same rule with its token.
        const bool smsConfigured = !param(annee, QStringLiteral("PARLO_SMS_API_USER_NAME")).isEmpty()
            || !param(annee, QStringLiteral("PARLO_SMS_API_BASE_URL")).isEmpty();
        const bool whatsAppConfigured = !param(annee, QStringLiteral("PARLO_WHATSAPP_API_TOKEN")).isEmpty()
            || !param(annee, QStringLiteral("PARLO_WHATSAPP_API_BASE_URL")).isEmpty();
        if (!smsConfigured)
            AgentLog(AgentLogLevel::Info, Tr::tr("passerelle SMS non configurée : SMS ignorés"));
        if (!whatsAppConfigured)
            AgentLog(AgentLogLevel::Info, Tr::tr("passerelle WhatsApp non configurée : messages WhatsApp ignorés"));

        // WhatsApp messages of a post that never left, left uncertain by a lost link in an
        // earlier pass, wait again before anything else is sent or counted.
        if (whatsAppConfigured)
            whatsapp::RestoreRemembered(annee);

        // Outside the sending hours nothing is sent (states are still asked for): what
        // waits, scheduled or not, leaves on the first pass once they begin again.
        const bool sendNow = maySend && insideSendWindow(annee);

        // Used to decide whether to authenticate at all: a pass that will neither send nor poll
        // SMS does not contact the gateway for it.
        const bool smsPollDue = pollDue(s.LastCheckLogTime, delay);
        bool smsReady = false;
        if (smsConfigured && (sendNow || smsPollDue) && !stopped())
            smsReady = AuthenticateSMSGateway(s);

        if (sendNow && !stopped()) {
            if (smsReady) {
                // The agent sends what the credit covers and logs the rest.
                const std::optional<SmsSendLimit> limit = CheckCreditBeforeSending(s, CreditCheckMode::CoveredOnly);
                int count = 0;
                // If the credit check gives no limit, a default SmsSendLimit is passed.
                SendCreatedSMS(s, count, progress, limit.value_or(SmsSendLimit{}));
                // A negative count is taken as 0, so it cannot lower the total; the other counts
                // below are treated alike.
                result.sentBulks += std::max(count, 0);
            }
            if (whatsAppConfigured && !stopped()) {
                // What the credit covers; the rest is logged.
                const TWhatsAppSendChoice choice = CheckWhatsAppCreditBeforeSending(annee, CreditCheckMode::CoveredOnly);
                result.sentBulks += std::max(SendPendingWhatsAppBulks(annee, choice.Bulks(), progress), 0);
            }
        }

        if (smsReady && !stopped()) {
            // Asked again because sending takes time: with a delay of 120, a poll 100 seconds old
            // was not due at the start, but is after 30 seconds of sending.
            if (pollDue(s.LastCheckLogTime, delay)) {
                int count = 0;
                UpdateMessagesStatus(s, count, progress);
                result.updated += std::max(count, 0);
            } else {
                AgentLog(AgentLogLevel::Info, Tr::tr("états des SMS non consultés : moins de %1 secondes depuis "
                                                     "la dernière consultation").arg(delay));
            }
        }
        if (whatsAppConfigured && !stopped()) {
            if (pollDue(State.lastWhatsAppPoll, delay)) {
                result.updated += std::max(UpdateWhatsAppStatuses(annee, progress), 0);
                // Stamped only once the poll has returned, so one that raises is tried again on
                // the next pass without waiting for the delay.
                State.lastWhatsAppPoll = QDateTime::currentDateTime();
            } else {
                AgentLog(AgentLogLevel::Info, Tr::tr("états WhatsApp non consultés : moins de %1 secondes depuis "
                                                     "la dernière consultation").arg(delay));
            }
        }

        // A stop skips the steps not yet begun, but the pass still counts the unknown bulks and
        // records its run below.
        if (stopped())
            AgentLog(AgentLogLevel::Info, Tr::tr("passage arrêté à la demande de l'opérateur entre deux blocs : "
                                                 "%1 bloc(s) transmis, %2 bloc(s) mis à jour ; le reste attend "
                                                 "le prochain passage")
                                              .arg(result.sentBulks)
                                              .arg(result.updated));
        result.unknown = CountUnknownBulks(annee);
        recordRun(annee, State.intervalMinutes);
        // Needed before the journal entry, whose line includes it. A pass that sent nothing and
        // met no failure writes no entry, even if it updated states.
        result.failed = g_failures - failuresBefore;
        if (result.sentBulks > 0 || result.failed > 0)
            TJournal::UpdateJournal(agent::kLogin,
                                    QStringLiteral("[") + agent::kLogin + QStringLiteral("] - Parlo - Passage de l'agent : ")
                                        + result.line(),
                                    QStringLiteral("Envoi"), QStringLiteral("Envoi des messages"));
    } catch (const ParloError& e) {
        ++g_failures;
        AgentLog(AgentLogLevel::Error, e.message());
        // The year connection may be reused by the next pass, so a transaction left open by the
        // error must not stay on it. The error may also have come before any data module existed,
        // hence the test.
        if (TMainDataModule::hasCurrent())
            TMainDataModule::current().RollbackTransaction();
    }
    // Computed again to take in the error just caught and any failure reported while the journal
    // was written.
    result.failed = g_failures - failuresBefore;
    return result;
}

} // namespace parlo
