/*
 * Gives failed WhatsApp messages their single second send. RenvoyerWhatsAppEchecs drives the
 * steps: LireWhatsAppEchoues reads the failed rows of the selection with the person's present
 * number, the user confirms, StoreWhatsAppRenvois inserts new rows in state "W", and their bulks
 * are then sent. Each new row points at its failed row through renvoi_de, and that link is how
 * both the reading and the storing know a message has had its turn. The sending starts only after
 * the rows are committed, since it works from the bulk ids the save returns.
 */
#include "whatsapp/WhatsAppRenvoi.h"

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "data/transaction.h"
#include "platform/dialogs.h"
#include "sms/BatchInsert.h"
#include "sms/SmsCommon.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace parlo {

namespace {

// Upper bound on the placeholders of one IN list. 12000 ids are read in three statements, of 5000,
// 5000 and 2000 ids.
constexpr qsizetype kIdsPerStatement = 5000;

// The static sits inside the function, so it is built on first use whatever the order in which
// other globals start. It is returned by reference so that the setter can replace it.
std::function<void()>& storeHook()
{
    static std::function<void()> hook;
    return hook;
}

// Qt's SQL drivers send a null QString as SQL NULL. Replacing it with an empty, non-null string
// stores empty text instead.
QVariant textValue(const QString& text) { return QVariant(text.isNull() ? QStringLiteral("") : text); }

// The failed rows among Ids already given their second chance.
QSet<qlonglong> alreadyResent(const QSqlDatabase& db, const QString& Annee, const QList<qlonglong>& Ids)
{
    QSet<qlonglong> found;
    // An empty list runs no statement, as "IN ()" is not valid SQL. Inside the loop n is at least
    // 1, so n - 1 repeated marks plus the closing one make n: for 3 ids, "?, ?, ?".
    for (qsizetype first = 0; first < Ids.size(); first += kIdsPerStatement) {
        const qsizetype n = std::min(kIdsPerStatement, Ids.size() - first);
        SqlQuery q(db, QStringLiteral("SELECT renvoi_de FROM ") + whatsapp::MessageTable(Annee)
                           + QStringLiteral(" WHERE renvoi_de IN (") + QStringLiteral("?, ").repeated(n - 1)
                           + QStringLiteral("?)"));
        for (qsizetype i = first; i < first + n; ++i)
            q.addBind(Ids.at(i));
        q.exec();
        while (q.next())
            found.insert(q.value(0).toLongLong());
    }
    return found;
}

} // namespace

// The hook stays in place for the whole process until it is set again, so a test that installs one
// must put back an empty function afterwards.
void SetWhatsAppRenvoiHookForTests(std::function<void()> Hook) { storeHook() = std::move(Hook); }

// Counts by DejaRenvoye alone. A message whose NumeroActuel is empty is counted too;
// StoreWhatsAppRenvois later sets it aside under Absent.
int TWhatsAppEchecs::ARenvoyer() const
{
    return static_cast<int>(
        std::count_if(Echecs.cbegin(), Echecs.cend(), [](const TWhatsAppEchoue& e) { return !e.DejaRenvoye; }));
}

