// The combo-box loaders on real combo boxes: items, carried objects, emptying or
// appending, selection, and release of the objects.

#include "schoolfixture.h"

#include "ui/formutils.h"
#include "data/errors.h"
#include "school/UniteCClasse.h"
#include "school/UniteCDepartement.h"
#include "school/UniteCEnseignant.h"
#include "school/UniteCExamen.h"
#include "school/UniteCFonctionPersonnel.h"
#include "school/UniteCFrais.h"
#include "school/UniteCLangue.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSalle.h"
#include "school/UniteCSection.h"
#include "school/UniteCSerie.h"
#include "ui/schoolcomboboxes.h"

#include <QComboBox>
#include <functional>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::SchoolYear;

namespace {

// Reads the texts back in display order, any leading entry for "all" included, so a comparison
// covers order, count and wording at once.
QStringList items(const QComboBox& combo)
{
    QStringList list;
    for (int i = 0; i < combo.count(); ++i)
        list.append(combo.itemText(i));
    return list;
}

} // namespace

TEST(SchoolLoaders, SectionLevelClassCascade)
{
    const QString y = SchoolYear();
    QComboBox sections;
    QComboBox niveaux;
    QComboBox classes;
    int changes = 0;
    // Connected before the first load, so that every change of the current level during the loads
    // below would be counted.
    QObject::connect(&niveaux, &QComboBox::currentIndexChanged, [&changes] { ++changes; });

    forms::TCSection::LoadCombobox(&sections, y, true);
    EXPECT_EQ(items(sections), (QStringList{"Toutes les sections", "Anglophone", "Enseignement général",
                                            "Enseignement technique"}));
    // The section list is left without a selection even with its extra first entry, whereas the
    // level and class lists below select their first entry.
    EXPECT_EQ(sections.currentIndex(), -1);
    // The extra entry takes position 0 and shifts the sections by one, so position 2 is the second
    // section, "Enseignement général".
    EXPECT_EQ(ComboObject<TCSection>(&sections, 2)->GetCode(), QStringLiteral("ESG"));

    // Position 0 of the sections stands for all of them: the screens pass -1.
    forms::TCNiveau::LoadComboboxNiveau(&niveaux, y, -1, true);
    // Six levels plus the entry for all of them.
    EXPECT_EQ(niveaux.count(), 7);
    EXPECT_EQ(niveaux.currentIndex(), 0);
    EXPECT_EQ(SelectedComboObject<TCNiveau>(&niveaux)->GetNom(), QStringLiteral("Tous les niveaux"));
    // Section id 0 matches no level: with the extra entry asked for it is the only one, and
    // without it the list ends up empty with no selection. This is why "all sections" must be
    // passed as -1 and not as 0.
    forms::TCNiveau::LoadComboboxNiveau(&niveaux, y, 0, true);
    EXPECT_EQ(items(niveaux), QStringList{"Tous les niveaux"});
    forms::TCNiveau::LoadComboboxNiveau(&niveaux, y, 0, false);
    EXPECT_EQ(niveaux.count(), 0);
    EXPECT_EQ(niveaux.currentIndex(), -1);
    // The id comes from the object carried at position 1 of the section list, the way a screen
    // hands its choice on to the next list.
    forms::TCNiveau::LoadComboNiveauBySection(&niveaux, y, ComboObject<TCSection>(&sections, 1)->GetId());
    EXPECT_EQ(items(niveaux), (QStringList{"Form one", "Form two"}));
    EXPECT_EQ(niveaux.currentIndex(), 0);
    // The current index went to 0, then -1, then 0 again, yet no signal arrived. Code that relies
    // on currentIndexChanged to refresh the lists further down would not run after a load.
    EXPECT_EQ(changes, 0); // loading is silent; the screens call their handlers

    forms::TCClasse::LoadComboboxClasse(&classes, y, SelectedComboObject<TCNiveau>(&niveaux)->GetCode(), true);
    EXPECT_EQ(items(classes), (QStringList{"Toute les classes", "Form 1A"}));
    EXPECT_EQ(classes.currentIndex(), 0);
    // Position 0 holds the entry for all classes, so the first real class is at 1. Its language is
    // loaded with it, while its room is missing and must be tested before use.
    const auto f1a = ComboObject<TCClasse>(&classes, 1);
    EXPECT_EQ(f1a->GetLangue()->GetCode(), QStringLiteral("EN"));
    EXPECT_FALSE(f1a->GetSalle());

    // The order numbers come as text with their parentheses, and -1 again means no restriction on
    // the section.
    forms::TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSection(&classes, y, QStringLiteral("(4)"), -1, false);
    EXPECT_EQ(items(classes), QStringList{"[TC] - Tle C"});
}

