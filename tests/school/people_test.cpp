// People: students, staff members and their functions; a student's balance.

#include "schoolfixture.h"

#include "data/errors.h"
#include "school/UniteCEleve.h"
#include "school/UniteCEnseignant.h"
#include "school/UniteCFonctionPersonnel.h"

#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::SchoolYear;

TEST(SchoolPeople, StudentListsKeepEnrolledStudentsOnly)
{
    const QString y = SchoolYear();
    // The flag narrows the list: with true, E02 drops out and the other two stay in order.
    EXPECT_EQ(TCEleve::getListMatriculeByCodeClasse(QStringLiteral("6A"), false, y),
              (QStringList{"E01", "E02", "E03"}));
    EXPECT_EQ(TCEleve::getListMatriculeByCodeClasse(QStringLiteral("6A"), true, y), (QStringList{"E01", "E03"}));
    // The quote in the class code and the single backslash in the matricule (doubled only by C++
    // escaping) must go through the query unchanged.
    EXPECT_EQ(TCEleve::getListMatriculeByCodeClasse(QStringLiteral("6'A"), false, y), QStringList{"MAT\\9"});
    // A class for which no student qualifies gives no list at all, not an empty one, so callers
    // must test the result before going through it.
    EXPECT_FALSE(TCEleve::getListMatriculeByCodeClasse(QStringLiteral("F1A"), false, y).has_value());
    // The year is empty here as well; the message about the class shows that the class code is
    // checked first.
    EXPECT_PARLO_ERROR(TCEleve::getListMatriculeByCodeClasse(QStringLiteral(" "), false, QString()),
                       QStringLiteral("Vous devez passer le code de la classe."));
    EXPECT_PARLO_ERROR(TCEleve::getListMatriculeByCodeClasse(QStringLiteral("6A"), false, QStringLiteral(" ")),
                       QStringLiteral("Vous devez passer l'annéée scolaire."));

    EXPECT_EQ(TCEleve::CountByClasse(y, QStringLiteral("6A")), 3);
    EXPECT_EQ(TCEleve::CountByClasse(y, QStringLiteral("6'A")), 1);
    // Counting differs from listing: a class that matches nothing gives 0, with no missing value
    // to test for.
    EXPECT_EQ(TCEleve::CountByClasse(y, QStringLiteral("NOPE")), 0);
}

