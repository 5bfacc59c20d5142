// School structure: languages, sections, exams, levels, departments, series, rooms and
// classes read from the fixture school.

#include "schoolfixture.h"

#include "data/errors.h"
#include "school/UniteCClasse.h"
#include "school/UniteCDepartement.h"
#include "school/UniteCExamen.h"
#include "school/UniteCLangue.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSalle.h"
#include "school/UniteCSection.h"
#include "school/UniteCSerie.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::SchoolYear;

namespace {

// Keeps the order of the loader, so comparing the result with a list checks the sorting of the
// entries as well as their texts.
template <class T>
QStringList texts(const ComboItems<T>& items)
{
    QStringList list;
    for (const auto& item : items)
        list.append(item.Text);
    return list;
}

// Reads the codes from the objects, since the visible text may be only the label. Sorting is the
// default because the class loaders are checked for the order of levels, not for the order of
// classes within a level; pass false to check the loader's own order.
QStringList classCodes(const ComboItems<TCClasse>& items, bool sorted = true)
{
    QStringList codes;
    for (const auto& item : items)
        codes.append(item.Object->GetCode());
    if (sorted)
        codes.sort();
    return codes;
}

// The loaders and finders use two wordings for a missing year, and EXPECT_PARLO_ERROR compares
// whole messages. The constants must therefore match the raised text character for character.
const QString kPasser = QStringLiteral("Vous devez passer l'annéée scolaire.");
const QString kIndiquer = QStringLiteral("Vous devez indiquer l'année scolaire.");

} // namespace