TEST(SchoolLoaders, ReloadingReleasesTheObjectsOfThePreviousLoad)
{
    const QString y = SchoolYear();
    // Weak pointers watch the objects without keeping them alive; a shared pointer held here would
    // hide whether the combo box lets go of them.
    std::weak_ptr<TCSection> first;
    std::weak_ptr<TCClasse> classe;
    {
        QComboBox combo;
        forms::TCSection::LoadCombobox(&combo, y, false);
        first = ComboObject<TCSection>(&combo, 0);
        // Shows that the combo box itself keeps the object alive. Without this check, the expiry
        // expected after the second load would prove nothing.
        ASSERT_FALSE(first.expired());
        forms::TCSection::LoadCombobox(&combo, y, false);
        EXPECT_TRUE(first.expired());
        // Three sections after two loads: the second replaced the first instead of adding to it,
        // which would give six.
        EXPECT_EQ(combo.count(), 3);
        forms::TCSection::FreeCombobox(&combo);
        EXPECT_EQ(combo.count(), 0);

        // The same combo box takes another type of object, and is then left filled so that its
        // destruction does the releasing.
        forms::TCClasse::LoadComboboxClasse(&combo, y, QStringLiteral("TLE"), false);
        classe = ComboObject<TCClasse>(&combo, 0);
        ASSERT_FALSE(classe.expired());
    } // the destroyed list releases what it carried
    EXPECT_TRUE(classe.expired());
}

