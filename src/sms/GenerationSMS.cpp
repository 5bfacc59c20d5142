#include "sms/GenerationSMS.h"

#include "data/AgentStatus.h"

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/parametersreadonce.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "sms/SmsCommon.h"
#include "sms/UniteMessage.h"
#include "sms/UnitSMSUtil.h"

#include <QElapsedTimer>
#include <optional>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(GenerationSMS)
};
} // namespace

namespace {

// The database server's time with its milliseconds: the time source of message ids and of
// the SMS of a run. Read on the year connection, which every other statement of a run uses
// (both connections go to the same server).
QDateTime serverTimeWithMilliseconds()
{
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), QStringLiteral("SELECT NOW(3)"));
    q.exec();
    if (!q.next())
        throw ParloError(Tr::tr("Impossible de renvoyer l'heure du serveur."));
    return q.value(0).toDateTime();
}

struct DrawnId {
    QString id;
    QDateTime time; // the server time the id was made of
};

// The clock of a run: the server's time read once, then advanced by the time elapsed on
// this machine, so that a run of any size costs one round trip for its times while its
// ids keep their server-time origin.
class RunClock {
public:
    explicit RunClock(const QDateTime& origin) : m_origin(origin) { m_elapsed.start(); }
    QDateTime now() const { return m_origin.addMSecs(m_elapsed.elapsed()); }

private:
    QDateTime m_origin;
    QElapsedTimer m_elapsed;
};

DrawnId drawMessageId(const QSet<QString>& Ids, const std::function<QDateTime()>& Now)
{
    while (true) {
        const QDateTime now = Now();
        const QString candidate =
            now.toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-') + sms::RandomMessageIdPart();
        if (!Ids.contains(candidate))
            return {candidate, now};
    }
}

// Whether the campaign holds an SMS for the number as it is stored (blanks removed);
// raises on a database failure.
bool storedNumberIsInCampaign(const QString& PhoneNumber, int SmsGroupId)
{
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT 1 FROM sms WHERE sms_group_id = :groupe AND `to` = :numero LIMIT 1"));
    q.bind(QStringLiteral(":groupe"), SmsGroupId)
        .bind(QStringLiteral(":numero"), TSMSUtil::RemoveBlanks(PhoneNumber.isNull() ? QStringLiteral("") : PhoneNumber))
        .exec();
    return q.next();
}

// Of the numbers given (as they are stored), those the campaign already holds, and the
// server's time with its milliseconds, in one query (one per 2,000 numbers beyond): only
// the keys asked for are read, through the campaign's (campaign, number) index, whatever
// the number of SMS the campaign holds. Raises on a database failure.
struct CampaignNumbers {
    QSet<QString> numbers;
    QDateTime serverTime;
};

CampaignNumbers storedNumbersOfCampaign(int SmsGroupId, const QStringList& Numbers)
{
    constexpr qsizetype kPerStatement = 2000;
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();
    CampaignNumbers read;
    for (qsizetype first = 0; first == 0 || first < Numbers.size(); first += kPerStatement) {
        const qsizetype count = std::min(kPerStatement, Numbers.size() - first);
        QString sql;
        if (first == 0)
            sql = QStringLiteral("SELECT NOW(3) AS now, NULL AS `to`");
        if (count > 0) {
            if (!sql.isEmpty())
                sql += QStringLiteral(" UNION ALL ");
            sql += QStringLiteral("SELECT DISTINCT NULL, `to` FROM sms WHERE sms_group_id = ? AND `to` IN (")
                + QStringLiteral("?, ").repeated(count - 1) + QStringLiteral("?)");
        }
        SqlQuery q(db, sql);
        if (count > 0) {
            q.addBind(SmsGroupId);
            for (qsizetype i = first; i < first + count; ++i)
                q.addBind(Numbers.at(i));
        }
        q.exec();
        while (q.next()) {
            if (!q.value(0).isNull())
                read.serverTime = q.value(0).toDateTime();
            if (!q.value(1).isNull())
                read.numbers.insert(q.value(1).toString());
        }
    }
    if (!read.serverTime.isValid())
        throw ParloError(Tr::tr("Impossible de renvoyer l'heure du serveur."));
    return read;
}

