#include "sms/CreditCheck.h"
#include "sms/Schedule.h"

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/parametersreadonce.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "net/UnitHttpRequestUtils.h"
#include "platform/dialogs.h"
#include "sms/SmsCommon.h"
#include "sms/SmsGateway.h"
#include "sms/UnitSMSUtil.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace parlo {

namespace {

// The gateway takes only these recipients; the others cost nothing.
bool acceptedRecipient(const QString& to) { return to.length() == 9 && to.startsWith(QLatin1Char('6')); }

} // namespace

QList<TWaitingBulk> WaitingSmsBulks(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    const bool cut =
        TParametre::GetParamValueText(Annee, QStringLiteral("PARLO_TRUNC_LONG_SMS"), QStringLiteral("0")) == QLatin1String("1");
    // The rows a send would post: every row of a bulk one of whose messages waits, in the
    // order of the rows (the oldest bulks first), as the send reads them.
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT s.bulk_id, s.`to`, m.content FROM ") + sms::Table(Annee, QStringLiteral("sms"))
                   + QStringLiteral(" s INNER JOIN ") + sms::Table(Annee, QStringLiteral("messages"))
                   + QStringLiteral(" m ON m.id = s.msg_id WHERE s.bulk_id IN (SELECT w.bulk_id FROM ")
                   + sms::Table(Annee, QStringLiteral("sms")) + QStringLiteral(" w INNER JOIN ")
                   + sms::Table(Annee, QStringLiteral("messages"))
                   + QStringLiteral(" wm ON wm.id = w.msg_id WHERE wm.sent = '0' AND ") + schedule::DueCondition(QStringLiteral("w"))
                   + QStringLiteral(") ORDER BY s.id"));
    q.exec();
    QList<TWaitingBulk> bulks;
    QHash<QString, qsizetype> index;
    while (q.next()) {
        const QString bulk = q.text(QStringLiteral("bulk_id"));
        auto at = index.constFind(bulk);
        if (at == index.constEnd()) {
            at = index.insert(bulk, bulks.size());
            bulks.append({bulk, 0});
        }
        if (!acceptedRecipient(q.text(QStringLiteral("to"))))
            continue;
        QString text = TSMSUtil::NormalizeMessageContent(q.text(QStringLiteral("content")));
        if (cut)
            text = text.left(160);
        bulks[*at].Units += std::max(1, TSMSUtil::SmsCount(text));
    }
    return bulks;
}

TCreditCover CoveredBy(const QList<TWaitingBulk>& Waiting, qint64 Balance)
{
    TCreditCover cover;
    for (const TWaitingBulk& bulk : Waiting) {
        if (cover.Units + bulk.Units > Balance)
            break;
        ++cover.Bulks;
        cover.Units += bulk.Units;
    }
    return cover;
}

qint64 ReadSmsBalance(const SessionState& session)
{
    TKolvarClient client(session.APIUserName, session.APIPassWord, HttpTimeoutSeconds(session.Annee));
    const TKolvarClientResponse r = client.Get(session.APIBaseUrl + QStringLiteral("/api/bulksms/balance"));
    if (!r.Success) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.ResponseData.toUtf8());
        QString detail = QStringLiteral("HTTP Status = ") + QString::number(r.HTTPResponse.StatusCode);
        if (doc.isObject() && doc.object().contains(QStringLiteral("error")))
            detail += QStringLiteral(" : ") + doc.object().value(QStringLiteral("error")).toVariant().toString();
        throw ParloError(detail);
    }
    bool ok = false;
    const qint64 balance = smsgateway::ReadBalanceAnswer(r.ResponseData).toLongLong(&ok);
    if (!ok)
        throw ParloError(QCoreApplication::translate("TCreditCheck", "Réponse inattendue du serveur : le solde n'est pas un nombre entier."));
    return balance;
}

std::optional<SmsSendLimit> CheckCreditBeforeSending(SessionState& session, CreditCheckMode Mode)
{
    platform::DialogService& ui = platform::dialogs();
    // The parameters it needs are read together, once.
    const ParametersReadOnce parameters;
    const QList<TWaitingBulk> waiting = WaitingSmsBulks(session.Annee);
    qint64 units = 0;
    for (const TWaitingBulk& bulk : waiting)
        units += bulk.Units;
    // Nothing to pay for: the gateway is not asked.
    if (units == 0)
        return SmsSendLimit{};
    qint64 balance = 0;
    try {
        balance = ReadSmsBalance(session);
    } catch (const ParloError& e) {
        // The credit cannot be known: the gateway refuses by itself what it does not cover.
        const QString text = QCoreApplication::translate("TCreditCheck", "Le solde du compte d'envoi des SMS n'a pas pu être lu avant l'envoi :") + QStringLiteral("\r\n")
            + e.message();
        if (Mode == CreditCheckMode::CoveredOnly) {
            ui.warning(text + QStringLiteral("\r\n") + QCoreApplication::translate("TCreditCheck", "Les SMS en attente sont envoyés sans vérification du solde."));
            return SmsSendLimit{};
        }
        if (ui.question(text + QStringLiteral("\r\n\r\n") + QCoreApplication::translate("TCreditCheck", "Envoyer quand même les SMS en attente ?"),
                        platform::QuestionButtons::YesNo, platform::QuestionDefault::Negative)
            != platform::DialogButton::Yes)
            return std::nullopt;
        return SmsSendLimit{};
    }
    if (units <= balance)
        return SmsSendLimit{};
    const TCreditCover cover = CoveredBy(waiting, balance);
    const QString shortfall =
        QCoreApplication::translate("TCreditCheck", "Le solde du compte d'envoi (%1 SMS) ne couvre pas les %2 unité(s) SMS en attente dans %3 bloc(s).")
            .arg(balance)
            .arg(units)
            .arg(waiting.size());
    const QString covered = QCoreApplication::translate("TCreditCheck", "Le solde couvre les %1 bloc(s) les plus anciens (%2 unité(s) SMS).").arg(cover.Bulks).arg(cover.Units);
    if (Mode == CreditCheckMode::CoveredOnly) {
        ui.warning(shortfall + QStringLiteral("\r\n") + covered + QStringLiteral("\r\n")
                   + QCoreApplication::translate("TCreditCheck", "Seuls ces blocs sont envoyés ; les %1 autre(s) (%2 unité(s) SMS) restent en attente.")
                         .arg(waiting.size() - cover.Bulks)
                         .arg(units - cover.Units));
        return SmsSendLimit{balance};
    }
    const platform::DialogButton answer = ui.question(
        shortfall + QStringLiteral("\r\n") + covered + QStringLiteral("\r\n\r\n")
            + QCoreApplication::translate("TCreditCheck", "Oui : envoyer ce que le solde couvre, les blocs les plus anciens d'abord.") + QStringLiteral("\r\n")
            + QCoreApplication::translate("TCreditCheck", "Non : tout envoyer quand même (le serveur refusera ce que le solde ne couvre pas).")
            + QStringLiteral("\r\n") + QCoreApplication::translate("TCreditCheck", "Annuler : ne rien envoyer."),
        platform::QuestionButtons::YesNoCancel, platform::QuestionDefault::Affirmative);
    if (answer == platform::DialogButton::Yes)
        return SmsSendLimit{balance};
    if (answer == platform::DialogButton::No)
        return SmsSendLimit{};
    return std::nullopt;
}

} // namespace parlo
