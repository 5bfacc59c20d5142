/*
 * Builds the SQL behind SMS campaigns and their types: the list query, the title and content
 * checks, insert, update and delete, and the estimate of what a campaign costs in SMS units. The
 * writing functions follow one path: check the year, open a transaction, change the table, write
 * the journal, then commit, so an exception on the way leaves the commit unreached. Duplicate key
 * errors and campaigns that already hold SMS become exceptions of their own, carrying a translated
 * message. For the estimate, the student list is read once as mask values, then handed by the
 * caller to the example and cost functions, which fill the mask from it.
 */
#include "sms/GroupeSMSAdmin.h"

#include "data/JournalU.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/AlerteVersement.h"
#include "sms/SmsCommon.h"
#include "sms/UnitSMSUtil.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(GroupeSMSAdmin)
};
} // namespace

namespace {

const QString kDomaine = QStringLiteral("Gestion des SMS");

// Takes the connection from the current data module at each call, the same module the writing
// functions open their transaction on, so a check made through it inside a transaction runs on
// that transaction's connection.
QSqlDatabase yearDb() { return TMainDataModule::current().YearSQLConnection(); }

} // namespace

// Runs Body and turns a unique key violation into DuplicateNameError with the caller's message.
// The database itself decides on duplicates, so two users saving the same title at once are still
// told apart, which a check made beforehand could not guarantee.
void RefuseDuplicateName(const QString& Message, const std::function<void()>& Body)
{
    try {
        Body();
    } catch (const DatabaseError& e) {
        // 1062 is the MySQL code for a duplicate entry. Body should hold only the statement whose
        // key is the title, since a duplicate on another key would get the same message.
        if (e.nativeCode() == QLatin1String("1062"))
            throw DuplicateNameError(Message);
        // A bare throw passes the original exception on, with its native code intact.
        throw;
    }
}

// These names must stay equal to the column aliases selected in BuildGroupeSMSQuery, including the
// spelling "ig_groupe_sms".
QStringList GroupeSMSFields()
{
    return {QStringLiteral("ig_groupe_sms"), QStringLiteral("intitule_groupe"), QStringLiteral("smsMask_groupe"),
            QStringLiteral("id_type_sms"), QStringLiteral("intitule_type_sms")};
}

// Only assembles the text and its bound values; nothing is executed here. The inner join leaves
// out a campaign whose type has no row in type_sms.
TSmsListQuery BuildGroupeSMSQuery(const QString& Annee, const TGroupeSMSFiltre& Filtre)
{
    // The year goes into the table names, which are concatenated into the SQL and cannot be bound,
    // so the functions here that build SQL make this check first.
    sms::CheckAnneePassee(Annee);
    TSmsListQuery q;
    q.Sql = QStringLiteral("SELECT G.id as ig_groupe_sms, G.intitule AS intitule_groupe, G.sms_mask AS smsMask_groupe, "
                           "G.id_type_sms, T.intitule AS intitule_type_sms FROM ")
        + sms::Table(Annee, QStringLiteral("sms_group")) + QStringLiteral(" G INNER JOIN ")
        + sms::Table(Annee, QStringLiteral("type_sms")) + QStringLiteral(" T ON T.id = G.id_type_sms");
    // The two filters exclude each other: when searching by title, IdTypeSMS is ignored even if
    // the search text is blank, and a blank text lists every campaign. With another criterion, a
    // type id of 0 means no filter.
    if (Filtre.CritereRecherche == TGroupeSMSFiltre::Intitule) {
        const QString text = Filtre.Recherche.trimmed();
        if (!text.isEmpty()) {
            q.Sql += QStringLiteral(" WHERE upper(G.intitule) LIKE :recherche");
            q.Binds.append({QStringLiteral(":recherche"), LikeContainsPattern(text)});
        }
    } else if (Filtre.IdTypeSMS != 0) {
        q.Sql += QStringLiteral(" WHERE G.id_type_sms = :id_type_sms");
        q.Binds.append({QStringLiteral(":id_type_sms"), Filtre.IdTypeSMS});
    }
    // A column name cannot be a bound value, so the sort column is concatenated only when it is in
    // this list, compared with case. An empty or unknown name falls back to the order by title,
    // then type.
    const QStringList sortable{QStringLiteral("intitule_groupe"), QStringLiteral("intitule_type_sms")};
    if (sortable.contains(Filtre.Trich)) {
        // Whatever is not "desc", in any case and with blanks around it ignored, sorts ascending,
        // so Trisens itself never reaches the SQL.
        const bool desc = Filtre.Trisens.trimmed().compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0;
        q.Sql += QStringLiteral(" ORDER BY ") + Filtre.Trich + (desc ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    } else {
        q.Sql += QStringLiteral(" ORDER BY G.intitule ASC, intitule_type_sms ASC");
    }
    return q;
}

// Key for comparing titles loosely: spaces are dropped and only the letters a to z are
// upper-cased. "Rentrée 2 b" gives "RENTRéE2B": the accented letter is kept as it is, so "é" and
// "É" stay different. Tabs and other blanks are kept too.
QString LooseTitleKey(const QString& Title)
{
    QString key;
    key.reserve(Title.size());
    for (QChar c : Title) {
        if (c == QLatin1Char(' '))
            continue;
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
        key.append(c);
    }
    return key;
}

// Reads the titles of the year and compares their loose keys in memory, so "Conseil de classe" and
// "conseil DE  classe" count as the same title. ExceptId lets a campaign being edited keep its own
// title; for a new one, pass an id that no row has.
bool CampaignTitleExists(const QString& Annee, const QString& Title, int ExceptId)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(yearDb(), QStringLiteral("SELECT id, intitule FROM ") + sms::Table(Annee, QStringLiteral("sms_group")));
    q.exec();
    const QString key = LooseTitleKey(Title);
    while (q.next()) {
        if (q.value(0).toInt() != ExceptId && LooseTitleKey(q.value(1).toString()) == key)
            return true;
    }
    return false;
}

