/*
 * Looks up exam series by name or number and lists them for combo boxes, either all of them or
 * those tied to a level or an exam. seriesTable gives the year's table name, readSerie turns a row
 * into an object and readItems turns a whole result into entries. The two look-ups by number share
 * checkNum but treat a missing or repeated series differently.
 */
#include "school/UniteCSerie.h"

#include "school/schoolquery.h"
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(parlo::school)
};
} // namespace

using namespace school;

TCSerie::TCSerie(const QString& Nom)
    : m_nom(Nom)
{
}

TCSerie::TCSerie(int Num, const QString& Nom)
    : m_num(Num), m_nom(Nom)
{
}

namespace {

QString seriesTable(const QString& annee) { return YearTable(annee, QStringLiteral("series")); }

std::unique_ptr<TCSerie> readSerie(SqlQuery& q)
{
    return std::make_unique<TCSerie>(q.value(QStringLiteral("num")).toInt(), q.text(QStringLiteral("nom")));
}

ComboItems<TCSerie> readItems(SqlQuery& q)
{
    // Expects a query that has been executed but not yet read, with columns named num and nom;
    // joined queries must alias them so. An empty result gives an empty list.
    ComboItems<TCSerie> items;
    while (q.next()) {
        std::shared_ptr<TCSerie> serie = readSerie(q);
        items.push_back({serie->GetNom(), serie});
    }
    return items;
}

void checkNum(int numSerie, const QString& annee)
{
    // Accepts 0 as a series number, unlike the look-ups by id of sections and languages, which
    // start at 1. The -1 of the "(Aucune)" entry is refused.
    Require(numSerie >= 0, Tr::tr("Vous devez passer un numéro de série positif."));
    RequireText(annee, msg::AnneePasser);
}

} // namespace

std::unique_ptr<TCSerie> TCSerie::FindByNom(const QString& Nom, const QString& Annee)
{
    RequireText(Nom, Tr::tr("Vous devez passer le nom de la série en paramètre."));
    RequireText(Annee, msg::AnneePasser);
    // The name is compared without UPPER, unlike the codes and labels of sections and languages.
    // If it is repeated, the last row read is returned.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT num, nom FROM ") + seriesTable(Annee) + QStringLiteral(" WHERE nom = :nom"));
    q.bind(QStringLiteral(":nom"), Nom).exec();
    return ReadOne<TCSerie>(q, RowRule::LastRow, readSerie);
}

QString TCSerie::FindNameByNum(int NumSerie, const QString& Annee)
{
    checkNum(NumSerie, Annee);
    SchoolQuery q(YearDb(), QStringLiteral("SELECT nom FROM ") + seriesTable(Annee) + QStringLiteral(" WHERE num = :num"));
    q.bind(QStringLiteral(":num"), NumSerie).exec();
    // Stays empty when no series has the number, and keeps the last name read when several do.
    // FindObjectByNum raises an error in both cases.
    QString nom;
    while (q.next())
        nom = q.text(QStringLiteral("nom"));
    return nom;
}

std::unique_ptr<TCSerie> TCSerie::FindObjectByNum(int NumSerie, const QString& Annee)
{
    checkNum(NumSerie, Annee);
    SchoolQuery q(YearDb(), QStringLiteral("SELECT num, nom FROM ") + seriesTable(Annee) + QStringLiteral(" WHERE num = :num"));
    q.bind(QStringLiteral(":num"), NumSerie).exec();
    std::unique_ptr<TCSerie> serie;
    while (q.next()) {
        // Tested before the row is read: the first row for number 4 fills serie, and a second one
        // raises the error.
        if (serie)
            throw ParloError(Tr::tr("Plus d'une série avec le même identifiant ") + QString::number(NumSerie));
        serie = readSerie(q);
    }
    // The caller never receives null from here: a number without a row ends in an error that
    // quotes it.
    if (!serie)
        throw ParloError(Tr::tr("Aucune série trouvée avec l'identifiant ") + QString::number(NumSerie));
    return serie;
}

ComboItems<TCSerie> TCSerie::LoadComboboxSerieItems(const QString& Annee)
{
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), QStringLiteral("SELECT num, nom FROM ") + seriesTable(Annee) + QStringLiteral(" ORDER BY num ASC"));
    q.exec();
    return readItems(q);
}

ComboItems<TCSerie> TCSerie::LoadComboboxSerieByNiveauItems(const QString& Annee, const QString& CodeNiveau)
{
    RequireText(Annee, msg::AnneePasser);
    // Goes from the level's code to its exam, then through examens_series to the series. A level
    // with no exam gives an empty list, as its NULL examen matches nothing. num is qualified and
    // aliased because examens has a num column too.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT se.num AS num, se.nom AS nom FROM ") + seriesTable(Annee)
                             + QStringLiteral(" se INNER JOIN examens_series es ON es.num_serie = se.num"
                                              " INNER JOIN examens ex ON ex.num = es.num_examen"
                                              " INNER JOIN niveau n ON n.examen = ex.num"
                                              " WHERE n.code = :code_niveau ORDER BY se.nom ASC"));
    q.bind(QStringLiteral(":code_niveau"), CodeNiveau).exec();
    return readItems(q);
}

ComboItems<TCSerie> TCSerie::LoadComboboxSerieByExamenItems(const QString& Annee, int ID_Examen)
{
    RequireText(Annee, msg::AnneePasser);
    // The link table already holds the exam's number, so neither examens nor niveau is joined
    // here.
    SchoolQuery q(YearDb(), QStringLiteral("SELECT se.num AS num, se.nom AS nom FROM ") + seriesTable(Annee)
                             + QStringLiteral(" se INNER JOIN examens_series es ON es.num_serie = se.num"
                                              " WHERE es.num_examen = :num_examen ORDER BY se.nom ASC"));
    q.bind(QStringLiteral(":num_examen"), ID_Examen).exec();
    return readItems(q);
}

ComboItems<TCSerie> TCSerie::LoadComboboxSerieWithNoOptionItems(const QString& Annee, bool WithNoOption)
{
    RequireText(Annee, msg::AnneePasser);
    SchoolQuery q(YearDb(), QStringLiteral("SELECT num, nom FROM ") + seriesTable(Annee) + QStringLiteral(" ORDER BY nom ASC"));
    q.exec();
    ComboItems<TCSerie> items;
    if (WithNoOption) {
        // Uses -1 because checkNum lets 0 through as a possible series number.
        auto none = std::make_shared<TCSerie>(-1, QStringLiteral("(Aucune)"));
        items.push_back({none->GetNom(), none});
    }
    ComboItems<TCSerie> rows = readItems(q);
    // The rows are appended after the optional entry, which keeps it at the top of the list.
    items.insert(items.end(), rows.begin(), rows.end());
    return items;
}

} // namespace parlo
