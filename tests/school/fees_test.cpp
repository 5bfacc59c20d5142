// Fees and payments: fee lists, the three totals of a student's fees, receipts.

#include "schoolfixture.h"

#include "data/errors.h"
#include "school/UniteCFrais.h"
#include "school/UniteCRecu.h"
#include "school/decimal.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::SchoolYear;

namespace {

// Keeps the order of the items, so comparisons made through this overload check the order of a
// list as well as its contents. The object of each item is read without a test for null, so it
// suits only loaders whose every item carries one, the leading "all" or blank entry included.
QList<int> ids(const ComboItems<TCFrais>& items)
{
    QList<int> list;
    for (const auto& item : items)
        list.append(item.Object->GetId());
    return list;
}

// Sorts the ids, so comparisons made through this overload say nothing about the order of the
// fees. A missing list and an empty one both come out as an empty result; where the difference
// matters, the tests ask has_value() instead.
QList<int> ids(const std::optional<TCFraisList>& list)
{
    QList<int> result;
    if (list)
        for (const auto& frais : *list)
            result.append(frais->GetId());
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

TEST(SchoolDecimal, ParsesTheServersDecimalText)
{
    // Shown text drops trailing zeros, gains a zero before a bare point and loses surrounding
    // blanks. At most six decimals survive, rounded: 12.3456789 has 9 as its seventh decimal, so
    // the sixth goes from 8 to 9.
    const QList<std::pair<QString, QString>> cases{
        {"100000.00", "100000"}, {"-1234.50", "-1234.5"}, {".5", "0.5"}, {"0", "0"},
        {"12.3456789", "12.345679"}, {" 7 ", "7"}, {"-0.10", "-0.1"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(Decimal::parse(text).toString(), shown) << text.toStdString();
    // Empty text, a decimal comma, an exponent, a doubled sign and a second point must throw
    // rather than be read in part.
    for (const QString& bad : {QStringLiteral(""), QStringLiteral("1,5"), QStringLiteral("1e3"), QStringLiteral("--1"),
                               QStringLiteral("1.2.3")})
        EXPECT_THROW(Decimal::parse(bad), ParloError) << bad.toStdString();
    // None of these three amounts has an exact binary form, so only decimal arithmetic guarantees
    // a difference of exactly zero.
    EXPECT_TRUE((Decimal::parse("1000.30") - Decimal::parse("0.10") - Decimal::parse("1000.20")).isZero());
    EXPECT_DOUBLE_EQ(Decimal::parse("100000.10").toDouble(), 100000.10);
    // A null QVariant, as a NULL column gives, counts as zero and does not throw as empty text
    // does.
    EXPECT_TRUE(Decimal::fromSql(QVariant()).isZero());
}

TEST(SchoolFees, StudentTotals)
{
    struct Case {
        const char* matricule;
        // Fee ids separated by commas; an empty text means no restriction, so every fee of the
        // student counts.
        const char* listeIdFrais;
        // The full amount before any reduction, which is why what remains due needs both other
        // totals subtracted.
        double aVerser;
        double reduction;
        double dejaVerse;
    };
    // For fee 1 the reduction is 100 000 - (48 000 + 32 000) = 20 000 and the payments are 48 000
    // + 2 000 = 50 000. Fee 5 adds 10 000, 0 and 3 000, which gives the 110 000, 20 000 and 53 000
    // of the rows that cover both fees. A fee the student does not owe and an unknown student give
    // zeros, not an error.
    const QList<Case> cases{
        // Fee 1: 100 000 in instalments of 60 000 and 40 000, owed 48 000 and 32 000, paid
        // 48 000 and 2 000; the 30 000 of a receipt that is not valid do not count.
        {"F01", "1", 100000, 20000, 50000},
        {"F01", "5", 10000, 0, 3000},
        {"F01", "", 110000, 20000, 53000},
        {"F01", "1, 5", 110000, 20000, 53000},
        {"F01", "8", 0, 0, 0},
        {"NOBODY", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.matricule) + " [" + c.listeIdFrais + "]");
        const QString mat = QString::fromLatin1(c.matricule);
        const QString liste = QString::fromLatin1(c.listeIdFrais);
        EXPECT_DOUBLE_EQ(GetTotalAVerser(mat, liste), c.aVerser);
        EXPECT_DOUBLE_EQ(GetTotalReduction(mat, liste), c.reduction);
        EXPECT_DOUBLE_EQ(GetTotalDejaVerse(mat, liste), c.dejaVerse);
    }
    const QString f01 = QStringLiteral("F01");
    // 100 000 - 20 000 - 50 000 = 30 000, computed on the Decimal variants so that no rounding
    // through double comes in between.
    const Decimal reste = GetTotalAVerserDecimal(f01, QStringLiteral("1")) - GetTotalReductionDecimal(f01, QStringLiteral("1"))
        - GetTotalDejaVerseDecimal(f01, QStringLiteral("1"));
    EXPECT_EQ(reste.toString(), QStringLiteral("30000"));

    // A list that is not made of ids never reaches the server, and the error is wrapped.
    EXPECT_PARLO_ERROR(GetTotalAVerser(f01, QStringLiteral("1) OR (1=1")),
                       QStringLiteral("Une erreur est survenue :\r\nListe d'identifiants invalide : 1) OR (1=1"));
}

TEST(SchoolFees, FeeListsForLevelsStudentsAndUsers)
{
    const QString y = SchoolYear();
    const QString tle = QStringLiteral("TLE");
    // The expected order is not that of the ids. It also fixes the positions used below: index 0
    // is the entry for all fees and index 3 is fee 1.
    EXPECT_EQ(ids(TCFrais::LoadComboBoxItems(true)), (QList<int>{-1, 5, 8, 1, 7}));
    const auto all = TCFrais::LoadComboBoxItems(true);
    EXPECT_EQ(all[0].Text, QStringLiteral("Tout"));
    EXPECT_EQ(all[0].Object->GetPriorite(), -1);
    EXPECT_EQ(all[0].Object->GetMontant(), 0);
    EXPECT_DOUBLE_EQ(all[3].Object->GetMontant(), 100000);

    struct Case {
        const char* what;
        QString matricule;
        QString user;
        QList<int> fees;
    };
    // Null texts switch a filter off, and filters that are given combine. The level alone has fees
    // 5 and 1; caissier is granted 1 and 8, so only 1 is left, since 8 is not a fee of this level.
    // A user without any grant gets nothing while other users have some.
    const QList<Case> byNiveau{
        {"level", {}, {}, {5, 1}},
        {"granted to the user", {}, QStringLiteral("caissier"), {1}},
        {"instalments of the student", QStringLiteral("F02"), {}, {5}},
        {"student and user", QStringLiteral("F01"), QStringLiteral("caissier"), {1}},
        {"user without grant", {}, QStringLiteral("autre"), {}},
    };
    for (const Case& c : byNiveau) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids(TCFrais::LoadComboBoxByNiveauItems(tle, y, c.matricule, c.user, false)), c.fees);
    }
    EXPECT_EQ(ids(TCFrais::LoadComboBoxByNiveauItems(tle, y, {}, {}, true)), (QList<int>{-1, 5, 1}));
    // Fee 1 is covered by a valid receipt of F01; the receipt covering fee 5 is not valid.
    EXPECT_EQ(ids(TCFrais::LoadComboBoxByNiveauSansVersementItems(tle, y, QStringLiteral("F01"), {})), QList<int>{5});
    // Without a student the result is empty; it does not fall back to all the fees of the level.
    EXPECT_EQ(ids(TCFrais::LoadComboBoxByNiveauSansVersementItems(tle, y, QString(), {})), QList<int>{});

    const auto notInLevel = TCFrais::LoadComboBoxFraisNotInNiveauItems(tle, y, true);
    EXPECT_EQ(ids(notInLevel), (QList<int>{-1, 8, 7})); // fee 7 is applied, not in force
    // The extra first entry has an empty text here, where the list of all fees shows "Tout"; both
    // carry the id -1.
    EXPECT_EQ(notInLevel[0].Text, QString());

    EXPECT_TRUE(TCFrais::PaymentAlreadyRegistered(1, y));
    EXPECT_FALSE(TCFrais::PaymentAlreadyRegistered(5, y));

    EXPECT_EQ(ids(TCFrais::FindAll(y)), (QList<int>{1, 5, 7, 8}));
    // has_value() is needed because ids() would give the same empty result for a missing list and
    // for one without fees.
    EXPECT_FALSE(TCFrais::FindAll(QStringLiteral("no/such")).has_value());
    EXPECT_EQ(ids(TCFrais::GetFraisToPay(QStringLiteral("caissier"), QStringLiteral("F01"))), QList<int>{1});
    EXPECT_EQ(ids(TCFrais::GetFraisToPay(QStringLiteral("autre"), QStringLiteral("F01"))), QList<int>{});

    EXPECT_EQ(ids(TCFrais::FindFraisUtilisateur(QStringLiteral("caissier"), y)), (QList<int>{1, 8}));
    EXPECT_EQ(ids(TCFrais::FindFraisUtilisateur(QStringLiteral("autre"), y)), QList<int>{});
    EXPECT_FALSE(TCFrais::FindFraisUtilisateur(QStringLiteral("caissier"), QStringLiteral("no/such")).has_value());
    // With no grant left for anyone, the next two checks go opposite ways: FindFraisUtilisateur
    // treats an empty table as no restriction and returns all four fees, while the level loader
    // still demands a grant and returns none.
    test::RunInSchoolYear(QStringLiteral("DELETE FROM auth_frais;"));
    EXPECT_EQ(ids(TCFrais::FindFraisUtilisateur(QStringLiteral("autre"), y)), (QList<int>{1, 5, 7, 8}));
    EXPECT_EQ(ids(TCFrais::LoadComboBoxByNiveauItems(tle, y, {}, QStringLiteral("caissier"), false)), QList<int>{});
    // Puts back the two grants, fees 1 and 8 for caissier, which the expectations on this user
    // depend on.
    test::RunInSchoolYear(QStringLiteral("INSERT INTO auth_frais (id, id_frais, login_utilisateur) VALUES "
                                         "(1, 1, 'caissier'), (2, 8, 'caissier');"));
}

// A level row in force without a fee (id_frais NULL), reached by a valid receipt, must
// not empty the lists that leave out the fees of the level or the fees already paid.
TEST(SchoolFees, FeeListsIgnoreALevelRowWithoutFee)
{
    const QString y = SchoolYear();
    const QString tle = QStringLiteral("TLE");
    // In SQL, x NOT IN (a list holding NULL) is not true for any x, so one such row would be
    // enough to empty both lists. The level row goes in first because the receipt row refers to
    // its id, 90.
    test::RunInSchoolYear(QStringLiteral("INSERT INTO frais_niveau (id, id_frais, code_niveau, etat, optionnel) "
                                         "VALUES (90, NULL, 'TLE', 'V', '0');"
                                         "INSERT INTO recu_frais (id, numero_recu, id_frais_niveau) VALUES (90, 'R-1', 90);"));
    // The same fees as without the extra row: 8 and 7 outside the level, and 5 still unpaid below.
    EXPECT_EQ(ids(TCFrais::LoadComboBoxFraisNotInNiveauItems(tle, y, false)), (QList<int>{8, 7}));
    EXPECT_EQ(ids(TCFrais::LoadComboBoxByNiveauSansVersementItems(tle, y, QStringLiteral("F01"), {})), QList<int>{5});
    // Removed in the reverse order of insertion, so that the receipt row does not outlive the
    // level row it points to.
    test::RunInSchoolYear(QStringLiteral("DELETE FROM recu_frais WHERE id = 90; DELETE FROM frais_niveau WHERE id = 90;"));
}

TEST(SchoolFees, FeeListHelpers)
{
    const TCFraisList list{std::make_shared<TCFrais>(3, "A", 1, 1), std::make_shared<TCFrais>(7, "B", 1, 1),
                           std::make_shared<TCFrais>(12, "C", 1, 1)};
    // The result has the form that the three totals accept as their list of ids, such as "1, 5".
    EXPECT_EQ(TCFrais::ListeFraisToListeStringId(list), QStringLiteral("3, 7, 12"));
    EXPECT_EQ(TCFrais::ListeFraisToListeStringId({list[1]}), QStringLiteral("7"));
    // An empty list gives an empty text, which the totals read as all fees and not as none.
    EXPECT_EQ(TCFrais::ListeFraisToListeStringId({}), QString());
    EXPECT_EQ(TCFrais::ListeFraisToListeIntegerId(list), (QList<int>{3, 7, 12}));
    // Only the id decides: fee 7 is found although its name and amounts differ, and fee 8 is not,
    // although it shares the name and amounts of fee 7.
    EXPECT_TRUE(TCFrais::IsInList(list, TCFrais(7, "autre libellé", 0, 0)));
    EXPECT_FALSE(TCFrais::IsInList(list, TCFrais(8, "B", 1, 1)));
    EXPECT_TRUE(list[0]->Equals(list[0].get()));
    EXPECT_FALSE(list[0]->Equals(list[1].get()));
    // Equals takes a pointer and answers false for null, so callers need not test it first.
    EXPECT_FALSE(list[0]->Equals(nullptr));
}

TEST(SchoolFees, ReceiptLoadsItsStudent)
{
    // The receipt is given only the matricule; building it looks the student up in the database,
    // so the year database must be ready beforehand.
    const TCRecu recu(QStringLiteral("R-1"), 90000, 53000, 0, 37000, QStringLiteral("caissier"), QStringLiteral("F01"),
                      QDate(2024, 10, 1), QTime(10, 30), QStringLiteral("V"), QString(), 20000);
    ASSERT_TRUE(recu.GetEleve());
    EXPECT_EQ(recu.GetEleve()->GetNom(), QStringLiteral("FRAIS"));
    EXPECT_EQ(recu.GetSolde(), 37000);
    EXPECT_EQ(recu.GetHeure_Versement(), QTime(10, 30));
    const TCRecu orphan(QStringLiteral("R-9"), 0, 0, 0, 0, QString(), QStringLiteral("NOBODY"), QDate(), QTime(),
                        QStringLiteral("V"), QString(), 0);
    // An unknown matricule does not stop the receipt from being built. It just has no student, so
    // GetEleve() must be tested before use.
    EXPECT_FALSE(orphan.GetEleve());
}