QString campaignTestError(const ParloError& e) { return Tr::tr("Une erreur est survenue :\r\n") + e.message(); }

// The recipients left out by the one-SMS-per-number rule during the running generation
// (null outside RunSmsGeneration): BuildSmsBatch may be called more than once per run.
int*& leftOutOfRun()
{
    static int* counter = nullptr;
    return counter;
}

class RunCounter {
public:
    explicit RunCounter(int& counter) : m_previous(leftOutOfRun()) { leftOutOfRun() = &counter; }
    ~RunCounter() { leftOutOfRun() = m_previous; }
    RunCounter(const RunCounter&) = delete;
    RunCounter& operator=(const RunCounter&) = delete;

private:
    int* m_previous;
};

// The phone format of the running generation's year (null outside RunSmsGeneration, where
// numbers are compared with their blanks removed only).
const TPhoneFormat*& phoneFormatOfRun()
{
    static const TPhoneFormat* format = nullptr;
    return format;
}

class RunPhoneFormat {
public:
    explicit RunPhoneFormat(const TPhoneFormat& format) : m_previous(phoneFormatOfRun()) { phoneFormatOfRun() = &format; }
    ~RunPhoneFormat() { phoneFormatOfRun() = m_previous; }
    RunPhoneFormat(const RunPhoneFormat&) = delete;
    RunPhoneFormat& operator=(const RunPhoneFormat&) = delete;

private:
    const TPhoneFormat* m_previous;
};

void countLeftOut()
{
    if (leftOutOfRun())
        ++*leftOutOfRun();
}

// The recipients left out for the generators' own reasons during the running generation
// (null outside RunSmsGeneration).
QList<TSMS::SummaryLine>*& otherLinesOfRun()
{
    static QList<TSMS::SummaryLine>* lines = nullptr;
    return lines;
}

class RunLines {
public:
    explicit RunLines(QList<TSMS::SummaryLine>& lines) : m_previous(otherLinesOfRun()) { otherLinesOfRun() = &lines; }
    ~RunLines() { otherLinesOfRun() = m_previous; }
    RunLines(const RunLines&) = delete;
    RunLines& operator=(const RunLines&) = delete;

private:
    QList<TSMS::SummaryLine>* m_previous;
};

// The clock of the generation running on this thread (null outside RunSmsGeneration):
// every batch built during the run and the storage take their times from it, so that the
// server's clock is read once per run.
std::optional<RunClock>*& clockOfRun()
{
    static thread_local std::optional<RunClock>* clock = nullptr;
    return clock;
}

class RunClockScope {
public:
    explicit RunClockScope(std::optional<RunClock>& clock) : m_previous(clockOfRun()) { clockOfRun() = &clock; }
    ~RunClockScope() { clockOfRun() = m_previous; }
    RunClockScope(const RunClockScope&) = delete;
    RunClockScope& operator=(const RunClockScope&) = delete;

private:
    std::optional<RunClock>* m_previous;
};

// The progress of the running generation (null outside RunSmsGeneration), used by the
// batch builders that are given none.
const TaskProgress*& progressOfRun()
{
    static const TaskProgress* progress = nullptr;
    return progress;
}

class RunProgress {
public:
    explicit RunProgress(const TaskProgress& progress) : m_previous(progressOfRun()) { progressOfRun() = &progress; }
    ~RunProgress() { progressOfRun() = m_previous; }
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

private:
    const TaskProgress* m_previous;
};

} // namespace

bool phoneNumberIsInCampaign(const QString& PhoneNumber, int SmsGroupId)
{
    try {
        return storedNumberIsInCampaign(PhoneNumber, SmsGroupId);
    } catch (const ParloError& e) {
        platform::dialogs().error(campaignTestError(e));
        return false;
    }
}

void CountLeftOutForReason(const QString& Label, int Count)
{
    if (!otherLinesOfRun() || Count <= 0)
        return;
    for (TSMS::SummaryLine& line : *otherLinesOfRun())
        if (line.Label == Label) {
            line.Count += Count;
            return;
        }
    otherLinesOfRun()->append({Label, Count});
}