// One row is enough for the answer, hence LIMIT 1. DeleteCampaign relies on this running on the
// current year connection, inside its transaction.
bool CampaignHasSms(const QString& Annee, int IdGroupe)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(yearDb(), QStringLiteral("SELECT sms_group_id FROM ") + sms::Table(Annee, QStringLiteral("sms"))
                             + QStringLiteral(" WHERE sms_group_id = :sms_group_id LIMIT 1"));
    q.bind(QStringLiteral(":sms_group_id"), IdGroupe).exec();
    return q.next();
}

// Maps a type id to the period its campaigns are about. An id not listed, including a newly added
// type, gives Aucune until it is put in one of the cases.
TPeriodeCampagne PeriodeOfType(int IdTypeSMS)
{
    switch (IdTypeSMS) {
    case 1:
    case 4:
    case 7:
        return TPeriodeCampagne::Sequence;
    case 2:
    case 5:
    case 8:
        return TPeriodeCampagne::Trimestre;
    default:
        return TPeriodeCampagne::Aucune;
    }
}

// Deletes a campaign only while it holds no SMS; otherwise throws CampaignNotEmptyError before the
// journal and the commit. Intitule serves only for the journal line, the row being chosen by
// IdGroupe.
void DeleteCampaign(const QString& Annee, const QString& Login, int IdGroupe, const QString& Intitule)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    const QSqlDatabase db = dm.YearSQLConnection();
    TransactionGuard transaction(dm);
    // The campaign's row locked first: a save holds it shared until its commit, so a save
    // under way is waited for, and none starts before this transaction ends. Then the
    // check for SMS, a statement of its own that sees what such a save committed, and the
    // delete under the same condition.
    {
        // The inner block ends this query before the next statements use the connection. The row
        // lock belongs to the transaction, not to the query, so it outlives the block.
        SqlQuery lock(db, QStringLiteral("SELECT id FROM ") + sms::Table(Annee, QStringLiteral("sms_group"))
                              + QStringLiteral(" WHERE id = :id FOR UPDATE"));
        lock.bind(QStringLiteral(":id"), IdGroupe).exec();
    }
    const QString refused = Tr::tr("Impossible d'effectuer cette opération\r\nDes SMS de ce groupe ont déjà été "
                                   "transmis.");
    if (CampaignHasSms(Annee, IdGroupe))
        throw CampaignNotEmptyError(refused);
    const int deleted = ExecSql(db,
                                QStringLiteral("DELETE FROM ") + sms::Table(Annee, QStringLiteral("sms_group"))
                                    + QStringLiteral(" WHERE id = :id AND NOT EXISTS (SELECT 1 FROM ")
                                    + sms::Table(Annee, QStringLiteral("sms")) + QStringLiteral(" WHERE sms_group_id = :id2)"),
                                {{QStringLiteral(":id"), IdGroupe}, {QStringLiteral(":id2"), IdGroupe}});
    // Zero rows deleted has two causes: an SMS blocked the delete, or the campaign's row was
    // already gone. Asking again tells them apart, and only the first is refused.
    if (deleted == 0 && CampaignHasSms(Annee, IdGroupe))
        throw CampaignNotEmptyError(refused);
    TJournal::UpdateJournal(Login, QStringLiteral("Suppression du groupe de SMS ") + Intitule,
                            QStringLiteral("Suppression"), kDomaine);
    transaction.commit();
}

