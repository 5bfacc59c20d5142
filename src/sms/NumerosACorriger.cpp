/*
 * Explains why a phone number is refused, stores the recipients left out for that reason, and
 * works out which of those numbers still need correcting. Writing goes through valuesOf, whether
 * as batched inserts or as JSON, so both carry the same cut and normalised values. Reading is done
 * in SQL: NumbersToFixRows merges the stored rows with the SMS that failed for their number,
 * compares them with the present records and keeps the latest per person and number, and
 * ListNumbersToFix adds the names to show. Nothing is deleted when a number is corrected: its line
 * simply stops matching.
 */
#include "sms/NumerosACorriger.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "sms/SmsCommon.h"
#include "sms/UnitSMSUtil.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    // Supplies the tr() used for the kind of person and the total shown in the list code; the
    // reasons do not pass through it, as they are stored as data.
    Q_DECLARE_TR_FUNCTIONS(NumerosACorriger)
};
} // namespace

// With 7 digits where 9 are expected, the text reads "Numéro trop court : 7 chiffre(s) au lieu de
// 9".
QString numbers::TooShort(int Digits, int Length)
{
    return QStringLiteral("Numéro trop court : %1 chiffre(s) au lieu de %2").arg(Digits).arg(Length);
}

QString numbers::TooLong(int Digits, int Length)
{
    return QStringLiteral("Numéro trop long : %1 chiffres au lieu de %2").arg(Digits).arg(Length);
}

// Validity is decided by IsValidNumber alone; the tests after it only choose the wording for a
// number already refused. Their order matters: an empty number would otherwise be called too
// short, and one with letters would be judged on its length.
QString InvalidNumberReason(int Length, const QString& Number)
{
    if (TSMSUtil::IsValidNumber(Length, Number))
        return QString();
    // Blanks are removed before counting, so a number made only of spaces is reported as missing
    // and spaces between digits do not add to the length.
    const QString digits = TSMSUtil::RemoveBlanks(Number).trimmed();
    if (digits.isEmpty())
        return numbers::kMissing;
    for (const QChar c : digits) {
        // Compared with the plain characters 0 to 9, because QChar::isDigit would also accept the
        // digits of other scripts. A leading + is caught here too.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return numbers::kNotDigits;
    }
    return digits.size() < Length ? numbers::TooShort(int(digits.size()), Length)
                                  : numbers::TooLong(int(digits.size()), Length);
}

// The format decides first, so a number with the country prefix is accepted before the overload by
// length, which would see its + as a sign, is asked for a reason.
QString InvalidNumberReason(const TPhoneFormat& Format, const QString& Number)
{
    return TSMSUtil::IsValidNumber(Format, Number) ? QString() : InvalidNumberReason(Format.Length, Number);
}

namespace {

// The values of one row of sms_numero_a_corriger. NOT NULL columns: an absent text is
// stored as an empty one.
struct NumberToFixValues {
    int group;
    QString matricule;
    // 0 for a student, where TLeftOutNumber uses -1.
    int contact;
    QString number;
    QString reason;
};

// A contact id takes precedence over a matricule: ContactID 12 with Matricule "A1" gives "" and
// 12, while ContactID -1 gives "A1" and 0. The texts are cut to 20, 50 and 255 characters, and the
// reading query relies on the 50 of the number.
NumberToFixValues valuesOf(const TLeftOutNumber& n)
{
    // Qt binds a null QString as SQL NULL, so a null text is replaced by an empty one that is not
    // null.
    const auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    return {n.SmsGroupId, text(n.ContactID != -1 ? QString() : n.Matricule.left(20)), n.ContactID != -1 ? n.ContactID : 0,
            text(n.Number.left(50)), text(n.Reason.left(255))};
}

} // namespace