QString GenerateUniqueMessageId(const QSet<QString>& Ids) { return drawMessageId(Ids, serverTimeWithMilliseconds).id; }

QString SmsSenderName(const QString& Annee)
{
    return TParametre::GetParamValueText(Annee, QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("KOLVAR"));
}

TSMSList BuildSmsBatch(const QList<TSmsRecipient>& Recipients, TPhoneNumberRule Rule,
                       const std::shared_ptr<TSmsGroup>& SmsGroup, const QString& SenderName, const QString& Objet,
                       const TaskProgress& Given)
{
    const TaskProgress& Progress = Given || !progressOfRun() ? Given : *progressOfRun();
    if (!SmsGroup)
        throw ParloError(Tr::tr("Aucune campagne n'est choisie."));
    const int total = static_cast<int>(Recipients.size());
    TSMSList batch;
    QSet<QString> ids;       // the message ids drawn during the run
    QSet<QString> numbers;   // the numbers served during the run, as they are stored
    const QString objet = Objet.trimmed();
    // The run's clock, or this batch's own outside a run: read from the server with the
    // campaign's numbers, or at the first SMS when the numbers are not read.
    std::optional<RunClock> ownClock;
    std::optional<RunClock>& clock = clockOfRun() ? *clockOfRun() : ownClock;
    // The campaign's numbers are read once for the run; a failing read is reported once
    // and leaves every recipient in.
    // Numbers are compared as they will be stored: "699 12 34 56" and "+237 699123456"
    // are "699123456".
    const auto storedForm = [](const QString& Phone) {
        return phoneFormatOfRun() ? TSMSUtil::NationalNumber(*phoneFormatOfRun(), Phone) : TSMSUtil::RemoveBlanks(Phone);
    };
    // A missing or unusable number is nobody's: it is never served, so the rule cannot
    // leave its recipient out, and the storage counts him among the numbers to fix.
    // Outside a run, where the year's format is unknown, only a missing number is.
    const auto usableNumber = [](const QString& Phone, const QString& Stored) {
        return phoneFormatOfRun() ? TSMSUtil::IsValidNumber(*phoneFormatOfRun(), Phone) : !Stored.trimmed().isEmpty();
    };
    QSet<QString> inCampaign;
    if (Rule != TPhoneNumberRule::None && !Recipients.isEmpty()) {
        QStringList wanted;
        QSet<QString> listed;
        for (const TSmsRecipient& r : Recipients) {
            const QString stored = storedForm(r.Phone);
            if (usableNumber(r.Phone, stored) && !listed.contains(stored)) {
                listed.insert(stored);
                wanted.append(stored);
            }
        }
        try {
            CampaignNumbers read = storedNumbersOfCampaign(SmsGroup->GetId(), wanted);
            inCampaign = std::move(read.numbers);
            if (!clock)
                clock.emplace(read.serverTime);
        } catch (const ParloError& e) {
            platform::dialogs().error(campaignTestError(e));
        }
    }
    int done = 0;
    for (const TSmsRecipient& r : Recipients) {
        if (!ReportStep(Progress, {Tr::tr("Préparation des SMS : destinataire %1 / %2").arg(done + 1).arg(total),
                                   done, total, true}))
            throw TaskStopped();
        ++done;
        const QString stored = storedForm(r.Phone);
        const bool usable = usableNumber(r.Phone, stored);
        if (usable && Rule == TPhoneNumberRule::CampaignAndRun && numbers.contains(stored)) {
            countLeftOut();
            continue;
        }
        if (usable && Rule != TPhoneNumberRule::None && inCampaign.contains(stored)) {
            countLeftOut();
            continue;
        }

        if (!clock)
            clock.emplace(serverTimeWithMilliseconds());
        const DrawnId drawn = drawMessageId(ids, [&] { return clock->now(); });
        ids.insert(drawn.id);
        auto message = std::make_shared<TMessage>(drawn.id, r.Text);
        if (r.ContactID != -1)
            batch.append(std::make_shared<TSMS>(nullptr, SmsGroup, r.ContactID, objet, drawn.time, message,
                                                SenderName, r.Phone));
        else
            batch.append(std::make_shared<TSMS>(nullptr, SmsGroup, r.Matricule, objet, drawn.time, message,
                                                SenderName, r.Phone));
        if (usable)
            numbers.insert(stored);
    }
    return batch;
}