TWhatsAppEchecs LireWhatsAppEchoues(const QString& Annee, const QList<qlonglong>& Ids)
{
    sms::CheckAnneePassee(Annee);
    // Sorted without duplicates, so that one id counts once in Ignores and the result stays in id
    // order across statements. For {7, 3, 7} where only 3 failed: ids is {3, 7}, read is 1 and
    // Ignores is 1.
    QList<qlonglong> ids = Ids;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    TWhatsAppEchecs echecs;
    const QString table = whatsapp::MessageTable(Annee);
    int read = 0;
    for (qsizetype first = 0; first < ids.size(); first += kIdsPerStatement) {
        const qsizetype n = std::min(kIdsPerStatement, ids.size() - first);
        // A row with mat_eleve takes the student's phone, any other row the contact's WhatsApp
        // number; NULLIF turns an empty one into NULL so that COALESCE moves on to phone_number.
        // The LEFT JOINs keep a failed message even when its person is no longer found, and numero
        // is then NULL. Messages in another state do not come back at all, which is what Ignores
        // relies on.
        SqlQuery q(TMainDataModule::current().YearSQLConnection(),
                   QStringLiteral("SELECT w.id, w.id_type_sms, w.mat_eleve, w.contact_id, w.`to`, w.template_name, "
                                  "w.template_params, w.occasion_ref, IF(w.mat_eleve IS NOT NULL, p.tel, "
                                  "COALESCE(NULLIF(c.whatsapp_number, ''), c.phone_number)) AS numero, "
                                  "EXISTS (SELECT 1 FROM ")
                       + table + QStringLiteral(" r WHERE r.renvoi_de = w.id) AS deja FROM ") + table
                       + QStringLiteral(" w LEFT JOIN ") + sms::Table(Annee, QStringLiteral("personne"))
                       + QStringLiteral(" p ON w.mat_eleve IS NOT NULL AND p.mat = w.mat_eleve LEFT JOIN ")
                       + sms::Table(Annee, QStringLiteral("contact"))
                       + QStringLiteral(" c ON w.mat_eleve IS NULL AND c.id = w.contact_id WHERE w.id IN (")
                       + QStringLiteral("?, ").repeated(n - 1) + QStringLiteral("?) AND w.msg_status = 'E' ORDER BY w.id"));
        for (qsizetype i = first; i < first + n; ++i)
            q.addBind(ids.at(i));
        q.exec();
        while (q.next()) {
            ++read;
            TWhatsAppEchoue e;
            e.Id = q.value(QStringLiteral("id")).toLongLong();
            const QVariant type = q.value(QStringLiteral("id_type_sms"));
            // A NULL type would read as 0 through toInt; -1 keeps it apart, and
            // StoreWhatsAppRenvois writes NULL again for every value below 1.
            e.IdTypeSMS = type.isNull() ? -1 : type.toInt();
            e.MatEleve = q.text(QStringLiteral("mat_eleve"));
            const QVariant contact = q.value(QStringLiteral("contact_id"));
            e.ContactID = contact.isNull() ? -1 : contact.toInt();
            e.Numero = q.text(QStringLiteral("to"));
            // Trimmed so that a number made only of spaces is empty and counts as absent.
            e.NumeroActuel = q.text(QStringLiteral("numero")).trimmed();
            e.TemplateName = q.text(QStringLiteral("template_name"));
            e.TemplateParams = q.text(QStringLiteral("template_params"));
            e.OccasionRef = q.text(QStringLiteral("occasion_ref"));
            e.DejaRenvoye = q.value(QStringLiteral("deja")).toInt() != 0;
            echecs.Echecs.append(e);
        }
    }
    echecs.Ignores = static_cast<int>(ids.size()) - read;
    return echecs;
}

