/*
 * Words the reason a phone number is refused, stores the recipients left out for it, and lists
 * them for correction. TSMS::SaveAll obtains each reason from InvalidNumberReason and passes the
 * collected rows to RecordNumbersToFix before it opens its own transaction. ListNumbersToFix joins
 * that table's rows with the SMS refused by the gateway, which are not copied into it but found in
 * sms by their status text.
 */
#include "sms/NumerosACorriger.h"

#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"
#include "sms/SmsGateway.h"
#include "sms/UnitSMSUtil.h"

namespace parlo {

QString numbers::TooShort(int Digits, int Length)
{
    return QStringLiteral("Numéro trop court : %1 chiffre(s) au lieu de %2").arg(Digits).arg(Length);
}

QString numbers::TooLong(int Digits, int Length)
{
    return QStringLiteral("Numéro trop long : %1 chiffres au lieu de %2").arg(Digits).arg(Length);
}

// The tests go from the most basic fault to the length, so that one reason is given: missing, then
// not digits, then too short or too long. With Length 9, a refused "67712" gives "Numéro trop
// court : 5 chiffre(s) au lieu de 9".
QString InvalidNumberReason(int Length, const QString& Number)
{
    if (TSMSUtil::IsValidNumber(Length, Number))
        return QString();
    const QString digits = TSMSUtil::RemoveBlanks(Number).trimmed();
    if (digits.isEmpty())
        return numbers::kMissing;
    for (const QChar c : digits) {
        // Only the characters 0 to 9 pass; a plus sign or a digit of another script gives
        // kNotDigits.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return numbers::kNotDigits;
    }
    return digits.size() < Length ? numbers::TooShort(int(digits.size()), Length)
                                  : numbers::TooLong(int(digits.size()), Length);
}

QString InvalidNumberReason(const TPhoneFormat& Format, const QString& Number)
{
    // The format decides first, so a valid number with the country's prefix has no reason. A
    // refused one is measured as written, any prefix digits included.
    return TSMSUtil::IsValidNumber(Format, Number) ? QString() : InvalidNumberReason(Format.Length, Number);
}

void RecordNumbersToFix(const QString& Annee, const QList<TLeftOutNumber>& Numbers)
{
    if (Numbers.isEmpty())
        return;
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();
    constexpr qsizetype kRowsPerStatement = 500;
    // Each row binds five values, so a full statement carries 2500. With 1200 rows the statements
    // take 500, 500 and 200.
    for (qsizetype first = 0; first < Numbers.size(); first += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, Numbers.size() - first);
        QStringList tuples;
        for (qsizetype i = 0; i < count; ++i)
            tuples << QStringLiteral("(:g%1, :m%1, :c%1, :n%1, :r%1, NOW())").arg(i);
        // When the key is already stored, only motif and ecarte_le change; campaign, student,
        // contact and number stay as they are.
        SqlQuery q(db, QStringLiteral("INSERT INTO ") + YearTable(Annee, QStringLiteral("sms_numero_a_corriger"))
                           + QStringLiteral(" (sms_group_id, mat_eleve, contact_id, numero, motif, ecarte_le) VALUES ")
                           + tuples.join(QStringLiteral(", "))
                           + QStringLiteral(" ON DUPLICATE KEY UPDATE motif = VALUES(motif), ecarte_le = VALUES(ecarte_le)"));
        // The server's time in the insert itself. NOT NULL columns: an absent text is stored
        // as an empty one.
        const auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
        for (qsizetype i = 0; i < count; ++i) {
            // A row names either a student or a contact: a contact's row gets an empty mat_eleve,
            // a student's row gets contact_id 0. ListNumbersToFix tells them apart by that 0.
            // Texts are cut to 20, 50 and 255 characters before they are bound.
            const TLeftOutNumber& n = Numbers[first + i];
            const QString k = QString::number(i);
            q.bind(QStringLiteral(":g") + k, n.SmsGroupId)
                .bind(QStringLiteral(":m") + k, text(n.ContactID != -1 ? QString() : n.Matricule.left(20)))
                .bind(QStringLiteral(":c") + k, n.ContactID != -1 ? n.ContactID : 0)
                .bind(QStringLiteral(":n") + k, text(n.Number.left(50)))
                .bind(QStringLiteral(":r") + k, text(n.Reason.left(255)));
        }
        q.exec();
    }
}