bool RunSmsGeneration(const QString& Annee,
                      const std::function<void(const QString& SenderName, TSMSList& ListeSMS)>& BuildBatch,
                      const TaskProgress& Progress)
{
    const RunProgress progressing(Progress);
    std::optional<RunClock> clock;
    const RunClockScope timing(clock);
    // The year's parameters are read once for the whole generation and its storage.
    const ParametersReadOnce parameters;
    try {
        const QString sender = SmsSenderName(Annee);
        if (sender.trimmed().isEmpty()) {
            ReportFinished(Progress);
            PlayFailureSound();
            platform::dialogs().error(generation::kSenderNameMissing);
            return false;
        }
        TSMSList batch;
        int leftOut = 0;
        QList<TSMS::SummaryLine> otherLines;
        const TPhoneFormat format = TSMSUtil::PhoneFormat(Annee);
        {
            const RunCounter counting(leftOut);
            const RunLines noting(otherLines);
            const RunPhoneFormat numbering(format);
            BuildBatch(sender, batch);
        }
        // The storage goes on with the run's clock (read for the first SMS, if any).
        const TSMS::SaveSummary summary =
            TSMS::SaveAll(Annee, batch, leftOut, Progress, otherLines, clock ? clock->now() : QDateTime());
        if (summary.recorded == 0)
            return true; // the summary said that nothing new was stored, and why
        PlaySuccessSound();
        platform::dialogs().information(generation::SuccessText(Annee));
        return true;
    } catch (const TGenerationEnded&) {
        return false;
    } catch (const TaskStopped&) {
        // Stopped while the batch was built: nothing was stored.
        ReportFinished(Progress);
        platform::dialogs().information(generation::kStopped);
        return false;
    } catch (const ParloError& e) {
        if (TMainDataModule::hasCurrent())
            TMainDataModule::current().RollbackTransaction();
        ReportFinished(Progress);
        platform::dialogs().error(e.message());
        return false;
    }
}

QString generation::SuccessText(const QString& Annee)
{
    return kSuccess + QStringLiteral("\r\n\r\n") + AgentSendingNotice(Annee);
}

QString generation::ConfirmationText(const std::shared_ptr<TSmsGroup>& SmsGroup, int Recipients)
{
    return Tr::tr("Campagne : ") + (SmsGroup ? SmsGroup->GetIntitule() : QString()) + QStringLiteral("\r\n")
        + Tr::tr("Destinataires cochés : ") + QString::number(Recipients) + QStringLiteral("\r\n\r\n")
        + kConfirmation;
}

QString generation::ConfirmationTextEleves(const std::shared_ptr<TSmsGroup>& SmsGroup, int Messaged, int Students)
{
    QString line = Tr::tr("Élèves qui recevront un SMS : ") + QString::number(Messaged);
    if (Messaged < Students)
        line += Tr::tr(" sur ") + QString::number(Students)
            + Tr::tr(" (un seul SMS par numéro de téléphone)");
    return Tr::tr("Campagne : ") + (SmsGroup ? SmsGroup->GetIntitule() : QString()) + QStringLiteral("\r\n")
        + line + QStringLiteral("\r\n\r\n") + kConfirmation;
}

bool GenerateSMS(const QString& Annee, const QList<TSmsRecipient>& Recipients, TPhoneNumberRule Rule,
                 const std::shared_ptr<TSmsGroup>& SmsGroup, const QString& Objet, const TaskProgress& Progress)
{
    return RunSmsGeneration(
        Annee,
        [&](const QString& sender, TSMSList& batch) {
            batch = BuildSmsBatch(Recipients, Rule, SmsGroup, sender, Objet, Progress);
        },
        Progress);
}

} // namespace parlo