TEST(SchoolLoaders, EmptyingAppendingAndSelection)
{
    const QString y = SchoolYear();
    struct Case {
        const char* what;
        std::function<void(QComboBox*)> load;
        // Loading twice tells the two kinds of loader apart: one that empties the list first ends
        // with a single set, one that appends ends with two. Fee 5 alone is unpaid for F01, for
        // example, so that list ends with 2 entries.
        int countAfterTwoLoads;
        int selection; // after the second load
    };
    // The third argument of the series loader decides what it does: a text restricts to a level, a
    // number to an exam, and a bool adds an entry for none, hence 5 instead of 4. The texts must
    // be QStrings, because a plain character literal converts to bool more readily than to
    // QString. In the appending group, the full fee list counts 2 x 5 = 10, its extra entry being
    // added on each load.
    const QList<Case> cases{
        {"langues", [&](QComboBox* c) { forms::TCLangue::LoadComboboxLangue(c, y); }, 4, -1},
        {"examens", [&](QComboBox* c) { forms::TCExamen::LoadComboboxExamen(c, y); }, 3, -1},
        {"departements", [&](QComboBox* c) { forms::TCDepartement::LoadCombobox(c, y, true); }, 4, 0},
        {"series", [&](QComboBox* c) { forms::TCSerie::LoadComboboxSerie(c, y); }, 4, -1},
        {"series of a level", [&](QComboBox* c) { forms::TCSerie::LoadComboboxSerie(c, y, QStringLiteral("TLE")); }, 3, -1},
        {"series of an exam", [&](QComboBox* c) { forms::TCSerie::LoadComboboxSerie(c, y, 2); }, 1, -1},
        {"series or none", [&](QComboBox* c) { forms::TCSerie::LoadComboboxSerie(c, y, true); }, 5, -1},
        {"salles", [&](QComboBox* c) { forms::TCSalle::LoadComboboxSalle(c, y, true); }, 3, 0},
        {"classes of a room", [&](QComboBox* c) { forms::TCClasse::LoadComboboxClasseByIdSalle(c, y, QString(), 2, true); }, 3, 0},
        {"classes of a master", [&](QComboBox* c) { forms::TCClasse::LoadComboboxClasseByProfTitutalire(c, y, QString(), QStringLiteral("P02"), false); }, 2, 0},
        {"classes of a teacher", [&](QComboBox* c) { forms::TCClasse::LoadComboboxClasseByEnseignant(c, y, QString(), QStringLiteral("P01"), false); }, 2, 0},
        {"classes of a section", [&](QComboBox* c) { forms::TCClasse::LoadComboboxClasse(c, y, QString(), 3, true); }, 2, 0},
        {"fonctions", [&](QComboBox* c) { forms::TCFonctionPersonnel::LoadComboboxFonctionPersonnel(c, true, false); }, 5, -1},
        // These append to what the list holds.
        {"enseignants", [&](QComboBox* c) { forms::TCEnseignant::LoadComboBox(c, false); }, 6, 0},
        {"frais", [&](QComboBox* c) { forms::TCFrais::LoadComboBox(c, true); }, 10, 0},
        {"frais of a level", [&](QComboBox* c) { forms::TCFrais::LoadComboBoxByNiveau(c, QStringLiteral("TLE"), y, QString(), QString(), false); }, 4, 0},
        {"frais unpaid", [&](QComboBox* c) { forms::TCFrais::LoadComboBoxByNiveauSansVersement(c, QStringLiteral("TLE"), y, QStringLiteral("F01"), QString()); }, 2, 0},
        {"frais outside a level", [&](QComboBox* c) { forms::TCFrais::LoadComboBoxFraisNotInNiveau(c, QStringLiteral("TLE"), y, true); }, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh combo box for each row, since the appending loaders would otherwise count what
        // earlier rows left behind.
        QComboBox combo;
        c.load(&combo);
        c.load(&combo);
        EXPECT_EQ(combo.count(), c.countAfterTwoLoads);
        EXPECT_EQ(combo.currentIndex(), c.selection);
    }

    QComboBox teachers;
    forms::TCEnseignant::LoadComboBox(&teachers, true);
    // The displayed text ends with a blank that the name of the carried object lacks, so the two
    // cannot be compared as equal texts.
    EXPECT_EQ(teachers.itemText(0), QStringLiteral("Tous les enseignants "));
    EXPECT_EQ(ComboObject<TCEnseignant>(&teachers, 0)->GetNom(), QStringLiteral("Tous les enseignants"));
    QComboBox fees;
    forms::TCFrais::LoadComboBox(&fees, true);
    // The id -1 is what marks the entry for all fees; code that takes the selected id must handle
    // it before using it as a real fee.
    EXPECT_EQ(ComboObject<TCFrais>(&fees, 0)->GetId(), -1);
    EXPECT_EQ(fees.itemText(0), QStringLiteral("Tout"));
}

TEST(SchoolLoaders, RefuseAMissingListFirst)
{
    // The null year would be refused too, so getting the message about the list proves that the
    // list is checked before the year.
    const QString none;
    const QString message = QStringLiteral("Impossible de charger un composant null.");
    // Checked apart from the other loaders because its message has no full stop at the end.
    EXPECT_PARLO_ERROR(forms::TCSection::LoadCombobox(nullptr, none, true),
                       QStringLiteral("Impossible de charger un composant null"));
    const QList<std::function<void()>> loaders{
        [&] { forms::TCLangue::LoadComboboxLangue(nullptr, none); },
        [&] { forms::TCExamen::LoadComboboxExamen(nullptr, none); },
        [&] { forms::TCNiveau::LoadComboboxNiveau(nullptr, none, -1, true); },
        [&] { forms::TCNiveau::LoadComboNiveauBySection(nullptr, none, 0); },
        [&] { forms::TCDepartement::LoadCombobox(nullptr, none, true); },
        [&] { forms::TCSerie::LoadComboboxSerie(nullptr, none, true); },
        [&] { forms::TCSalle::LoadComboboxSalle(nullptr, none, true); },
        [&] { forms::TCClasse::LoadComboboxClasse(nullptr, none, none, true); },
        [&] { forms::TCClasse::LoadComboboxClasseByListeOrdreNiveauIdSection(nullptr, none, QStringLiteral("x"), -1, true); },
    };
    // The traced index is the position in the list above, the only hint to which loader failed.
    for (qsizetype i = 0; i < loaders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_PARLO_ERROR(loaders[i](), message);
    }
    // With a list, the year is refused next and the list is left as it was.
    QComboBox combo;
    // An entry put in beforehand shows whether a refused load has already emptied the list. The
    // year must therefore be checked before anything is cleared, and a year made only of blanks is
    // refused as well.
    combo.addItem(QStringLiteral("kept"));
    EXPECT_PARLO_ERROR(forms::TCClasse::LoadComboboxClasse(&combo, QStringLiteral(" "), none, true),
                       QStringLiteral("Vous devez passer l'annéée scolaire."));
    EXPECT_EQ(items(combo), QStringList{"kept"});
}