QList<TNumberToFix> ListNumbersToFix(const QString& Annee)
{
    const QString eleve = YearTable(Annee, QStringLiteral("eleve"));
    const QString personne = YearTable(Annee, QStringLiteral("personne"));
    const QString classe = YearTable(Annee, QStringLiteral("classe"));
    const QString contact = YearTable(Annee, QStringLiteral("contact"));
    const QString campagne = YearTable(Annee, QStringLiteral("sms_group"));
    // The recipient's name and class from the school's records, as they are now.
    const auto who = [&](const QString& alias) {
        // LEFT JOINs keep a line whose student, class, contact or campaign is no longer in the
        // records, so its number still shows.
        return QStringLiteral(" LEFT JOIN ") + personne + QStringLiteral(" p ON p.mat = ") + alias
            + QStringLiteral(".mat_eleve LEFT JOIN ") + eleve + QStringLiteral(" e ON e.mat = ") + alias
            + QStringLiteral(".mat_eleve LEFT JOIN ") + classe + QStringLiteral(" c ON c.code = e.idclasse LEFT JOIN ")
            + contact + QStringLiteral(" ct ON ct.id = ") + alias + QStringLiteral(".contact_id LEFT JOIN ") + campagne
            + QStringLiteral(" g ON g.id = ") + alias + QStringLiteral(".sms_group_id");
    };
    // %1 is the test for a contact and %2 the table alias. A student without a personne row is
    // shown by matricule alone, as "(M12)", and a class without a label by its code.
    const QString columns = QStringLiteral(
        "CASE WHEN %1 THEN 'C' ELSE 'E' END AS kind, "
        "CASE WHEN %1 THEN ct.name ELSE TRIM(CONCAT(COALESCE(p.nom, ''), ' ', COALESCE(p.pnom, ''), ' (', %2.mat_eleve, ')')) END AS name, "
        "CASE WHEN %1 THEN '' ELSE COALESCE(c.lib, e.idclasse) END AS classe, g.intitule AS campagne, ");
    // The two halves must list the same seven columns in the same order; the names used by ORDER
    // BY come from the first, and the sort covers both. The contact test differs: sms leaves
    // contact_id NULL for a student, while sms_numero_a_corriger holds 0.
    const QString sql =
        QStringLiteral("SELECT ") + columns.arg(QStringLiteral("n.contact_id <> 0"), QStringLiteral("n"))
        + QStringLiteral("n.numero, n.motif, n.ecarte_le AS quand FROM ")
        + YearTable(Annee, QStringLiteral("sms_numero_a_corriger")) + QStringLiteral(" n") + who(QStringLiteral("n"))
        + QStringLiteral(" UNION ALL SELECT ") + columns.arg(QStringLiteral("s.contact_id IS NOT NULL"), QStringLiteral("s"))
        + QStringLiteral("s.`to`, :refused, s.local_sent_at FROM ") + YearTable(Annee, QStringLiteral("sms"))
        + QStringLiteral(" s") + who(QStringLiteral("s"))
        + QStringLiteral(" WHERE s.status_description = :description ORDER BY quand DESC, name");
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), sql);
    // Refused SMS are matched on the exact stored text, so changing kRecipientRefused would drop
    // those already stored from the list.
    q.bind(QStringLiteral(":refused"), numbers::kRefusedByGateway)
        .bind(QStringLiteral(":description"), smsgateway::kRecipientRefused)
        .exec();
    QList<TNumberToFix> list;
    // Values are read by position because the second half of the UNION has no names of its own; a
    // column added to the SELECT shifts these indexes.
    while (q.next()) {
        TNumberToFix n;
        n.Kind = q.value(0).toString() == QLatin1String("C") ? QStringLiteral("Contact") : QStringLiteral("Élève");
        n.Name = q.value(1).toString();
        n.Classe = q.value(2).toString();
        n.Campaign = q.value(3).toString();
        n.Number = q.value(4).toString();
        n.Reason = q.value(5).toString();
        n.When = q.value(6).toDateTime();
        list.append(n);
    }
    return list;
}

} // namespace parlo