// The values are told apart by position only, so their order must stay in step with the routine
// that reads them. A student without a number gives [[7,"A12",0,"","Numéro absent"]], and an empty
// list gives [].
QByteArray NumbersToFixJson(const QList<TLeftOutNumber>& Numbers)
{
    QJsonArray rows;
    for (const TLeftOutNumber& n : Numbers) {
        const NumberToFixValues v = valuesOf(n);
        rows.append(QJsonArray{v.group, v.matricule, v.contact, v.number, v.reason});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// Safe to call again with the same recipients, as long as the table's unique key recognises them:
// the insert then refreshes the row. No transaction is opened here, so whether several batches
// succeed or fail together depends on the caller.
void RecordNumbersToFix(const QString& Annee, const QList<TLeftOutNumber>& Numbers)
{
    if (Numbers.isEmpty())
        return;
    const QSqlDatabase db = TMainDataModule::current().YearSQLConnection();
    // Bounds the size of a statement: five bound values per row make at most 2500. A list of 1200
    // rows goes out as 500, 500 and 200.
    constexpr qsizetype kRowsPerStatement = 500;
    for (qsizetype first = 0; first < Numbers.size(); first += kRowsPerStatement) {
        const qsizetype count = std::min(kRowsPerStatement, Numbers.size() - first);
        QStringList tuples;
        // arg replaces each %1 of the tuple, so row 0 gets :g0, :m0, :c0, :n0 and :r0. The letters
        // must match those bound below.
        for (qsizetype i = 0; i < count; ++i)
            tuples << QStringLiteral("(:g%1, :m%1, :c%1, :n%1, :r%1, NOW())").arg(i);
        // On a duplicate key only the reason and the time change; the row keeps its id, which
        // NumbersToFixRows returns as rid.
        SqlQuery q(db, QStringLiteral("INSERT INTO ") + YearTable(Annee, QStringLiteral("sms_numero_a_corriger"))
                           + QStringLiteral(" (sms_group_id, mat_eleve, contact_id, numero, motif, ecarte_le) VALUES ")
                           + tuples.join(QStringLiteral(", "))
                           + QStringLiteral(" ON DUPLICATE KEY UPDATE motif = VALUES(motif), ecarte_le = VALUES(ecarte_le)"));
        // The server's time in the insert itself.
        for (qsizetype i = 0; i < count; ++i) {
            // The placeholder numbers restart at 0 in each statement while the list goes on: in
            // the second batch, row 500 is bound to :g0.
            const NumberToFixValues v = valuesOf(Numbers[first + i]);
            const QString k = QString::number(i);
            q.bind(QStringLiteral(":g") + k, v.group)
                .bind(QStringLiteral(":m") + k, v.matricule)
                .bind(QStringLiteral(":c") + k, v.contact)
                .bind(QStringLiteral(":n") + k, v.number)
                .bind(QStringLiteral(":r") + k, v.reason);
        }
        q.exec();
    }
}

namespace {

// A text compared exactly, whatever the collation of its table.
QString exact(const QString& expression)
{
    // The conversion gives both sides of a comparison one character set and collation, so columns
    // declared differently can be compared and joined in a UNION. The binary collation also keeps
    // "é" and "e" apart.
    return QStringLiteral("CONVERT(") + expression + QStringLiteral(" USING utf8mb4) COLLATE utf8mb4_bin");
}

} // namespace

// Works in three steps: gather what was met, drop what the present records or a later delivery
// have settled, then keep the latest row per person and number. The UNION takes its column names
// from the first SELECT, so the second must keep the same order. In the LIKE pattern, the
// underscore stands for one character and so matches both "numéro" and "numero". The result has no
// bound values, which lets a caller place it inside a larger statement.
QString NumbersToFixRows(const QString& Annee)
{
    const QString sms = YearTable(Annee, QStringLiteral("sms"));
    // What was met: the recipients left out by the generations, and the SMS ended in error
    // for their number (the gateway's reason names it, or the program's own refusal of a
    // number the gateway does not take).
    const QString met =
        QStringLiteral("SELECT 'n' AS origine, n.id AS rid, n.sms_group_id AS campagne, n.mat_eleve AS mat, "
                       "n.contact_id AS contact, ")
        + exact(QStringLiteral("n.numero")) + QStringLiteral(" AS numero, ") + exact(QStringLiteral("n.motif"))
        + QStringLiteral(" AS motif, n.ecarte_le AS quand FROM ")
        + YearTable(Annee, QStringLiteral("sms_numero_a_corriger"))
        + QStringLiteral(" n UNION ALL SELECT 's', s.id, s.sms_group_id, COALESCE(s.mat_eleve, ''), "
                         "COALESCE(s.contact_id, 0), ")
        + exact(QStringLiteral("COALESCE(s.`to`, '')")) + QStringLiteral(", ")
        + exact(QStringLiteral("s.status_description")) + QStringLiteral(", s.local_sent_at FROM ") + sms
        + QStringLiteral(" s WHERE s.status_name = 'E' AND (LOWER(s.status_description) LIKE '%num_ro%' "
                         "OR LOWER(s.status_description) LIKE '%number%')");
    // The person's number in the records now: for a recipient left out, the number as
    // written (an absent one stored as empty, at most 50 characters); for an SMS, the
    // number it was sent to, the blanks and the country's calling code put aside.
    const QString current = QStringLiteral("COALESCE(CASE WHEN x.contact <> 0 THEN ct.phone_number ELSE p.tel END, '')");
    // Cut to 50 characters like the stored number; without this, a longer number in the records
    // would never equal its own stored copy and the line would vanish uncorrected.
    const QString written = exact(QStringLiteral("LEFT(") + current + QStringLiteral(", 50)"));
    // Only the number from the records loses its spaces here; the number of the SMS is compared as
    // stored.
    const QString national = exact(QStringLiteral("REPLACE(") + current + QStringLiteral(", ' ', '')"));
    // With code 237 and an SMS sent to 6123, a record holding "+237 6123" becomes "+2376123" and
    // matches the first prefixed form; "002376123" and "2376123" match the other two. An empty
    // code turns these forms off. AND binds tighter than OR in SQL, so the inner brackets are what
    // keep the prefixed forms within the SMS branch.
    const QString sameNumber = QStringLiteral("(x.origine = 'n' AND ") + written
        + QStringLiteral(" = x.numero OR x.origine = 's' AND (") + national + QStringLiteral(" = x.numero OR f.code <> '' AND ")
        + national + QStringLiteral(" IN (") + exact(QStringLiteral("CONCAT('+', f.code, x.numero)")) + QStringLiteral(", ")
        + exact(QStringLiteral("CONCAT('00', f.code, x.numero)")) + QStringLiteral(", ")
        + exact(QStringLiteral("CONCAT(f.code, x.numero)")) + QStringLiteral(")))");
    // The condition passed in ties the SMS to the person of the outer row x. Any delivered SMS
    // counts, whichever number it went to. A row whose quand is NULL stays listed, because the
    // comparison is then not true.
    const auto deliveredSince = [&](const QString& person) {
        return QStringLiteral("EXISTS (SELECT 1 FROM ") + sms + QStringLiteral(" d WHERE ") + person
            + QStringLiteral(" AND d.status_name = 'R' AND d.local_sent_at >= x.quand)");
    };
    // Yields exactly one row, so the CROSS JOIN neither drops nor multiplies lines. A missing
    // parameter gives 237, a parameter with a NULL value gives an empty code through the inner
    // IFNULL, and "+237" gives 237.
    const QString code = QStringLiteral("(SELECT COALESCE((SELECT IFNULL(TRIM(LEADING '+' FROM REPLACE(valeur_text, ' ', "
                                        "'')), '') FROM ")
        + YearTable(Annee, QStringLiteral("parametres"))
        + QStringLiteral(" WHERE nom = 'PARLO_PHONE_COUNTRY_CODE' LIMIT 1), '237') AS code)");
    // The filters sit in the inner query, so ROW_NUMBER ranks only the rows still to fix and rang
    // 1 is the latest of those. At equal times 's' sorts before 'n', then the higher id wins,
    // which makes the choice stable. The joins are LEFT because a row has either a student or a
    // contact; the IS NOT NULL tests then remove people no longer in the records.
    return QStringLiteral("SELECT y.origine, y.rid, y.campagne, y.mat, y.contact, y.numero, y.motif, y.quand FROM ("
                          "SELECT x.*, ROW_NUMBER() OVER (PARTITION BY x.contact, x.mat, x.numero "
                          "ORDER BY x.quand DESC, x.origine DESC, x.rid DESC) AS rang FROM (")
        + met + QStringLiteral(") x LEFT JOIN ") + YearTable(Annee, QStringLiteral("personne"))
        + QStringLiteral(" p ON x.contact = 0 AND p.mat = x.mat LEFT JOIN ") + YearTable(Annee, QStringLiteral("contact"))
        + QStringLiteral(" ct ON x.contact <> 0 AND ct.id = x.contact CROSS JOIN ") + code
        + QStringLiteral(" f WHERE (x.contact = 0 AND p.mat IS NOT NULL OR x.contact <> 0 AND ct.id IS NOT NULL) AND ")
        + sameNumber + QStringLiteral(" AND NOT (x.contact = 0 AND ")
        + deliveredSince(QStringLiteral("d.mat_eleve = x.mat")) + QStringLiteral(") AND NOT (x.contact <> 0 AND ")
        + deliveredSince(QStringLiteral("d.contact_id = x.contact")) + QStringLiteral(")) y WHERE y.rang = 1");
}

// Wraps NumbersToFixRows to add what is shown. The class falls back to its code when it has no
// label, and rows of the same time are ordered by name.
QList<TNumberToFix> ListNumbersToFix(const QString& Annee)
{
    // The recipient's name and class from the school's records, as they are now.
    const QString sql =
        QStringLiteral("SELECT CASE WHEN r.contact <> 0 THEN 'C' ELSE 'E' END AS kind, "
                       "CASE WHEN r.contact <> 0 THEN ct.name ELSE TRIM(CONCAT(COALESCE(p.nom, ''), ' ', "
                       "COALESCE(p.pnom, ''), ' (', r.mat, ')')) END AS name, "
                       "CASE WHEN r.contact <> 0 THEN '' ELSE COALESCE(c.lib, e.idclasse) END AS classe, "
                       "CASE WHEN r.campagne = :whatsappId AND r.origine = 'n' THEN :whatsapp ELSE g.intitule END "
                       "AS campagne, r.numero, r.motif, r.quand FROM (")
        + NumbersToFixRows(Annee) + QStringLiteral(") r LEFT JOIN ") + YearTable(Annee, QStringLiteral("personne"))
        + QStringLiteral(" p ON r.contact = 0 AND p.mat = r.mat LEFT JOIN ") + YearTable(Annee, QStringLiteral("eleve"))
        + QStringLiteral(" e ON r.contact = 0 AND e.mat = r.mat LEFT JOIN ") + YearTable(Annee, QStringLiteral("classe"))
        + QStringLiteral(" c ON c.code = e.idclasse LEFT JOIN ") + YearTable(Annee, QStringLiteral("contact"))
        + QStringLiteral(" ct ON r.contact <> 0 AND ct.id = r.contact LEFT JOIN ")
        + YearTable(Annee, QStringLiteral("sms_group"))
        + QStringLiteral(" g ON g.id = r.campagne ORDER BY r.quand DESC, name");
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), sql);
    // WhatsApp rows carry campaign 0 and get a fixed title instead of one looked up in sms_group.
    // The test on origine keeps that title to the recipients left out by a generation.
    q.bind(QStringLiteral(":whatsappId"), kWhatsAppNumbers).bind(QStringLiteral(":whatsapp"), numbers::kWhatsAppCampaign).exec();
    QList<TNumberToFix> list;
    while (q.next()) {
        TNumberToFix n;
        // SQL returns only the letter C or E, so the word is translated here, in the user's
        // language. The columns are read by position and must follow the order of the SELECT.
        n.Kind = q.value(0).toString() == QLatin1String("C") ? Tr::tr("Contact") : Tr::tr("Élève");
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