// Adds a campaign and returns its new id. A title refused by the table's unique key comes out as
// DuplicateNameError, with neither journal line nor commit.
int InsertCampaign(const QString& Annee, const QString& Login, const QString& Intitule, int IdTypeSMS,
                   const QString& IntituleType, const QVariant& Info, const QString& Masque,
                   platform::Language Langue)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    SqlQuery q(dm.YearSQLConnection(),
               QStringLiteral("INSERT INTO ") + sms::Table(Annee, QStringLiteral("sms_group"))
                   + QStringLiteral(" (intitule, id_type_sms, info, sms_mask, langue) "
                                    "VALUES (:intitule, :id_type_sms, :info, :sms_mask, :langue)"));
    q.bind(QStringLiteral(":intitule"), Intitule)
        .bind(QStringLiteral(":id_type_sms"), IdTypeSMS)
        .bind(QStringLiteral(":info"), Info.isNull() ? QVariant(QMetaType::fromType<QString>()) : Info)
        .bind(QStringLiteral(":sms_mask"), Masque)
        .bind(QStringLiteral(":langue"), platform::LanguageCode(Langue));
    RefuseDuplicateName(Tr::tr("Il existe un groupe portant cet intitulé."), [&] { q.exec(); });
    // The id is read from the query that did the insert, before the journal is written, so no
    // later insert can take its place.
    const int id = q.lastInsertId().toInt();
    TJournal::UpdateJournal(Login,
                            QStringLiteral("Ajout d'un nouveau groupe de SMS à envoyer intitulé  ") + Intitule.trimmed()
                                + QStringLiteral(" du type ") + IntituleType,
                            QStringLiteral("Ajout"), kDomaine);
    transaction.commit();
    return id;
}

// Changes title, mask and, when given, language; the campaign's type is not touched, IntituleType
// being only for the journal. Without a Langue, a null is bound and COALESCE keeps the stored
// language.
void UpdateCampaign(const QString& Annee, const QString& Login, int IdGroupe, const QString& Intitule,
                    const QString& Masque, const QString& IntituleType, std::optional<platform::Language> Langue)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    // A campaign kept as a legacy copy of a title joins the key again when its title
    // changes (the assignments run in order: doublon is set from the title before it).
    RefuseDuplicateName(Tr::tr("Il existe une campagne portant cet intitulé."), [&] {
        // The binary collation makes the comparison exact: going from "Noel" to "NOEL" counts as a
        // change of title and sets doublon to 0, while saving the same title with a new mask
        // leaves doublon as it was. Setting intitule first would make the comparison true each
        // time.
        ExecSql(dm.YearSQLConnection(),
                QStringLiteral("UPDATE ") + sms::Table(Annee, QStringLiteral("sms_group"))
                    + QStringLiteral(" SET doublon = IF(intitule = :same COLLATE utf8mb4_bin, doublon, 0), "
                                     "intitule = :intitule, sms_mask = :sms_mask, langue = COALESCE(:langue, langue) WHERE id =:id"),
                {{QStringLiteral(":intitule"), Intitule},
                 {QStringLiteral(":langue"), Langue ? QVariant(platform::LanguageCode(*Langue))
                                                    : QVariant(QMetaType::fromType<QString>())},
                 {QStringLiteral(":sms_mask"), Masque},
                 {QStringLiteral(":same"), Intitule},
                 {QStringLiteral(":id"), IdGroupe}});
    });
    TJournal::UpdateJournal(Login,
                            QStringLiteral("Modification de ma campagne intitulée  ") + Intitule.trimmed()
                                + QStringLiteral(" du type ") + IntituleType,
                            QStringLiteral("Ajout"), kDomaine);
    transaction.commit();
}

