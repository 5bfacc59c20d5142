/*
 * Finds the students or contacts a message can go to, and fills the message mask for one of them.
 * The two queries return the recipients as shared objects; the mask functions then work on one
 * such object without touching the database. For a student the entry point is MessageLibreEleve,
 * which decides whether the mask needs filling at all; a contact goes straight to FillMaskContact.
 */
#include "sms/MessageLibre.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "sms/ListeMessageQuery.h"
#include "sms/SmsCommon.h"
#include "sms/UnitSMSUtil.h"

#include <QImage>

namespace parlo {

// An optional without a value adds no condition, but one holding an empty text does filter on that
// empty text. The filters add up: a class outside the given section returns nobody. The INNER
// joins leave out students without a person, class, level or section row, and excluded students
// are left out in all cases.
QList<std::shared_ptr<TCEleve>> GetElevesMessageLibre(const QString& Annee, std::optional<int> IdSection,
                                                      const std::optional<QString>& CodeNiveau,
                                                      const std::optional<QString>& CodeClasse,
                                                      bool EnRegleUniquement)
{
    sms::CheckAnneePassee(Annee);
    auto table = [&](const char* name) { return sms::Table(Annee, QLatin1String(name)); };
    QString sql = QStringLiteral("SELECT p.mat, p.nom, p.pnom, p.nat, p.tel, p.adr, e.mat_nationnal, e.pere, e.mere, "
                                 "e.lnais, e.idclasse, e.sexe, e.dnais FROM ")
        + table("eleve") + QStringLiteral(" e INNER JOIN ") + table("personne")
        + QStringLiteral(" p ON p.mat = e.mat INNER JOIN ") + table("classe")
        + QStringLiteral(" c ON c.code = e.idclasse INNER JOIN ") + table("niveau")
        + QStringLiteral(" n ON n.code = c.niv INNER JOIN ") + table("section")
        + QStringLiteral(" s ON s.id = n.id_section WHERE e.exclu = '0'");
    // Each condition brings its placeholder only when its filter is given. The binds further down
    // repeat the same tests and must stay matched with these, so that each placeholder has its
    // value and no value lacks a placeholder.
    if (IdSection)
        sql += QStringLiteral(" AND s.id = :section");
    if (CodeNiveau)
        sql += QStringLiteral(" AND n.code = :niveau");
    if (CodeClasse)
        sql += QStringLiteral(" AND c.code = :classe");
    if (EnRegleUniquement)
        sql += QStringLiteral(" AND e.en_regle = '1'");
    // The matricule comes last to give students with the same full name a fixed order.
    sql += QStringLiteral(" ORDER BY p.nom, p.pnom, p.mat");

    SqlQuery q(TMainDataModule::current().YearSQLConnection(), sql);
    if (IdSection)
        q.bind(QStringLiteral(":section"), *IdSection);
    if (CodeNiveau)
        q.bind(QStringLiteral(":niveau"), *CodeNiveau);
    if (CodeClasse)
        q.bind(QStringLiteral(":classe"), *CodeClasse);
    q.exec();

    QList<std::shared_ptr<TCEleve>> eleves;
    while (q.next()) {
        const TCPersonne personne(q.text(QStringLiteral("mat")), q.text(QStringLiteral("nom")),
                                  q.text(QStringLiteral("pnom")), q.text(QStringLiteral("nat")),
                                  q.text(QStringLiteral("tel")), q.text(QStringLiteral("adr")));
        // The photo is not read from the database: each student gets an empty image. A NULL birth
        // date becomes an invalid QDate, which FillMaskEleve handles.
        eleves.append(std::make_shared<TCEleve>(
            personne, q.text(QStringLiteral("mat_nationnal")), q.text(QStringLiteral("pere")),
            q.text(QStringLiteral("mere")), q.text(QStringLiteral("lnais")), q.text(QStringLiteral("idclasse")),
            q.text(QStringLiteral("sexe")), q.value(QStringLiteral("dnais")).toDate(), QImage()));
    }
    return eleves;
}

// Pads to fixed widths so that entries line up in a fixed-width font: "123" takes 7 characters,
// then " - ", then the name on 60. leftJustified does not cut here, so a longer matricule or name
// is kept whole and shifts the rest.
QString EleveItemText(const TCEleve& Eleve)
{
    return Eleve.GetMatricule().leftJustified(7) + QStringLiteral(" - ")
        + (Eleve.GetNom() + QLatin1Char(' ') + Eleve.GetPrenom()).leftJustified(60);
}

// The section and level come from the caller, while the other values are read from the student.
// The keys must match the placeholders character for character, "${" and "}" included.
QString FillMaskEleve(const QString& Mask, const QString& CodeSection, const QString& CodeNiveau,
                      const TCEleve& Eleve)
{
    const QDate naissance = Eleve.GetDateNaissance();
    return TSMSUtil::FillMask(
        Mask, {
                  {QStringLiteral("${SECTION}"), CodeSection},
                  {QStringLiteral("${NIVEAU}"), CodeNiveau},
                  {QStringLiteral("${CLASSE}"), Eleve.GetClasse()},
                  {QStringLiteral("${NOM_ELEVE}"), Eleve.GetNom() + QLatin1Char(' ') + Eleve.GetPrenom()},
                  {QStringLiteral("${MATRICULE_ELEVE}"), Eleve.GetMatricule()},
                  {QStringLiteral("${D_NAIS}"),
                   naissance.isValid() ? TSMSUtil::FormatDateNaissance(naissance) : QString()},
                  {QStringLiteral("${L_NAIS}"), Eleve.GetLieuNaissance()},
              });
}

QString MessageLibreEleve(int IdTypeSMS, const QString& Mask, const QString& CodeSection,
                          const QString& CodeNiveau, const TCEleve& Eleve)
{
    // For type 100 a text without placeholder is returned exactly as typed, without passing
    // through FillMask. The same text under another type, or a type 100 text holding "${CLASSE}",
    // is filled.
    if (IdTypeSMS == 100 && !TSMSUtil::HasPlaceholder(Mask))
        return Mask;
    return FillMaskEleve(Mask, CodeSection, CodeNiveau, Eleve);
}

// An empty name filter becomes the pattern "%%", which keeps each contact whose name is not NULL.
QList<std::shared_ptr<TCContact>> GetContactsMessageLibre(const QString& Annee, std::optional<int> IdGroup,
                                                          const QString& NameFilter)
{
    sms::CheckAnneePassee(Annee);
    QString sql = QStringLiteral("SELECT id, name, phone_number, whatsapp_number, email_address, address FROM ")
        + sms::Table(Annee, QStringLiteral("contact")) + QStringLiteral(" WHERE name LIKE :motif");
    // A subquery and not a join, so a contact is returned once however many rows link it to the
    // group.
    if (IdGroup)
        sql += QStringLiteral(" AND id IN (SELECT contact_id FROM ") + sms::Table(Annee, QStringLiteral("contactgroup"))
            + QStringLiteral(" WHERE group_id = :groupe)");
    sql += QStringLiteral(" ORDER BY name DESC");

    SqlQuery q(TMainDataModule::current().YearSQLConnection(), sql);
    // "Contains the typed text": its LIKE wildcards and backslashes are taken literally.
    q.bind(QStringLiteral(":motif"), LikeContainsPattern(NameFilter.trimmed()));
    // Bound under the same test that added ":groupe" to the statement.
    if (IdGroup)
        q.bind(QStringLiteral(":groupe"), *IdGroup);
    q.exec();

    QList<std::shared_ptr<TCContact>> contacts;
    while (q.next())
        contacts.append(std::make_shared<TCContact>(
            q.value(QStringLiteral("id")).toInt(), q.text(QStringLiteral("name")),
            q.text(QStringLiteral("phone_number")), q.text(QStringLiteral("whatsapp_number")),
            q.text(QStringLiteral("email_address")), q.text(QStringLiteral("address"))));
    return contacts;
}

// Only "${NOM_CONTACT}" receives a value here; the student placeholders have none for a contact.
QString FillMaskContact(const QString& Mask, const TCContact& Contact)
{
    return TSMSUtil::FillMask(Mask, {{QStringLiteral("${NOM_CONTACT}"), Contact.GetName()}});
}

} // namespace parlo