// Does not rely on DejaRenvoye, which may be out of date by the time the user has confirmed: the
// resent ids are read again on each pass. The candidates are pointers into Echecs, so that list
// must stay unchanged during the call.
TWhatsAppRenvoiResult StoreWhatsAppRenvois(const QString& Annee, const QList<TWhatsAppEchoue>& Echecs, int MaxPerBulk)
{
    sms::CheckAnneePassee(Annee);
    // Must be at least 1, as the rows are divided by it below.
    const int bulkSize = MaxPerBulk >= 1 ? MaxPerBulk : 1000;
    TMainDataModule& dm = TMainDataModule::current();
    const QSqlDatabase db = dm.YearSQLConnection();
    const QString table = whatsapp::MessageTable(Annee);
    TWhatsAppRenvoiResult result;
    QList<const TWhatsAppEchoue*> candidates;
    QList<qlonglong> candidateIds;
    for (const TWhatsAppEchoue& e : Echecs) {
        if (e.NumeroActuel.isEmpty()) {
            ++result.Absent;
            continue;
        }
        candidates.append(&e);
        candidateIds.append(e.Id);
    }
    if (candidates.isEmpty())
        return result;
    const sms::StatementLimits limits = sms::ServerStatementLimits(db);
    const QStringList columns{QStringLiteral("id_type_sms"), QStringLiteral("mat_eleve"), QStringLiteral("contact_id"),
                              QStringLiteral("to"), QStringLiteral("template_name"), QStringLiteral("template_params"),
                              QStringLiteral("occasion_ref"), QStringLiteral("bulk_id"), QStringLiteral("external_msg_id"),
                              QStringLiteral("msg_status"), QStringLiteral("created_at"), QStringLiteral("renvoi_de")};
    // The database decides: a plain INSERT, so that a second chance another workstation
    // stored meanwhile (renvoi_de is unique), or an id it drew in the same millisecond,
    // fails the whole transaction with 1062; it then runs again, leaving out what was
    // stored meanwhile. Every row of a committed save is ours. The new rows stay out of
    // the key of one message per occasion and number (cle_occasion NULL), as the failed
    // row holds it.
    constexpr int kAttempts = 8;
    // A pass ends by returning, by throwing or by starting the next one. Resent ids, server time,
    // bulk ids and values are all computed again each time, and the counters are reset, so nothing
    // from a failed pass reaches the result.
    for (int attempt = 1;; ++attempt) {
        const QSet<qlonglong> resent = alreadyResent(db, Annee, candidateIds);
        QList<const TWhatsAppEchoue*> rows;
        for (const TWhatsAppEchoue* e : std::as_const(candidates))
            if (!resent.contains(e->Id))
                rows.append(e);
        result.Previous = static_cast<int>(candidates.size() - rows.size());
        result.Stored = 0;
        result.BulkIds.clear();
        if (rows.isEmpty())
            return result;
        // The server's time, then one millisecond more for each bulk.
        QDateTime start;
        {
            // NOW(3) keeps the milliseconds that the stamp needs. All workstations draw their ids
            // from this one clock instead of their own.
            SqlQuery q(db, QStringLiteral("SELECT NOW(3)"));
            q.exec();
            if (!q.next())
                throw ParloError(QStringLiteral("Impossible de renvoyer l'heure du serveur."));
            start = q.value(0).toDateTime();
        }
        const QString createdAt = start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVariantList values;
        QStringList bulks;
        QString stamp;
        QString bulkId;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // The first row of each bulk draws its stamp and id. With 2500 rows and a size of 1000
            // this happens at i = 0, 1000 and 2000, with 0, 1 and 2 ms added; the last bulk holds
            // 500 rows.
            if (i % bulkSize == 0) {
                stamp = start.addMSecs(i / bulkSize).toString(QStringLiteral("yyyyMMddHHmmsszzz"));
                bulkId = GetUniqWhatsAppBulkId(Annee, stamp);
                bulks.append(bulkId);
            }
            const TWhatsAppEchoue& e = *rows.at(i);
            const bool student = !e.MatEleve.isEmpty();
            // The twelve values must follow the order of columns. Either mat_eleve or contact_id
            // is filled and the other is a typed NULL. The message id ends with the row's rank in
            // its bulk: row 2007 above gets "0007" after the third stamp.
            values << (e.IdTypeSMS >= 1 ? QVariant(e.IdTypeSMS) : QVariant(QMetaType(QMetaType::Int)))
                   << (student ? textValue(e.MatEleve) : QVariant(QMetaType(QMetaType::QString)))
                   << (student ? QVariant(QMetaType(QMetaType::Int)) : QVariant(e.ContactID)) << textValue(e.NumeroActuel)
                   << textValue(e.TemplateName) << textValue(e.TemplateParams) << textValue(e.OccasionRef)
                   << QVariant(bulkId)
                   << QVariant(QStringLiteral("WA-MSG-") + stamp + QLatin1Char('-')
                               + QStringLiteral("%1").arg(i % bulkSize, 4, 10, QLatin1Char('0')))
                   << QVariant(QStringLiteral("W")) << QVariant(createdAt) << QVariant(e.Id);
        }
        try {
            // The guard is opened inside the lambda, so a repeated run begins its own transaction.
            // The values are prepared outside and stay the same.
            RetryOnDeadlock([&] {
                TransactionGuard transaction(dm);
                sms::InsertRows(db, table, columns, values, limits);
                if (storeHook())
                    storeHook()();
                transaction.commit();
            });
        } catch (const DatabaseError& e) {
            if (e.nativeCode() != QLatin1String("1062") || attempt >= kAttempts)
                throw;
            // The failed transaction is closed before the next pass, whose SELECT could otherwise
            // still read an older snapshot and miss the row that caused the duplicate.
            dm.RollbackTransaction();
            continue;
        }
        result.Stored = static_cast<int>(rows.size());
        result.BulkIds = bulks;
        return result;
    }
}