TEST(SchoolStructure, ArgumentsAreRefusedWithTheirMessageInOrder)
{
    const QString y = SchoolYear();
    // Spaces rather than an empty string: the checks must treat an argument of nothing but white
    // space as missing.
    const QString blank = QStringLiteral("  ");
    struct Case {
        const char* what;
        // The call is stored, not made, while the list is built. It runs later inside the try
        // block of EXPECT_PARLO_ERROR, which could not catch an exception raised here.
        std::function<void()> call;
        QString message;
    };
    // Where two arguments are bad, the message shows which check comes first: TCLangue::FindByCode
    // complains about the code before the year, TCDepartement::FindByNom about the year before the
    // name. The class loader given "(x" and a blank year reports the year, so the list of orders
    // is examined afterwards. Series number 0 passes the number check, which refuses -1, and fails
    // only because no such series exists. The two "unique" cases match more than one row and must
    // raise rather than return one of them.
    const QList<Case> cases{
        {"langue code before year", [&] { TCLangue::FindByCode(blank, blank); }, QStringLiteral("Vous devez passer le code en paramètre.")},
        {"langue code year", [&] { TCLangue::FindByCode(QStringLiteral("FR"), blank); }, kPasser},
        {"langue libelle", [&] { TCLangue::FindByLibelle(QString(), y); }, QStringLiteral("Vous devez indiquer le libellé.")},
        {"langue libelle year", [&] { TCLangue::FindByLibelle(QStringLiteral("x"), blank); }, kIndiquer},
        {"langue id before year", [&] { TCLangue::FindById(blank, 0); }, QStringLiteral("Vous devez passer l'identifiant en paramètre.")},
        {"langue id year", [&] { TCLangue::FindById(blank, 1); }, kPasser},
        {"langue combo year", [&] { TCLangue::LoadComboboxLangueItems(blank); }, kPasser},
        {"section id", [&] { TCSection::FindById(0, y); }, QStringLiteral("Vous devez indiquer l'identifiant de la section.")},
        {"section code", [&] { TCSection::FindByCode(blank, y); }, QStringLiteral("Vous devez indiquer le code de la section.")},
        {"section libelle", [&] { TCSection::FindByLibelle(blank, y); }, QStringLiteral("Vous devez indiquer le libellé.")},
        {"section langue", [&] { TCSection::FindByLangue(0, y); }, QStringLiteral("Vous devez indiquer la langue.")},
        {"section combo year", [&] { TCSection::LoadComboboxItems(blank, true); }, kIndiquer},
        {"section code year", [&] { TCSection::FindByCode(QStringLiteral("ESG"), blank); }, kIndiquer},
        {"examen nom", [&] { TCExamen::FindByNom(blank, y); }, QStringLiteral("Vous devez passer le nom de la série en paramètre.")},
        {"examen id year", [&] { TCExamen::FindByID(1, blank); }, kPasser},
        {"examen combo year", [&] { TCExamen::LoadComboboxExamenItems(blank); }, kPasser},
        {"niveau code", [&] { TCNiveau::FindByCode(blank, blank); }, QStringLiteral("Vous devez indiquer le code du niveau.")},
        {"niveau code year", [&] { TCNiveau::FindByCode(QStringLiteral("6E"), blank); }, kPasser},
        {"niveau courant", [&] { TCNiveau::FindNiveauSuperieur(nullptr, blank); }, QStringLiteral("Vous devez indiquer le niveau courant.")},
        {"niveau courant year", [&] { TCNiveau N(QStringLiteral("6E"), QStringLiteral("Sixième"), 1, std::make_unique<TCSection>(1, QStringLiteral("ESG"), QString(), nullptr)); TCNiveau::FindNiveauSuperieur(&N, blank); }, kPasser},
        {"champ nom", [&] { TCNiveau::FindByChamp(blank, blank, blank); }, QStringLiteral("Vous devez indiquer le nom du champ.")},
        {"champ valeur", [&] { TCNiveau::CountByChamp(QStringLiteral("code"), blank, blank); }, QStringLiteral("Vous devez indiquer la valeur du champ.")},
        {"champ year", [&] { TCNiveau::FindByChamp(QStringLiteral("code"), QStringLiteral("6E"), blank); }, kPasser},
        {"champ unknown column", [&] { TCNiveau::FindByChamp(QStringLiteral("code = code OR 1"), QStringLiteral("x"), y); }, QStringLiteral("Le champ code = code OR 1 n'existe pas dans la table des niveaux.")},
        {"niveau combo year", [&] { TCNiveau::LoadComboboxNiveauItems(blank, -1, true); }, kPasser},
        {"niveau by section year first", [&] { TCNiveau::LoadComboNiveauBySectionItems(blank, 0); }, kIndiquer},
        {"niveau by section id", [&] { TCNiveau::LoadComboNiveauBySectionItems(y, 0); }, QStringLiteral("Vous devez indisquer l'identifiant de la section.")},
        {"examen requis year", [&] { TCNiveau::ExamenRequisPourPrommotion(QStringLiteral("6E"), blank); }, kIndiquer},
        {"departement year first", [&] { TCDepartement::FindByNom(blank, blank); }, kPasser},
        {"departement nom", [&] { TCDepartement::FindByNom(y, blank); }, QStringLiteral("Vous devez passer le nom du département.")},
        {"departement combo year", [&] { TCDepartement::LoadComboboxItems(blank, true); }, kPasser},
        {"serie nom", [&] { TCSerie::FindByNom(blank, y); }, QStringLiteral("Vous devez passer le nom de la série en paramètre.")},
        {"serie num before year", [&] { TCSerie::FindNameByNum(-1, blank); }, QStringLiteral("Vous devez passer un numéro de série positif.")},
        {"serie num year", [&] { TCSerie::FindObjectByNum(0, blank); }, kPasser},
        {"serie combo year", [&] { TCSerie::LoadComboboxSerieWithNoOptionItems(blank, true); }, kPasser},
        {"salle combo year", [&] { TCSalle::LoadComboboxSalleItems(blank, true); }, kPasser},
        {"classe combo year", [&] { TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSectionItems(blank, QStringLiteral("(x"), -1, true); }, kPasser},
        {"classe level orders", [&] { TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSectionItems(y, QStringLiteral("(1);DROP"), -1, true); }, QStringLiteral("Liste d'identifiants invalide : (1);DROP")},
        {"unique langue code", [&] { TCLangue::FindByCode(QStringLiteral("de"), y); }, QStringLiteral("Impossible de renvoyer un résultat unique.")},
        {"unique section langue", [&] { TCSection::FindByLangue(1, y); }, QStringLiteral("Impossible de renvoyer un résultat unique.")},
        {"serie none", [&] { TCSerie::FindObjectByNum(0, y); }, QStringLiteral("Aucune série trouvée avec l'identifiant 0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_PARLO_ERROR(c.call(), c.message);
    }
}

TEST(SchoolStructure, LanguagesAndSections)
{
    const QString y = SchoolYear();
    // The lower case code finds FR, and ENGLISH below finds English: language lookups ignore case.
    auto fr = TCLangue::FindByCode(QStringLiteral("fr"), y);
    ASSERT_TRUE(fr);
    EXPECT_EQ(fr->GetId(), 1);
    EXPECT_EQ(fr->GetLibelle(), QStringLiteral("Français"));
    EXPECT_EQ(TCLangue::FindByLibelle(QStringLiteral("ENGLISH"), y)->GetCode(), QStringLiteral("EN"));
    EXPECT_EQ(TCLangue::FindById(y, 2)->GetCode(), QStringLiteral("EN"));
    // A well-formed id or code that matches nothing gives a null pointer. Exceptions are kept for
    // missing arguments and ambiguous matches, so callers have to test the result.
    EXPECT_FALSE(TCLangue::FindById(y, 99));
    EXPECT_FALSE(TCLangue::FindByCode(QStringLiteral("IT"), y));
    // The year names the database, whatever the connection is open on.
    EXPECT_EQ(TCLangue::FindByCode(QStringLiteral("FR"), test::OtherYear())->GetId(), 7);
    EXPECT_EQ(texts(TCLangue::LoadComboboxLangueItems(y)),
              (QStringList{"Allemand", "Deutsch", "English", "Français"}));

    auto esg = TCSection::FindByCode(QStringLiteral("esg"), y);
    ASSERT_TRUE(esg && esg->GetLangue());
    EXPECT_EQ(esg->GetLibelle(), QStringLiteral("Enseignement général"));
    EXPECT_EQ(esg->GetLangue()->GetCode(), QStringLiteral("FR"));
    EXPECT_EQ(TCSection::FindByLibelle(QStringLiteral("anglophone"), y)->GetId(), 3);
    // Language 2 has a single section, so the finder can answer; the same call for language 1 is
    // among the refused ones above.
    EXPECT_EQ(TCSection::FindByLangue(2, y)->GetCode(), QStringLiteral("ANG"));
    EXPECT_FALSE(TCSection::FindById(9, y)); // its language row is missing

    const auto sections = TCSection::LoadComboboxItems(y, true);
    // The extra entry stays in front and only the real sections are sorted by label; by alphabet
    // it would have come last.
    EXPECT_EQ(texts(sections), (QStringList{"Toutes les sections", "Anglophone", "Enseignement général",
                                            "Enseignement technique"}));
    // The extra entry is a real object with id 0 and no language, so code that handles the
    // selected section must allow for a null language. Its code, Toutes, differs from its visible
    // text.
    EXPECT_EQ(sections[0].Object->GetId(), 0);
    EXPECT_EQ(sections[0].Object->GetCode(), QStringLiteral("Toutes"));
    EXPECT_FALSE(sections[0].Object->GetLangue());
    EXPECT_EQ(sections[1].Object->GetLangue()->GetLibelle(), QStringLiteral("English"));
    EXPECT_EQ(TCSection::LoadComboboxItems(y, false).size(), 3u);
}

TEST(SchoolStructure, ExamsDepartmentsSeriesRooms)
{
    const QString y = SchoolYear();
    EXPECT_EQ(TCExamen::FindByNom(QStringLiteral("BEPC"), y)->GetId(), 1);
    EXPECT_EQ(TCExamen::FindByID(3, y)->GetNom(), QStringLiteral("Baccalauréat"));
    EXPECT_FALSE(TCExamen::FindByID(9, y));
    // Not alphabetical: BEPC, id 1, comes before Baccalauréat, id 3.
    EXPECT_EQ(texts(TCExamen::LoadComboboxExamenItems(y)), (QStringList{"BEPC", "Probatoire", "Baccalauréat"}));

    EXPECT_EQ(TCDepartement::FindByNom(y, QStringLiteral("Sciences"))->GetNum(), 1);
    EXPECT_FALSE(TCDepartement::FindByNom(y, QStringLiteral("Arts")));
    const auto departements = TCDepartement::LoadComboboxItems(y, true);
    // Two departments share the name Lettres and both are listed: the loader gives one entry per
    // row and does not merge equal names.
    EXPECT_EQ(texts(departements), (QStringList{"Tout les départements", "Lettres", "Lettres", "Sciences"}));
    // The extra entry is marked by -1 here, while sections and rooms use 0, so one test for "all"
    // does not fit every list.
    EXPECT_EQ(departements[0].Object->GetNum(), -1);

    EXPECT_EQ(TCSerie::FindByNom(QStringLiteral("C"), y)->GetNum(), 2);
    EXPECT_EQ(TCSerie::FindNameByNum(4, y), QStringLiteral("TI"));
    // The two lookups by number treat a miss differently: the name finder returns an empty string,
    // the object finder raises an error that quotes the number.
    EXPECT_EQ(TCSerie::FindNameByNum(9, y), QString());
    EXPECT_EQ(TCSerie::FindObjectByNum(1, y)->GetNom(), QStringLiteral("D"));
    EXPECT_PARLO_ERROR(TCSerie::FindObjectByNum(9, y), QStringLiteral("Aucune série trouvée avec l'identifiant 9"));
    // The full list puts D, number 1, before C, number 2, and ends with TI, number 4. The lists by
    // level and with the "none" entry are sorted by name instead.
    EXPECT_EQ(texts(TCSerie::LoadComboboxSerieItems(y)), (QStringList{"D", "C", "A", "TI"}));
    EXPECT_EQ(texts(TCSerie::LoadComboboxSerieByNiveauItems(y, QStringLiteral("TLE"))), (QStringList{"A", "C", "D"}));
    EXPECT_TRUE(TCSerie::LoadComboboxSerieByNiveauItems(y, QStringLiteral("6E")).empty());
    EXPECT_EQ(texts(TCSerie::LoadComboboxSerieByExamenItems(y, 2)), QStringList{"C"});
    const auto withNone = TCSerie::LoadComboboxSerieWithNoOptionItems(y, true);
    EXPECT_EQ(texts(withNone), (QStringList{"(Aucune)", "A", "C", "D", "TI"}));
    // This -1 must not be passed back to FindNameByNum, which refuses it with an error.
    EXPECT_EQ(withNone[0].Object->GetNum(), -1);

    const auto salles = TCSalle::LoadComboboxSalleItems(y, true);
    EXPECT_EQ(texts(salles), (QStringList{"(Toute les Salles)", "Labo", "Salle A"}));
    EXPECT_EQ(salles[0].Object->GetId(), 0);
    EXPECT_EQ(salles[0].Object->GetDescription(), QStringLiteral("(Toute les Salles)"));
    // The "all rooms" entry reports 100 places, a figure that belongs to no room, so it must be
    // left out of any sum of capacities.
    EXPECT_EQ(salles[0].Object->GetNombreDePlace(), 100);
    EXPECT_EQ(salles[2].Object->GetNombreDePlace(), 40);
}

TEST(SchoolStructure, LevelsWithTheirSectionAndExam)
{
    const QString y = SchoolYear();
    // Finding a level by code loads the whole chain: its exam, its section and the language of
    // that section.
    auto troisieme = TCNiveau::FindByCode(QStringLiteral("3E"), y);
    ASSERT_TRUE(troisieme && troisieme->GetExamen() && troisieme->GetSection());
    EXPECT_EQ(troisieme->GetExamen()->GetNom(), QStringLiteral("BEPC"));
    EXPECT_EQ(troisieme->GetSection()->GetCode(), QStringLiteral("ESG"));
    EXPECT_EQ(troisieme->GetSection()->GetLangue()->GetCode(), QStringLiteral("FR"));
    auto sixieme = TCNiveau::FindByCode(QStringLiteral("6E"), y);
    ASSERT_TRUE(sixieme);
    // An exam is optional: a level without one is still found, with a null exam. A section that
    // cannot be loaded hides the level altogether, as the next check shows.
    EXPECT_FALSE(sixieme->GetExamen());
    EXPECT_FALSE(TCNiveau::FindByCode(QStringLiteral("X9"), y)); // section without language row

    // The next level is looked up from the current one: 6E leads to 5E and 5E to 3E, which arrives
    // with its exam. TLE is the last level of its section and gives null.
    auto cinquieme = TCNiveau::FindNiveauSuperieur(sixieme.get(), y);
    ASSERT_TRUE(cinquieme);
    EXPECT_EQ(cinquieme->GetCode(), QStringLiteral("5E"));
    EXPECT_FALSE(cinquieme->GetExamen());
    EXPECT_EQ(TCNiveau::FindNiveauSuperieur(cinquieme.get(), y)->GetExamen()->GetNom(), QStringLiteral("BEPC"));
    // The level found here is a temporary that lives until the end of the full expression, so the
    // raw pointer stays valid during the call.
    EXPECT_FALSE(TCNiveau::FindNiveauSuperieur(TCNiveau::FindByCode(QStringLiteral("TLE"), y).get(), y));

    // A copy keeps the section, not the exam.
    const TCNiveau copy(*troisieme);
    EXPECT_FALSE(copy.GetExamen());
    ASSERT_TRUE(copy.GetSection());
    // The pointers must differ because each level owns its section; a shared one would be
    // destroyed twice. The copy goes deep enough to include the language.
    EXPECT_NE(copy.GetSection(), troisieme->GetSection());
    EXPECT_EQ(copy.GetSection()->GetLangue()->GetCode(), QStringLiteral("FR"));

    // The value is passed as text even for a numeric column such as ordre.
    EXPECT_EQ(TCNiveau::FindByChamp(QStringLiteral("ordre"), QStringLiteral("2"), y)->GetCode(), QStringLiteral("5E"));
    // Column names are matched without regard to case. Section 3 has two levels, F1 and F2, and
    // the finder returns the first one instead of raising the error about a unique result that the
    // language finder gives.
    auto firstOfSection = TCNiveau::FindByChamp(QStringLiteral("ID_SECTION"), QStringLiteral("3"), y);
    EXPECT_EQ(firstOfSection->GetCode(), QStringLiteral("F1"));
    // The level is found through its exam, yet the returned object has none: FindByChamp does not
    // load it. Code that needs the exam can use FindByCode.
    EXPECT_FALSE(TCNiveau::FindByChamp(QStringLiteral("examen"), QStringLiteral("3"), y)->GetExamen());
    EXPECT_EQ(TCNiveau::CountByChamp(QStringLiteral("id_section"), QStringLiteral("1"), y), 4);
    EXPECT_EQ(TCNiveau::CountByChamp(QStringLiteral("nom"), QStringLiteral("Sixième"), y), 1);

    // The answer is true for 3E and TLE, which have an exam, and false for 6E, which has none. An
    // unknown level also gives false and not an error, so false does not prove that the level
    // exists.
    const QList<std::pair<QString, bool>> promotion{{"6E", false}, {"3E", true}, {"TLE", true}, {"NONE", false}};
    for (const auto& [code, required] : promotion)
        EXPECT_EQ(TCNiveau::ExamenRequisPourPrommotion(code, y), required) << code.toStdString();
}

TEST(SchoolStructure, LevelLoaderCascadesFromTheSection)
{
    const QString y = SchoolYear();
    struct Case {
        int idSection;
        QStringList levels;
    };
    // Every section is asked for with -1. The "all sections" entry of the section list has id 0,
    // which matches no level, so its id cannot be passed on unchanged.
    const QList<Case> cases{
        {-1, {"6E", "5E", "3E", "TLE", "F1", "F2"}},
        {1, {"6E", "5E", "3E", "TLE"}},
        {3, {"F1", "F2"}},
        {0, {}}, // the id of the "all sections" entry lists nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idSection);
        for (bool withAll : {true, false}) {
            const auto items = TCNiveau::LoadComboboxNiveauItems(y, c.idSection, withAll);
            QStringList codes;
            for (const auto& item : items)
                codes.append(item.Object->GetCode());
            // The extra entry has an empty code, hence the empty string in front. It is added even
            // when no level matches: for section 0 the list holds that entry alone.
            EXPECT_EQ(codes, withAll ? QStringList{QString()} + c.levels : c.levels);
            if (withAll) {
                EXPECT_EQ(items[0].Text, QStringLiteral("Tous les niveaux"));
                EXPECT_EQ(items[0].Object->GetOrdre(), 0);
            }
        }
    }
    const auto all = TCNiveau::LoadComboboxNiveauItems(y, 1, false);
    EXPECT_EQ(all[0].Text, QStringLiteral("Sixième"));
    EXPECT_FALSE(all[0].Object->GetExamen());
    // Index 3 is TLE, the fourth level of section 1. This loader attaches the exam and the section
    // to each level that has them.
    EXPECT_EQ(all[3].Object->GetExamen()->GetNom(), QStringLiteral("Baccalauréat"));
    EXPECT_EQ(all[3].Object->GetSection()->GetLibelle(), QStringLiteral("Enseignement général"));

    const auto bySection = TCNiveau::LoadComboNiveauBySectionItems(y, 1);
    EXPECT_EQ(texts(bySection), (QStringList{"Sixième", "Cinquième", "Troisième", "Terminale"}));
    // Index 2 is 3E, which has the BEPC when found by code. This loader leaves the exam out, so a
    // null here does not mean that the level has no exam.
    EXPECT_FALSE(bySection[2].Object->GetExamen());
}

TEST(SchoolStructure, ClassLoadersAndTheirConditions)
{
    const QString y = SchoolYear();
    const QString none;
    // Written in the order that classCodes sorts into: the apostrophe comes before the letters, so
    // 6'A stands before 6A.
    const QStringList everyListed{"5A", "5B", "6'A", "6A", "6B", "F1A", "TC"}; // not ORPH, NOLANG
    struct Case {
        const char* what;
        std::function<ComboItems<TCClasse>()> load;
        QStringList codes;
    };
    // Filters are combined, so level 6E within section 3 gives nothing. A blank level means no
    // filter on the level, but a blank teacher does not mean any teacher: it selects 6B alone.
    // Teaching a class and being its class master are separate: P01 teaches 6A and TC but is
    // master of 5A and 6A. The list of level orders is passed with its parentheses, may contain
    // spaces, and sets no condition when empty.
    const QList<Case> cases{
        {"every class", [&] { return TCClasse::LoadComboboxClasseItems(y, none, false); }, everyListed},
        {"level", [&] { return TCClasse::LoadComboboxClasseItems(y, QStringLiteral("6E"), false); }, {"6'A", "6A", "6B"}},
        {"blank level", [&] { return TCClasse::LoadComboboxClasseItems(y, QStringLiteral(" "), false); }, everyListed},
        {"every section", [&] { return TCClasse::LoadComboboxClasseItems(y, none, -1, false); }, everyListed},
        {"section", [&] { return TCClasse::LoadComboboxClasseItems(y, none, 3, false); }, {"F1A"}},
        {"level outside section", [&] { return TCClasse::LoadComboboxClasseItems(y, QStringLiteral("6E"), 3, false); }, {}},
        {"teacher", [&] { return TCClasse::LoadComboboxClasseByEnseignantItems(y, none, QStringLiteral("P01"), false); }, {"6A", "TC"}},
        {"blank teacher", [&] { return TCClasse::LoadComboboxClasseByEnseignantItems(y, none, none, false); }, {"6B"}},
        {"teacher and level", [&] { return TCClasse::LoadComboboxClasseByEnseignantItems(y, QStringLiteral("TLE"), QStringLiteral("P01"), false); }, {"TC"}},
        {"class master", [&] { return TCClasse::LoadComboboxClasseByProfTitutalireItems(y, none, QStringLiteral("P01"), false); }, {"5A", "6A"}},
        {"room", [&] { return TCClasse::LoadComboboxClasseByIdSalleItems(y, none, 2, false); }, {"6A", "TC"}},
        {"level orders", [&] { return TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSectionItems(y, QStringLiteral("(4,5)"), -1, false); }, {"F1A", "TC"}},
        {"level orders in section", [&] { return TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSectionItems(y, QStringLiteral("(1, 2)"), 1, false); }, {"5A", "5B", "6'A", "6A", "6B"}},
        {"section only", [&] { return TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSectionItems(y, none, 3, false); }, {"F1A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto items = c.load();
        EXPECT_EQ(classCodes(items), c.codes);
        // Starts at 1 so that each entry has one before it; an empty or single-entry list skips
        // the loop. Equal orders are allowed because several classes share a level.
        for (size_t i = 1; i < items.size(); ++i)
            EXPECT_LE(items[i - 1].Object->GetCNiveau()->GetOrdre(), items[i].Object->GetCNiveau()->GetOrdre());
    }
    // The room loader also orders by code.
    EXPECT_EQ(classCodes(TCClasse::LoadComboboxClasseByIdSalleItems(y, none, 2, false), false), (QStringList{"6A", "TC"}));
    const auto byOrder = TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSectionItems(y, QStringLiteral("(4)"), 1, true);
    // This loader shows the code in brackets before the label, where LoadComboboxClasseItems shows
    // the label alone, as in the "Tle C" below.
    EXPECT_EQ(texts(byOrder), (QStringList{"Toute les classes", "[TC] - Tle C"}));

    const auto all = TCClasse::LoadComboboxClasseItems(y, QStringLiteral("TLE"), true);
    // The extra entry plus TC, the only class of level TLE. Stopping here on another size protects
    // the two index accesses that follow.
    ASSERT_EQ(all.size(), 2u);
    const TCClasse& first = *all[0].Object;
    EXPECT_EQ(all[0].Text, QStringLiteral("Toute les classes"));
    EXPECT_EQ(first.GetCode(), QStringLiteral("Toute les classes"));
    // In the extra entry -1 marks figures that don't exist, and the related objects are null. Code
    // that handles a selected class must check for both before it computes or follows a pointer.
    EXPECT_EQ(first.GetMinCoefficient(), -1);
    EXPECT_EQ(first.GetEffectif(), -1);
    EXPECT_FALSE(first.GetCNiveau() || first.GetLangue() || first.GetSalle() || first.GetSerie() || first.GetTitulaire());
    const TCClasse& tc = *all[1].Object;
    EXPECT_EQ(all[1].Text, QStringLiteral("Tle C"));
    EXPECT_EQ(tc.GetId(), 0);
    EXPECT_EQ(tc.GetCNiveau()->GetCode(), QStringLiteral("TLE"));
    EXPECT_EQ(tc.GetCNiveau()->GetNom(), QStringLiteral("Terminale"));
    // The level inside a listed class comes without its section, although TLE belongs to section
    // 1. Code that needs the section has to load the level itself, for example with
    // TCNiveau::FindByCode.
    EXPECT_FALSE(tc.GetCNiveau()->GetSection());
    EXPECT_EQ(tc.GetSerie()->GetNom(), QStringLiteral("C"));
    EXPECT_EQ(tc.GetSalle()->GetNom(), QStringLiteral("Labo"));
    EXPECT_EQ(tc.GetSalle()->GetNombreDePlace(), 25);
    EXPECT_EQ(tc.GetLangue()->GetCode(), QStringLiteral("FR"));
    EXPECT_EQ(tc.GetEffectif(), 25);
    EXPECT_FALSE(tc.GetTitulaire());
}

TEST(SchoolStructure, ClassFindersCountsAndCodeLists)
{
    const QString y = SchoolYear();
    // The code contains an apostrophe, so the lookup works only if the value is quoted properly in
    // the query. Unlike the other finders this one takes no year.
    auto prime = TCClasse::FindByCode(QStringLiteral("6'A"));
    ASSERT_TRUE(prime);
    EXPECT_EQ(prime->GetLibelle(), QStringLiteral("6e A prime"));
    // A class without a room or a series is still found, with null pointers in their place. Only a
    // missing level row hides it, as ORPH shows below.
    EXPECT_FALSE(prime->GetSalle());
    EXPECT_FALSE(prime->GetSerie());
    auto sixA = TCClasse::FindByCode(QStringLiteral("6A"));
    EXPECT_DOUBLE_EQ(sixA->GetMinCoefficient(), 8.5);
    EXPECT_EQ(sixA->GetSalle()->GetId(), 1);
    EXPECT_FALSE(TCClasse::FindByCode(QStringLiteral("ORPH"))); // its level row is missing

    // A copy owns copies of the related objects.
    const TCClasse copy(*sixA);
    // Different pointers with equal content: the copy stays usable after the original is
    // destroyed.
    EXPECT_NE(copy.GetSalle(), sixA->GetSalle());
    EXPECT_EQ(copy.GetSalle()->GetNom(), QStringLiteral("Salle A"));

    EXPECT_EQ(TCClasse::FindCodeNiveau(QStringLiteral("6'A")), QStringLiteral("6E"));
    // An unknown class gives an empty string, not an error.
    EXPECT_EQ(TCClasse::FindCodeNiveau(QStringLiteral("NOPE")), QString());
    EXPECT_EQ(TCClasse::GetEffectifByClasse(QStringLiteral("6A"), false), 3); // E04 is excluded
    // With the flag set the count is narrower, 2 instead of 3.
    EXPECT_EQ(TCClasse::GetEffectifByClasse(QStringLiteral("6A"), true), 2);

    // Each code is put in single quotes, an apostrophe inside it is doubled, and commas join the
    // codes without surrounding parentheses. So 6'A becomes '6''A', ready for use in an SQL list.
    EXPECT_EQ(TCClasse::GetListeClasseCodeByNiveauCode(y, QStringLiteral("6E")), QStringLiteral("'6''A','6A','6B'"));
    // Level F2 has no class and the result is an empty string, without even a pair of quotes.
    // Callers must handle that before placing it in a condition.
    EXPECT_EQ(TCClasse::GetListeClasseCodeByNiveauCode(y, QStringLiteral("F2")), QString());
    // Eight commas mean nine codes: the seven classes of the loaders plus ORPH and NOLANG, which
    // those leave out. The code lists therefore don't require the related rows to exist.
    EXPECT_EQ(TCClasse::GetListeClasseCodeByNiveauCode(y, QString()).count(u','), 8);
    EXPECT_EQ(TCClasse::GetListeClasseCodeBySectionID(y, 3), QStringLiteral("'F1A'"));
    // Here too -1 stands for every section, and the result has as many codes as with an empty
    // level.
    EXPECT_EQ(TCClasse::GetListeClasseCodeBySectionID(y, -1).count(u','), 8);
}
