/*
 * Sends the failed SMS of a selection a second time. RenvoyerAuxEchecs drives the work:
 * LireSmsEchoues reads the selected rows in a failed state, the counts of TRenvoiEchecs feed the
 * checks and the question put to the user, and the callback given to RunSmsGeneration turns the
 * rows into new SMS grouped by campaign and subject. Each new SMS carries the id and number of its
 * failed row, which TSMS::SaveAll uses to recognise a repeat. DejaRenvoye serves only the counts
 * and messages here; it does not filter the batch.
 */
#include "sms/RenvoiEchecs.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "sms/GenerationSMS.h"
#include "sms/SmsCommon.h"
#include "sms/SmsGroup.h"
#include "sms/UnitSMSUtil.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <algorithm>

namespace parlo {

namespace {

// Ids per statement: far under the server's placeholder limit.
constexpr qsizetype kIdsPerStatement = 5000;

} // namespace

int TRenvoiEchecs::Unites() const
{
    // Adds up units, not messages: two pending SMS whose texts count 1 and 3 units give 4.
    int units = 0;
    for (const TSmsEchoue& e : Echecs)
        if (!e.DejaRenvoye)
            units += TSMSUtil::SmsCount(e.Texte);
    return units;
}

int TRenvoiEchecs::ARenvoyer() const
{
    return static_cast<int>(std::count_if(Echecs.cbegin(), Echecs.cend(), [](const TSmsEchoue& e) { return !e.DejaRenvoye; }));
}

TRenvoiEchecs LireSmsEchoues(const QString& Annee, const QList<int>& SmsIds)
{
    // Comes first because the table names in the SQL text are built from Annee, which cannot be a
    // bound value.
    sms::CheckAnneePassee(Annee);
    // Works on a sorted copy without duplicates, so an id selected twice is read once and does not
    // inflate Ignores, and the chunks follow each other in id order, which keeps Echecs ordered
    // across statements.
    QList<int> ids = SmsIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    TRenvoiEchecs renvoi;
    auto table = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };
    int read = 0;
    for (qsizetype first = 0; first < ids.size(); first += kIdsPerStatement) {
        // With 12000 ids the statements take 5000, 5000 and 2000. n is at least 1 inside the loop,
        // so the n - 1 repeated placeholders plus the last one match the bound ids; an empty
        // selection runs no statement.
        const qsizetype n = std::min(kIdsPerStatement, ids.size() - first);
        // The number is the one the school's records hold now: the student's, or the
        // contact's; the failed row's own number only tells whether it changed.
        SqlQuery q(TMainDataModule::current().YearSQLConnection(),
                   QStringLiteral("SELECT s.id, s.sms_group_id, s.mat_eleve, s.contact_id, s.objet, s.`to`, m.content, "
                                  "IF(s.contact_id IS NULL, p.tel, c.phone_number) AS numero, "
                                  "EXISTS (SELECT 1 FROM ")
                       + table("sms")
                       + QStringLiteral(" r WHERE r.renvoi_de = s.id) AS deja FROM ") + table("sms")
                       + QStringLiteral(" s INNER JOIN ") + table("messages")
                       + QStringLiteral(" m ON m.id = s.msg_id LEFT JOIN ") + table("personne")
                       + QStringLiteral(" p ON s.contact_id IS NULL AND p.mat = s.mat_eleve LEFT JOIN ") + table("contact")
                       + QStringLiteral(" c ON c.id = s.contact_id WHERE s.id IN (")
                       + QStringLiteral("?, ").repeated(n - 1)
                       + QStringLiteral("?) AND s.status_name IN ('E', 'Ex') ORDER BY s.id"));
        for (qsizetype i = first; i < first + n; ++i)
            q.addBind(ids.at(i));
        q.exec();
        while (q.next()) {
            ++read;
            TSmsEchoue e;
            e.Id = q.value(QStringLiteral("id")).toInt();
            e.SmsGroupId = q.value(QStringLiteral("sms_group_id")).toInt();
            e.Matricule = q.text(QStringLiteral("mat_eleve"));
            const QVariant contact = q.value(QStringLiteral("contact_id"));
            // -1 marks a student SMS; BuildSmsBatch receives it as is, and SaveAll chooses between
            // the student and contact keys by the same test.
            e.ContactID = contact.isNull() ? -1 : contact.toInt();
            e.Objet = q.text(QStringLiteral("objet"));
            e.Numero = q.text(QStringLiteral("to"));
            // The LEFT JOINs keep a failed SMS whose student or contact row is gone; numero is
            // then NULL in the result, and the SMS still counts as read.
            e.NumeroActuel = q.text(QStringLiteral("numero"));
            e.Texte = q.text(QStringLiteral("content"));
            e.DejaRenvoye = q.value(QStringLiteral("deja")).toInt() != 0;
            renvoi.Echecs.append(e);
        }
    }
    // Counts every distinct id that gave no row: SMS in another state, but also ids that no longer
    // exist.
    renvoi.Ignores = static_cast<int>(ids.size()) - read;
    return renvoi;
}

