/*
 * Reads, checks and writes the establishment's identity held in a year's configuration table.
 * Loading maps the row with the lowest id to a TConfigurationEtablissement, and saving writes such
 * a structure back and copies some of its texts to the parameters table in the same transaction.
 * The checks work on the raw texts typed in the form and are not run by the save, so a caller has
 * to validate first. CheckSession serves the form's check and can also be used alone.
 */
#include "data/ConfigurationEtablissement.h"

#include "data/UnitParametres.h"
#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"

#include <QStringList>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(ConfigurationEtablissement)
};
} // namespace

namespace {

// A null image becomes a null QByteArray value, which is stored as NULL: saving a structure
// without a logo or signature therefore erases the stored picture.
QVariant pictureValue(const QImage& image)
{
    return image.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(TParametre::ImageToBlob(image));
}

} // namespace

TConfigurationEtablissement LoadConfigurationEtablissement(const QString& Annee)
{
    // The year becomes part of the table name, which cannot be a bound value, so it is checked
    // before any SQL text is built from it.
    CheckAnneeScolaire(Annee);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT id, nom_fr, nom_en, devise_fr, devise_en, civilite_responsable, "
                              "code_etablissement, code_centre, nom_responsable, prefixe_qualite_responsable, "
                              "qualite_responsable, signature_responsable, boite_postale, telephone, fax, adresse, "
                              "localisation, ville, prefixe_region, region, region_en, prefixe_departement, "
                              "departement, departement_en, prefixe_arrondissement, arrondissement, logo, age_min, "
                              "age_max FROM ")
                   + YearTable(Annee, QStringLiteral("configuration")) + QStringLiteral(" ORDER BY id LIMIT 1"));
    q.exec();
    TConfigurationEtablissement c;
    // An empty table gives the structure's own defaults: Id 0, empty texts, ages 8 and 30.
    if (!q.next())
        return c;
    auto t = [&q](const char* column) { return q.text(QLatin1String(column)); };
    // A list's choice: null when never set (NULL), so that the screen offers its first
    // choice; a stored empty text stays empty.
    auto choix = [&q](const char* column) {
        const QVariant v = q.value(QLatin1String(column));
        return v.isNull() ? QString() : v.toString().isNull() ? QStringLiteral("") : v.toString();
    };
    c.Id = q.value(QStringLiteral("id")).toInt();
    c.NomFr = t("nom_fr");
    c.NomEn = t("nom_en");
    c.DeviseFr = t("devise_fr");
    c.DeviseEn = t("devise_en");
    c.CiviliteResponsable = choix("civilite_responsable");
    c.CodeEtablissement = t("code_etablissement");
    c.CodeCentre = t("code_centre");
    c.NomResponsable = t("nom_responsable");
    c.PrefixeQualiteResponsable = choix("prefixe_qualite_responsable");
    c.QualiteResponsable = choix("qualite_responsable");
    c.SignatureResponsable = TParametre::BlobToImage(q.value(QStringLiteral("signature_responsable")).toByteArray());
    c.BoitePostale = t("boite_postale");
    c.Telephone = t("telephone");
    c.Fax = t("fax");
    c.Adresse = t("adresse");
    c.Localisation = t("localisation");
    c.Ville = t("ville");
    c.PrefixeRegion = choix("prefixe_region");
    c.Region = t("region");
    c.RegionEn = t("region_en");
    c.PrefixeDepartement = choix("prefixe_departement");
    c.Departement = t("departement");
    c.DepartementEn = t("departement_en");
    c.PrefixeArrondissement = t("prefixe_arrondissement");
    c.Arrondissement = t("arrondissement");
    c.Logo = TParametre::BlobToImage(q.value(QStringLiteral("logo")).toByteArray());
    // Only NULL falls back to 8 and 30; a stored 0 is returned as 0.
    const QVariant ageMin = q.value(QStringLiteral("age_min"));
    const QVariant ageMax = q.value(QStringLiteral("age_max"));
    c.AgeMin = ageMin.isNull() ? 8 : ageMin.toInt();
    c.AgeMax = ageMax.isNull() ? 30 : ageMax.toInt();
    return c;
}