QString WhatsAppRenvoiConfirmationText(const TWhatsAppEchecs& Echecs)
{
    QString text = QCoreApplication::translate("TWhatsAppRenvoi", "%1 message(s) WhatsApp en erreur seront renvoyes une fois, avec le meme modele et les memes "
                      "parametres, au numero que le dossier de la personne porte aujourd'hui.")
                       .arg(Echecs.ARenvoyer());
    // For 10 selected messages of which 7 failed and 2 of these were already resent, the text
    // announces 5 to send, 2 already resent and 3 set aside. Lines with a zero count are left out.
    const int already = static_cast<int>(Echecs.Echecs.size()) - Echecs.ARenvoyer();
    if (already > 0)
        text += QStringLiteral("\r\n") + QCoreApplication::translate("TWhatsAppRenvoi", "%1 message(s) de la selection ont deja ete renvoyes une fois : ils ne le seront pas a nouveau.").arg(already);
    if (Echecs.Ignores > 0)
        text += QStringLiteral("\r\n") + QCoreApplication::translate("TWhatsAppRenvoi", "%1 message(s) de la selection ne sont pas en erreur : ils sont laisses de cote.").arg(Echecs.Ignores);
    return text + QStringLiteral("\r\n\r\n") + QCoreApplication::translate("TWhatsAppRenvoi", "Voulez-vous renvoyer ces messages ?");
}

int RenvoyerWhatsAppEchecs(const QString& Annee, const QList<qlonglong>& Ids, const TaskProgress& Progress)
{
    platform::DialogService& ui = platform::dialogs();
    if (!CheckWhatsAppConfiguration(Annee))
        return 0;
    const TWhatsAppEchecs echecs = LireWhatsAppEchoues(Annee, Ids);
    if (echecs.Echecs.isEmpty()) {
        ui.warning(QCoreApplication::translate("TWhatsAppRenvoi", "Aucun message en erreur dans la selection."));
        return 0;
    }
    if (echecs.ARenvoyer() == 0) {
        ui.warning(QCoreApplication::translate("TWhatsAppRenvoi", "Les messages en erreur de la selection ont deja ete renvoyes une fois."));
        return 0;
    }
    if (!ui.confirm(WhatsAppRenvoiConfirmationText(echecs)))
        return 0;
    // The whole list is passed, including messages already resent; the save leaves them out and
    // reports them in Previous.
    const TWhatsAppRenvoiResult result = StoreWhatsAppRenvois(Annee, echecs.Echecs, GetWhatsAppMaxMessagesPerBulk(Annee));
    // With no new bulk the sender is not called. A negative return is shown as 0, and the function
    // still returns the number stored, whatever was sent.
    const int sent = result.BulkIds.isEmpty() ? 0 : SendPendingWhatsAppBulks(Annee, &result.BulkIds, Progress);
    QString text = QCoreApplication::translate("TWhatsAppRenvoi", "%1 message(s) renvoye(s) ; nombre de lots acceptes par le serveur : %2.")
                       .arg(result.Stored)
                       .arg(std::max(sent, 0));
    if (result.Previous > 0)
        text += QStringLiteral("\r\n") + QCoreApplication::translate("TWhatsAppRenvoi", "Deja renvoyes une fois : %1").arg(result.Previous);
    if (result.Absent > 0)
        text += QStringLiteral("\r\n") + QCoreApplication::translate("TWhatsAppRenvoi", "Numeros absents : %1").arg(result.Absent);
    ui.information(text);
    return result.Stored;
}

} // namespace parlo