TEST(SchoolPeople, StudentByMatricule)
{
    auto e01 = TCEleve::findByMatricule(QStringLiteral("E01"));
    // Stops the test here if the student is not found, since every line below dereferences the
    // result.
    ASSERT_TRUE(e01);
    EXPECT_EQ(e01->GetMatricule(), QStringLiteral("E01"));
    EXPECT_EQ(e01->GetNom(), QStringLiteral("ABENA"));
    EXPECT_EQ(e01->GetPrenom(), QStringLiteral("Marie"));
    EXPECT_EQ(e01->GetTelephone(), QStringLiteral("677000001"));
    EXPECT_EQ(e01->GetIdUnique(), QStringLiteral("NAT01"));
    EXPECT_EQ(e01->GetPere(), QStringLiteral("Père Abena"));
    EXPECT_EQ(e01->GetEnRegle(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(e01->GetMontantVerse(), 25000.5);
    EXPECT_EQ(e01->GetClasse(), QStringLiteral("6A"));
    EXPECT_EQ(e01->GetSexe(), QStringLiteral("F"));
    EXPECT_EQ(e01->GetLieuNaissance(), QStringLiteral("Yaoundé"));
    EXPECT_EQ(e01->GetDateNaissance(), QDate(2012, 3, 4));
    // A student without a picture in the database has no photo object at all, unlike one built in
    // memory with an empty image, as the picture test shows.
    EXPECT_FALSE(e01->GetPhoto());
    EXPECT_FALSE(e01->GetOrientationSerie());

    // NULL in the database comes back as an empty text, so the two cannot be told apart from the
    // object.
    EXPECT_EQ(TCEleve::findByMatricule(QStringLiteral("E03"))->GetPrenom(), QString()); // NULL first names
    EXPECT_TRUE(TCEleve::findByMatricule(QStringLiteral("E04")));                      // excluded, still found
    // The literal stands for MAT\9 with one backslash. The two searches after it make sure that
    // the backslash is neither dropped (MAT9) nor doubled on the way to the server.
    EXPECT_EQ(TCEleve::findByMatricule(QStringLiteral("MAT\\9"))->GetClasse(), QStringLiteral("6'A"));
    EXPECT_FALSE(TCEleve::findByMatricule(QStringLiteral("MAT9")));
    EXPECT_FALSE(TCEleve::findByMatricule(QStringLiteral("MAT\\\\9")));
}

TEST(SchoolPeople, StudentPicture)
{
    const TCPersonne personne(QStringLiteral("E09"), QStringLiteral("NOM"), QString(), QString(), QString(), QString());
    // The constructor keeps even a null image, so GetPhoto() is set and the image inside it must
    // be asked whether it is null. SetPhoto, further down, treats a null image as a removal and
    // leaves no photo. Code that wants to know whether there is a picture has to handle both
    // states.
    TCEleve eleve(personne, QString(), QString(), QString(), QString(), QString(), QStringLiteral("M"), QDate(), QImage());
    ASSERT_TRUE(eleve.GetPhoto()); // constructed without picture: an empty one
    EXPECT_TRUE(eleve.GetPhoto()->isNull());
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    eleve.SetPhoto(picture);
    // Repainting the caller's image after handing it over must leave the student's picture red.
    picture.fill(Qt::blue); // the student keeps its own copy
    EXPECT_EQ(eleve.GetPhoto()->pixelColor(0, 0), QColor(Qt::red));
    eleve.SetPhoto(QImage());
    EXPECT_FALSE(eleve.GetPhoto());
}

TEST(SchoolPeople, GoodStandingComparesExactAmounts)
{
    const QString y = SchoolYear();
    struct Case {
        const char* matricule;
        // The amount before reduction, as the exact comparison subtracts both the payments and the
        // reduction from it.
        double owed;
        double paid;
        double reduction;
        bool enRegle;
    };
    // A student is in good standing only when owed - paid - reduction is exactly zero. G01 gives
    // 100 000 - 95 000 - 10 000 = -5 000, so paying too much fails just as owing does. An unknown
    // student has three zeros and therefore passes, so a true result does not prove that the
    // student exists.
    const QList<Case> cases{
        {"G01", 100000, 95000, 10000, false}, // overpaid by 5 000
        {"G02", 100000, 90000, 10000, true},
        {"G03", 1000.30, 1000.20, 0.10, true}, // zero only in decimal arithmetic
        {"NOBODY", 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        const QString mat = QString::fromLatin1(c.matricule);
        SCOPED_TRACE(c.matricule);
        EXPECT_DOUBLE_EQ(TCEleve::GetMontantAVerser(mat, y), c.owed);
        EXPECT_DOUBLE_EQ(TCEleve::GetMontantTotalVerse(mat, y), c.paid);
        EXPECT_DOUBLE_EQ(TCEleve::GetMontantTotalReduction(mat, y), c.reduction);
        EXPECT_EQ(TCEleve::IsEnRegle(mat, y), c.enRegle);
    }
    // A payment on a receipt that is not valid does not count (R-2 of F01).
    EXPECT_DOUBLE_EQ(TCEleve::GetMontantTotalVerse(QStringLiteral("F01"), y), 53000);
}

TEST(SchoolPeople, StaffMembersAndFunctions)
{
    auto p01 = TCEnseignant::findByMatricule(QStringLiteral("P01"));
    ASSERT_TRUE(p01);
    EXPECT_EQ(p01->GetNom(), QStringLiteral("MBALLA"));
    EXPECT_EQ(p01->GetSpecialite(), QStringLiteral("Mathématiques"));
    EXPECT_EQ(p01->GetCivilite(), QStringLiteral("M."));
    // All three parts are dereferenced below, and a department may be missing, as P02 shows.
    ASSERT_TRUE(p01->GetGrade() && p01->GetFonction() && p01->GetDepartement());
    EXPECT_EQ(p01->GetGrade()->GetVolumeHoraireHebdomadaire(), 21);
    EXPECT_EQ(p01->GetFonction()->GetCode(), QStringLiteral("ENS"));
    EXPECT_EQ(p01->GetDepartement()->GetNom(), QStringLiteral("Sciences"));
    const TCEnseignant copy(*p01);
    // Copying a staff member creates a separate grade object, so the copy does not share it with
    // the original.
    EXPECT_NE(copy.GetGrade(), p01->GetGrade());
    EXPECT_EQ(copy.GetDepartement()->GetNum(), 1);

    auto p02 = TCEnseignant::findByMatricule(QStringLiteral("P02"));
    ASSERT_TRUE(p02);
    // The department is optional, whereas the grade is not: P02 is found without a department, but
    // P03, which lacks a grade row, is not found at all.
    EXPECT_FALSE(p02->GetDepartement());
    EXPECT_FALSE(TCEnseignant::findByMatricule(QStringLiteral("P03"))); // no grade row
    EXPECT_FALSE(TCEnseignant::findByMatricule(QStringLiteral("E01")));

    const auto teachers = TCEnseignant::LoadComboBoxItems(true);
    QStringList texts;
    for (const auto& item : teachers)
        texts.append(item.Text);
    EXPECT_EQ(texts, (QStringList{"Tous les enseignants ", "MBALLA Pierre", "NANA Alice", "OWONA Rose"}));
    // Objects from the list are lighter than those found by matricule: MBALLA, at position 1 after
    // the entry for all, has no grade here although P01 has one above. Code that needs the grade
    // must look the person up again.
    EXPECT_FALSE(teachers[1].Object->GetGrade());

    EXPECT_EQ(TCFonctionPersonnel::FindById(2)->GetNom(), QStringLiteral("Censeur"));
    EXPECT_EQ(TCFonctionPersonnel::FindByCode(QStringLiteral("ECO"))->GetDescription(), QString());
    // A name shared by two functions gives no result rather than the first match, so a missing
    // result does not mean that the name is unused.
    EXPECT_FALSE(TCFonctionPersonnel::FindByNom(QStringLiteral("Econome"))); // two rows
    EXPECT_FALSE(TCFonctionPersonnel::FindById(9));
    struct Case {
        bool withAll;
        bool withEmpty;
        QStringList texts;
    };
    // At most one extra entry is added. When both flags are set, "Tout" wins and the blank entry
    // is left out.
    const QList<Case> cases{
        {true, true, {"Tout", "Censeur", "Econome", "Econome", "Enseignant"}},
        {false, true, {"", "Censeur", "Econome", "Econome", "Enseignant"}},
        {false, false, {"Censeur", "Econome", "Econome", "Enseignant"}},
    };
    for (const Case& c : cases) {
        const auto items = TCFonctionPersonnel::LoadComboboxFonctionPersonnelItems(c.withAll, c.withEmpty);
        QStringList shown;
        for (const auto& item : items)
            shown.append(item.Text);
        EXPECT_EQ(shown, c.texts);
        // Without either flag, position 0 is a real function, so the id -1 is expected only when
        // an extra entry was asked for.
        if (c.withAll || c.withEmpty) {
            EXPECT_EQ(items[0].Object->GetId(), -1);
        }
    }
    // Same name: ordered by code.
    EXPECT_EQ(TCFonctionPersonnel::LoadComboboxFonctionPersonnelItems(false, false)[2].Object->GetCode(),
              QStringLiteral("ECO2"));
}