void SaveConfigurationEtablissement(const QString& Annee, const TConfigurationEtablissement& c)
{
    CheckAnneeScolaire(Annee);
    TMainDataModule& dm = TMainDataModule::current();
    const QSqlDatabase db = dm.YearSQLConnection();
    const QString table = YearTable(Annee, QStringLiteral("configuration"));
    // This list drives both statements below: each name serves as column and, with a colon in
    // front, as placeholder, so a column added here is both inserted and updated. nom_fr is
    // handled apart, and the two arrondissement columns are left out, so an update leaves them as
    // stored. Texts are trimmed; the ages are written as given, without a range check.
    const QList<std::pair<QString, QVariant>> values = {
        {QStringLiteral("nom_en"), c.NomEn.trimmed()},
        {QStringLiteral("devise_fr"), c.DeviseFr.trimmed()},
        {QStringLiteral("devise_en"), c.DeviseEn.trimmed()},
        {QStringLiteral("boite_postale"), c.BoitePostale.trimmed()},
        {QStringLiteral("civilite_responsable"), c.CiviliteResponsable.trimmed()},
        {QStringLiteral("nom_responsable"), c.NomResponsable.trimmed()},
        {QStringLiteral("prefixe_qualite_responsable"), c.PrefixeQualiteResponsable.trimmed()},
        {QStringLiteral("qualite_responsable"), c.QualiteResponsable.trimmed()},
        {QStringLiteral("localisation"), c.Localisation.trimmed()},
        {QStringLiteral("telephone"), c.Telephone.trimmed()},
        {QStringLiteral("fax"), c.Fax.trimmed()},
        {QStringLiteral("adresse"), c.Adresse.trimmed()},
        {QStringLiteral("ville"), c.Ville.trimmed()},
        {QStringLiteral("prefixe_region"), c.PrefixeRegion.trimmed()},
        {QStringLiteral("region"), c.Region.trimmed()},
        {QStringLiteral("region_en"), c.RegionEn.trimmed()},
        {QStringLiteral("prefixe_departement"), c.PrefixeDepartement.trimmed()},
        {QStringLiteral("departement"), c.Departement.trimmed()},
        {QStringLiteral("departement_en"), c.DepartementEn.trimmed()},
        {QStringLiteral("age_min"), c.AgeMin},
        {QStringLiteral("age_max"), c.AgeMax},
        {QStringLiteral("code_etablissement"), c.CodeEtablissement.trimmed()},
        {QStringLiteral("code_centre"), c.CodeCentre.trimmed()},
        {QStringLiteral("logo"), pictureValue(c.Logo)},
        {QStringLiteral("signature_responsable"), pictureValue(c.SignatureResponsable)},
    };

    // Opened before the count so that the choice between insert and update, the write and the
    // copied parameters belong to one transaction. An error raised before the commit leaves none
    // of them half done.
    TransactionGuard transaction(dm);
    SqlQuery count(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    count.exec();
    // Decides the statement: no row means INSERT, one or more means UPDATE.
    const bool empty = count.next() && count.value(0).toInt() == 0;

    QStringList columns;
    for (const auto& [column, value] : values)
        columns.append(column);
    SqlQuery q(db);
    if (empty) {
        QStringList placeholders;
        for (const QString& column : columns)
            placeholders.append(QLatin1Char(':') + column);
        q.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (nom_fr, ") + columns.join(QStringLiteral(", "))
                  + QStringLiteral(") VALUES (:nom_fr, ") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')'));
        // Bound only here, because the UPDATE text has no :nom_fr placeholder; an existing French
        // name is thus left alone.
        q.bind(QStringLiteral(":nom_fr"), c.NomFr.trimmed());
    } else {
        QStringList assignments;
        for (const QString& column : columns)
            assignments.append(column + QStringLiteral(" = :") + column);
        // Without a WHERE clause, every row of the table receives the same values. The text grows
        // from the list as "nom_en = :nom_en, devise_fr = :devise_fr" and so on.
        q.prepare(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")));
    }
    // Comes after either prepare, since both texts hold the same placeholders for the listed
    // columns.
    for (const auto& [column, value] : values)
        q.bind(QLatin1Char(':') + column, value);
    q.exec();

    // The banners and the printed headers read the same identity from the establishment
    // parameters: they follow the row (existing parameters only).
    const QString parametres = YearTable(Annee, QStringLiteral("parametres"));
    // Trimmed like the columns above, so that the row and the parameters hold identical texts. A
    // new copy needs its parameter name added here.
    const QList<std::pair<const char*, QString>> mirrored = {
        {"KOLVAR_SCHOOL_NAME_EN", c.NomEn.trimmed()},        {"KOLVAR_SCHOOL_DEVISE_FR", c.DeviseFr.trimmed()},
        {"KOLVAR_SCHOOL_DEVISE_EN", c.DeviseEn.trimmed()},   {"KOLVAR_SCHOOL_POBOX", c.BoitePostale.trimmed()},
        {"KOLVAR_SCHOOL_PHONE_NUMBER", c.Telephone.trimmed()}, {"KOLVAR_SCHOOL_CITY", c.Ville.trimmed()},
    };
    // A name missing from the table matches no row, so nothing is created for it and the save goes
    // on.
    for (const auto& [nom, valeur] : mirrored)
        ExecSql(db, QStringLiteral("UPDATE ") + parametres + QStringLiteral(" SET valeur_text = :valeur WHERE nom = :nom"),
                {{QStringLiteral(":valeur"), valeur}, {QStringLiteral(":nom"), QLatin1String(nom)}});
    // Has to stay last: the row and its copies become permanent together.
    transaction.commit();
}

// Accepts "2023/2024" and refuses "2023/2025", "2024/2023" and "23/24". The length and slash are
// tested first, which makes the two four-character cuts below valid.
bool CheckSession(const QString& session)
{
    if (session.size() != 9 || session.at(4) != QLatin1Char('/'))
        return false;
    int first = 0;
    int second = 0;
    const QString a = session.left(4);
    const QString b = session.mid(5);
    // Decimal digits only: a sign or blanks do not make a year.
    auto digits = [](const QString& s) {
        // Comparing with '0' to '9' also refuses the digits of other scripts, which a general
        // Unicode digit test would let through.
        for (QChar ch : s)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        return true;
    };
    // The digit test runs before the conversion; four digits give at most 9999, so adding 1 below
    // cannot overflow.
    if (!digits(a) || !digits(b) || !fmt::TryStrToInt(a, first) || !fmt::TryStrToInt(b, second))
        return false;
    return second == first + 1;
}

// Goes through all the checks instead of stopping at the first failure, so the user sees every
// refusal at once. The order of the blocks is the order of the messages.
QString ValidateSaisieEtablissement(const TSaisieEtablissement& s)
{
    QStringList messages;
    // One message covers both mottos, whichever is blank. As in the other mandatory fields, blanks
    // alone count as empty.
    if (s.DeviseFr.trimmed().isEmpty() || s.DeviseEn.trimmed().isEmpty())
        messages.append(Tr::tr("La dévise de l'établissement est obligatoire."));
    if (s.Localisation.trimmed().isEmpty())
        messages.append(Tr::tr("La localisation de l'établissement est obligatoire."));
    if (s.Telephone.trimmed().isEmpty())
        messages.append(Tr::tr("Le numéro de téléphone de l'établissement est obligatoire."));
    if (s.Adresse.trimmed().isEmpty())
        messages.append(messages.isEmpty() ? Tr::tr("L'adressee de l'établissement est obligatoire.")
                                           : Tr::tr("L'adresse de l'établissement est obligatoire."));
    if (s.Session.trimmed().isEmpty())
        messages.append(Tr::tr("La session est obligatoire."));
    if (s.Ville.trimmed().isEmpty())
        messages.append(Tr::tr("La Ville est obligatoire."));
    int ageMin = 0;
    int ageMax = 0;
    // Both texts must convert before the values are compared. "8" and "30" pass; "10" and "10"
    // fail because the maximum must be strictly greater, and an empty or non-numeric text fails at
    // the conversion.
    const bool agesValides = fmt::TryStrToInt(s.AgeMin, ageMin) && fmt::TryStrToInt(s.AgeMax, ageMax) && ageMin > 0
        && ageMax > 0 && ageMax > ageMin;
    if (!agesValides)
        messages.append(Tr::tr("Age minimal et/ou maximal incorrect. L'âge doit être supérieur à 0 et l'âge "
                               "maximal doit être strictement supérieur à l'âge minimal."));
    // Tested as typed, without trimming: " 2023/2024" has ten characters and is refused. A blank
    // session also fails here, so it gets this message as well as the mandatory one.
    if (!CheckSession(s.Session))
        messages.append(Tr::tr("Session incorrecte. Entrer une valeure au format YYYY/YYYY."));
    // With no message collected the join gives an empty string, which is how the caller knows that
    // the input is valid.
    return messages.join(QStringLiteral("\r\n"));
}

} // namespace parlo