// Answers French both when the campaign has no row and when its stored code is not recognised, so
// the caller always gets a usable language.
platform::Language CampaignLanguage(const QString& Annee, int IdGroupe)
{
    sms::CheckAnneePassee(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT langue FROM ") + sms::Table(Annee, QStringLiteral("sms_group"))
                   + QStringLiteral(" WHERE id = :id"));
    q.bind(QStringLiteral(":id"), IdGroupe).exec();
    if (!q.next())
        return platform::Language::French;
    return platform::LanguageFromCode(q.text(QStringLiteral("langue"))).value_or(platform::Language::French);
}

// Updates the mask held by the type alone. Campaigns carry their own sms_mask in sms_group, which
// this statement leaves unchanged.
void UpdateTypeSMSMask(const QString& Annee, const QString& Login, int IdTypeSMS, const QString& Masque,
                       bool SouscriptionRequise, const QString& IntituleType)
{
    sms::CheckAnneePassee(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    TransactionGuard transaction(dm);
    ExecSql(dm.YearSQLConnection(),
            QStringLiteral("UPDATE ") + sms::Table(Annee, QStringLiteral("type_sms"))
                + QStringLiteral(" SET sms_mask = :sms_mask,  require_subscription = :require_subscription WHERE id = :id"),
            {{QStringLiteral(":sms_mask"), Masque},
             {QStringLiteral(":require_subscription"), SouscriptionRequise ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral(":id"), IdTypeSMS}});
    TJournal::UpdateJournal(Login, QStringLiteral("Modification du masque des messages pour les SMS de type ") + IntituleType,
                            QStringLiteral("Modification"), kDomaine);
    transaction.commit();
}

// Gives one set of mask values per student who is not excluded and whose number passes the format
// check. The left joins keep a student whose class, level or section is missing, with empty or
// default values; the inner join drops one without a row in personne.
QList<TMaskValues> StudentRecipientsOfCampaign(const QString& Annee)
{
    sms::CheckAnneePassee(Annee);
    // The numbers as the storage checks them: blanks and the country's prefix accepted.
    const TPhoneFormat format = TSMSUtil::PhoneFormat(Annee);
    auto t = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };
    SqlQuery q(yearDb(), QStringLiteral("SELECT E.mat, P.tel, TRIM(CONCAT(COALESCE(P.nom, ''), ' ', COALESCE(P.pnom, '')))"
                                        " AS nom_eleve, E.idclasse, E.dnais, E.lnais, N.nom AS nom_niveau,"
                                        " S.libelle AS libelle_section FROM ")
                             + t("eleve") + QStringLiteral(" E INNER JOIN ") + t("personne")
                             + QStringLiteral(" P ON P.mat = E.mat LEFT JOIN ") + t("classe")
                             + QStringLiteral(" C ON C.code = E.idclasse LEFT JOIN ") + t("niveau")
                             + QStringLiteral(" N ON N.code = C.niv LEFT JOIN ") + t("section")
                             + QStringLiteral(" S ON S.id = N.id_section WHERE E.exclu = '0'"));
    q.exec();
    // Keeps the longer of the student's label and the general wording, so that a cost computed
    // from these values allows for the longer text. A level "6e" (2 characters) gives way to "Tous
    // les niveaux" (16); a missing label does too.
    auto longer = [](const QString& a, const QString& b) { return a.size() >= b.size() ? a : b; };
    QList<TMaskValues> recipients;
    while (q.next()) {
        if (!TSMSUtil::IsValidNumber(format, q.text(QStringLiteral("tel"))))
            continue;
        const QDate naissance = q.value(QStringLiteral("dnais")).toDate();
        recipients.append({
            {QStringLiteral("${SECTION}"), longer(q.text(QStringLiteral("libelle_section")), QStringLiteral("Toutes les sections"))},
            {QStringLiteral("${NIVEAU}"), longer(q.text(QStringLiteral("nom_niveau")), QStringLiteral("Tous les niveaux"))},
            {QStringLiteral("${CLASSE}"), q.text(QStringLiteral("idclasse"))},
            {QStringLiteral("${NOM_ELEVE}"), q.text(QStringLiteral("nom_eleve"))},
            {QStringLiteral("${MATRICULE_ELEVE}"), q.text(QStringLiteral("mat"))},
            {QStringLiteral("${D_NAIS}"), naissance.isValid() ? TSMSUtil::FormatDateNaissance(naissance) : QString()},
            {QStringLiteral("${L_NAIS}"), q.text(QStringLiteral("lnais"))},
        });
    }
    return recipients;
}