QString RenvoiConfirmationText(const TRenvoiEchecs& Renvoi)
{
    QString text = QCoreApplication::translate("TRenvoiEchecs", "%1 SMS en échec seront renvoyés (%2 unité(s) SMS), chacun au numéro que le dossier de la "
                      "personne porte aujourd'hui.")
                       .arg(Renvoi.ARenvoyer())
                       .arg(Renvoi.Unites());
    // For 10 distinct ids with 7 failed, 2 of them already sent again, the text announces 5 to
    // send, 2 already done and 3 left aside.
    const int already = static_cast<int>(Renvoi.Echecs.size()) - Renvoi.ARenvoyer();
    if (already > 0)
        text += QStringLiteral("\r\n") + QCoreApplication::translate("TRenvoiEchecs", "%1 SMS de la sélection ont déjà été renvoyés une fois : ils ne le seront pas à nouveau.").arg(already);
    if (Renvoi.Ignores > 0)
        text += QStringLiteral("\r\n") + QCoreApplication::translate("TRenvoiEchecs", "%1 SMS de la sélection ne sont pas en échec : ils sont laissés de côté.").arg(Renvoi.Ignores);
    return text + QStringLiteral("\r\n\r\n") + QCoreApplication::translate("TRenvoiEchecs", "Voulez-vous renvoyer ces SMS ?");
}

bool RenvoyerAuxEchecs(const QString& Annee, const QList<int>& SmsIds, const TaskProgress& Progress)
{
    platform::DialogService& ui = platform::dialogs();
    TRenvoiEchecs renvoi;
    try {
        renvoi = LireSmsEchoues(Annee, SmsIds);
    } catch (const ParloError& e) {
        // The read may have failed before a current data module existed, hence the test before the
        // rollback.
        if (TMainDataModule::hasCurrent())
            TMainDataModule::current().RollbackTransaction();
        ui.error(QStringLiteral("Une erreur est survenue. Opération annulée.\r\n") + e.message());
        return false;
    }
    if (renvoi.Echecs.isEmpty()) {
        ui.warning(QCoreApplication::translate("TRenvoiEchecs", "Aucun SMS en échec (Erreur de transmission ou Expiré) dans la sélection."));
        return false;
    }
    // Differs from the empty case above: failed SMS were found, but each has had its second
    // chance, so there is nothing to confirm.
    if (renvoi.ARenvoyer() == 0) {
        ui.warning(QCoreApplication::translate("TRenvoiEchecs", "Les SMS en échec de la sélection ont déjà été renvoyés une fois."));
        return false;
    }
    if (!ui.confirm(RenvoiConfirmationText(renvoi)))
        return false;
    bool stored = false;
    const bool done = RunSmsGeneration(
        Annee,
        [&](const QString& sender, TSMSList& batch) {
            // One batch per campaign and subject, in the order of the failed rows; each new
            // SMS names the failed one. Those already given their second chance go too:
            // the storage counts them as previously recorded, as the key decides.
            QHash<int, std::shared_ptr<TSmsGroup>> campaigns;
            // Holds pointers into renvoi.Echecs, which must not be changed or reallocated while
            // the groups are in use.
            QMap<QPair<int, QString>, QList<const TSmsEchoue*>> groups;
            // QMap iterates by key, so this list keeps the order in which each campaign and
            // subject pair first appears.
            QList<QPair<int, QString>> order;
            for (const TSmsEchoue& e : std::as_const(renvoi.Echecs)) {
                const QPair<int, QString> key{e.SmsGroupId, e.Objet};
                if (!groups.contains(key))
                    order.append(key);
                groups[key].append(&e);
            }
            for (const auto& key : std::as_const(order)) {
                // A reference into the cache: a campaign with several subjects is looked up once,
                // and its groups share one TSmsGroup object.
                std::shared_ptr<TSmsGroup>& campaign = campaigns[key.first];
                if (!campaign)
                    campaign = TSmsGroup::FindById(Annee, key.first);
                if (!campaign)
                    throw ParloError(QCoreApplication::translate("TRenvoiEchecs", "La campagne de ces SMS a été supprimée entre-temps : aucun SMS n'a été enregistré."));
                const QList<const TSmsEchoue*>& members = groups.value(key);
                QList<TSmsRecipient> recipients;
                for (const TSmsEchoue* e : members)
                    recipients.append({e->NumeroActuel, e->Matricule, e->ContactID, e->Texte});
                const TSMSList built = BuildSmsBatch(recipients, TPhoneNumberRule::None, campaign, sender, key.second);
                // Pairs by position: built[i] must come from members[i], so BuildSmsBatch has to
                // keep the order of recipients. A mismatch would tie a new SMS to the wrong failed
                // row.
                for (qsizetype i = 0; i < built.size() && i < members.size(); ++i) {
                    // SaveAll compares the old number with the new recipient. If they are equal,
                    // the failed row's id (say 812) becomes cle, so the new row does not meet the
                    // failed one at the person and number key; if the number changed, cle stays 0
                    // and that key applies.
                    built[i]->SetRenvoiDe(members[i]->Id, members[i]->Numero);
                    batch.append(built[i]);
                }
            }
            // Reached only once the whole batch is filled; an exception above leaves it false.
            stored = true;
        },
        Progress);
    return done && stored;
}

} // namespace parlo