// Runs the whole recipient query to count it, so a caller that also needs the recipients should
// take the size of the list it already has.
int CountStudentsWithValidNumber(const QString& Annee)
{
    return static_cast<int>(StudentRecipientsOfCampaign(Annee).size());
}

// Picks the values used to show a mask filled. Types 11 and 12 also need the student's amounts,
// read for the whole list in one call; among them the first student with a Reduction above a
// default Decimal is chosen, or the first of the list when none has one.
TMaskValues ExampleRecipientOfCampaign(const QString& Annee, int IdTypeSMS, const QList<TMaskValues>& Recipients)
{
    if (Recipients.isEmpty())
        return {};
    if (IdTypeSMS != 11 && IdTypeSMS != 12)
        return Recipients.first();
    const auto matricule = [](const TMaskValues& values) {
        for (const auto& [field, value] : values)
            if (field == QLatin1String("${MATRICULE_ELEVE}"))
                return value;
        return QString();
    };
    QStringList matricules;
    // Appended once per recipient, even when the matricule is empty, so that index i means the
    // same student in both lists.
    for (const TMaskValues& values : Recipients)
        matricules.append(matricule(values));
    const QHash<QString, TMontantsRappel> montants = GetMontantsRappel(Annee, matricules, {});
    qsizetype chosen = 0;
    for (qsizetype i = 0; i < Recipients.size(); ++i) {
        if (Decimal() < montants.value(matricules.at(i)).Reduction) {
            chosen = i;
            break;
        }
    }
    TMaskValues example = Recipients.at(chosen);
    // The amounts are added to a copy, so the caller's recipient list stays as it was.
    example.append(MontantsRappelValues(montants.value(matricules.at(chosen))));
    return example;
}

// Three results: a null Recipients gives only the units per SMS; an empty list gives a total of 0;
// otherwise the largest count is multiplied by the number of recipients. With texts of 1, 2 and 1
// units, it shows 2 units per SMS and 2 × 3 = 6 for the campaign, an upper figure rather than the
// exact sum of 4.
QString CampaignCostText(const QString& Masque, const QList<TMaskValues>* Recipients)
{
    // The text as it would be stored: filled, the placeholders left empty, cleaned.
    bool auMoins = false;
    // Besides counting, this sets auMoins as soon as one text still has a placeholder after
    // filling. That value is not known here and counts for nothing, so the result can only be
    // given as a minimum.
    auto units = [&](const QString& filled) {
        QString text = filled;
        if (TSMSUtil::HasPlaceholder(text)) {
            auMoins = true;
            text.remove(TSMSUtil::PlaceholderExpression());
        }
        return TSMSUtil::SmsCount(TSMSUtil::NormalizeMessageContent(text));
    };
    int perSms = 0;
    // A mask without placeholders gives the same text for everyone, so it is counted once instead
    // of once per recipient.
    if (!Recipients || Recipients->isEmpty() || !TSMSUtil::HasPlaceholder(Masque))
        perSms = units(Masque);
    else
        for (const TMaskValues& values : *Recipients)
            perSms = std::max(perSms, units(TSMSUtil::FillMask(Masque, values)));
    // Must come after the counting above, since auMoins is only settled once every text has gone
    // through units.
    const QString atLeast = auMoins ? Tr::tr("au moins ") : QString();
    const QString text = atLeast + QString::number(perSms) + Tr::tr(" unités par SMS");
    if (!Recipients)
        return text;
    const auto count = Recipients->size();
    return text + Tr::tr(" × ") + QString::number(count) + Tr::tr(" destinataire(s) = ") + atLeast
        + QString::number(qint64(perSms) * count) + Tr::tr(" unités pour la campagne");
}

} // namespace parlo
