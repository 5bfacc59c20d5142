// Academic results: class sizes, class statistics, ranks and evaluation statistics.

#include "schoolfixture.h"

#include "data/errors.h"
#include "school/UniteResultats.h"
#include "support/testenv.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::test::SchoolYear;

namespace {
const QString k5A = QStringLiteral("5A");
// Two functions are expected to raise this same text: the count by sex for an unusable session
// code, and the class mean for an unknown session type.
const QString kErreurCalcul = QStringLiteral("Erreur lors du calcul du nombre de moyennes.");
} // namespace

TEST(SchoolResults, ClassSizeBySexAndSessionCode)
{
    // In the session code a letter gives the kind, S or T, and a digit the number; AN stands for
    // the year and takes no number. Setting enRegle narrows the count: for 5A in S2 it falls from
    // 4 to 2.
    struct Case {
        const char* classe;
        const char* code;
        bool enRegle;
        int total;
        int garcons;
        int filles;
    };
    const QList<Case> cases{
        {"5A", "S2", false, 4, 2, 2}, // R5's -1 is not an average
        {"5A", "S2", true, 2, 1, 1},
        {"5A", "T1", false, 3, 2, 1},
        {"5A", "AN", false, 3, 2, 1},
        {"5A", "S5", false, 0, 0, 0},
        {"5B", "S1", false, 1, 1, 0}, // the excluded X2 is not counted here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classe) + " " + c.code);
        // Seeded with a value no count can have, so the S5 row, which expects zeros, proves that
        // the function writes both outputs even when nothing matches.
        int garcons = -5;
        int filles = -5;
        EXPECT_EQ(GetEffectifClasseParSexe(QString::fromLatin1(c.classe), QString::fromLatin1(c.code), garcons, c.enRegle, filles),
                  c.total);
        EXPECT_EQ(garcons, c.garcons);
        EXPECT_EQ(filles, c.filles);
    }
    int g = 0;
    int f = 0;
    // One code for each way to be refused: an unknown letter, an empty code, a letter without its
    // number, and the annual code in lower case, which shows that the match is case-sensitive.
    for (const char* bad : {"X1", "", "A", "an"})
        EXPECT_PARLO_ERROR(GetEffectifClasseParSexe(k5A, QString::fromLatin1(bad), g, false, f), kErreurCalcul);
    EXPECT_TRUE(MoyennesNonCalculees(SchoolYear(), k5A, QStringLiteral("T2")));
    EXPECT_FALSE(MoyennesNonCalculees(SchoolYear(), k5A, QStringLiteral("T1")));
    EXPECT_EQ(SessionCode(0, 2), QStringLiteral("S2"));
    EXPECT_EQ(SessionCode(1, 3), QStringLiteral("T3"));
    EXPECT_EQ(SessionCode(2, 0), QStringLiteral("AN"));
    // An unknown type gives an empty string, not an error. QString's == treats null and empty
    // alike, so this doesn't tell which of the two is returned.
    EXPECT_EQ(SessionCode(3, 1), QString());
}

TEST(SchoolResults, SessionStatistics)
{
    test::ScopedDialogs dialogs;
    struct Case {
        const char* what;
        QString classe;
        int type;
        int numero;
        int effectif;
        int nbMoy;
        double mean;
        double min;
        double max;
        double ecartType;
    };
    // Type 0 is a sequence, 1 a term and 2 the year. nbMoy counts averages of at least 10: 9, 12,
    // 15 give 2, while 10, 12, 14 give 3. The deviation divides by the number of averages, not by
    // one less: for 15, 12, 12, 9 the squares add up to 18, and 18 / 4 = 4.5. With no average,
    // effectif is 0 and the other results are -1.
    const QList<Case> cases{
        {"9 12 15", k5A, 1, 1, 3, 2, 12, 9, 15, std::sqrt(6.0)},
        {"10 12 14", k5A, 2, 0, 3, 3, 12, 10, 14, std::sqrt(8.0 / 3.0)},
        {"15 12 12 9 and a -1", k5A, 0, 2, 4, 3, 12, 9, 15, std::sqrt(4.5)},
        {"mean 11.5", k5A, 0, 3, 2, 2, 11.5, 10, 13, 1.5},
        {"an excluded student counts", QStringLiteral("5B"), 0, 1, 2, 1, 11, 8, 14, 3},
        {"nothing computed", k5A, 0, 5, 0, -1, -1, -1, -1, -1},
        {"only an excluded student", QStringLiteral("5B"), 0, 4, 0, -1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double min = 0, max = 0, ecart = 0, mean = 0;
        int nbMoy = 0, effectif = 0;
        // The outputs go min, max, deviation, mean. GetStatBulletinEvaluation takes max, min,
        // mean, deviation instead, and as they are all doubles a swapped pair would still compile.
        GetStatSession(SchoolYear(), c.classe, c.type, c.numero, min, max, ecart, mean, nbMoy, effectif);
        EXPECT_EQ(effectif, c.effectif);
        EXPECT_EQ(nbMoy, c.nbMoy);
        EXPECT_NEAR(mean, c.mean, 1e-9);
        EXPECT_NEAR(min, c.min, 1e-9);
        EXPECT_NEAR(max, c.max, 1e-9);
        EXPECT_NEAR(ecart, c.ecartType, 1e-6);
        // The separate class mean must agree with the statistics in every row, including the -1 of
        // a session without averages.
        EXPECT_NEAR(GetMoyenneDeLaClasse(SchoolYear(), c.classe, c.type, c.numero), c.mean, 1e-9);
    }
    EXPECT_TRUE(dialogs->shown.isEmpty());

    EXPECT_PARLO_ERROR(GetMoyenneDeLaClasse(SchoolYear(), k5A, 3, 1), kErreurCalcul);
    // Sequence 12 is counted by its last digit but averaged by its number: the class mean
    // finds nothing, shows which session and raises the short text.
    double min, max, ecart, mean;
    int nbMoy, effectif;
    EXPECT_PARLO_ERROR(GetStatSession(SchoolYear(), k5A, 0, 12, min, max, ecart, mean, nbMoy, effectif),
                       QStringLiteral("Les moyennes dans la classe 5A ne sont pas calculées"));
    // The list must hold exactly one text, so this also proves that the refused type 3 above
    // opened no dialog.
    EXPECT_EQ(dialogs->texts(), QStringList{"Les moyennes dans la classe 5A ne sont pas calculées pour la session Sequence 12"});
    EXPECT_EQ(dialogs->shown.last().kind, platform::DialogKind::Error);
}

TEST(SchoolResults, RanksShareTies)
{
    test::ScopedDialogs dialogs;
    struct Case {
        const char* matricule;
        double moyenne;
        bool classe;
        int rang;
        int same;
    };
    // Tied students share the better rank and the next rank is skipped: 15, 12, 12, 9 rank 1, 2,
    // 2, 4. same counts the students with that average, the student included, so it is 1 without a
    // tie. R4 gets a rank although not classed.
    const QList<Case> cases{
        {"R1", 15, true, 1, 1}, {"R2", 12, true, 2, 2}, {"R3", 12, true, 2, 2}, {"R4", 9, false, 4, 1},
        {"R5", -1, false, 5, 1}, // not computed: returned as is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matricule);
        double moyenne = 0;
        bool estClasse = false;
        int rang = 0;
        int same = 0;
        GetMoyenneRang(SchoolYear(), 0, 2, QString::fromLatin1(c.matricule), k5A, moyenne, estClasse, rang, same);
        EXPECT_DOUBLE_EQ(moyenne, c.moyenne);
        EXPECT_EQ(estClasse, c.classe);
        EXPECT_EQ(rang, c.rang);
        EXPECT_EQ(same, c.same);
    }
    double moyenne = 0;
    bool estClasse = false;
    int rang = 0, same = 0;
    // R3 is second in sequence 2 but first for the year, so the rank must come from the session
    // asked for.
    GetMoyenneRang(SchoolYear(), 2, 0, QStringLiteral("R3"), k5A, moyenne, estClasse, rang, same);
    EXPECT_EQ(rang, 1);
    EXPECT_TRUE(dialogs->shown.isEmpty());

    const QString text = QStringLiteral("Les moyennes dans la classe 5A ne sont pas calculées pour la session Trimestre 1");
    // Term 1 does hold averages for 5A, yet the call for R4 raises. Here the exception carries the
    // same full text as the dialog, session included, unlike the short one from GetStatSession.
    EXPECT_PARLO_ERROR(GetMoyenneRang(SchoolYear(), 1, 1, QStringLiteral("R4"), k5A, moyenne, estClasse, rang, same), text);
    EXPECT_EQ(dialogs->texts(), QStringList{text});
}

TEST(SchoolResults, EvaluationStatistics)
{
    double max = -9, min = -9, mean = -9, ecart = -9;
    int nbMoy = -9, effectif = -9;
    GetStatBulletinEvaluation(k5A, QStringLiteral("Devoir 1"), QStringLiteral("2"), max, min, mean, ecart, nbMoy, effectif);
    // The -1 of R4 is no mark: left out of every statistic.
    EXPECT_NEAR(mean, 12, 1e-9);
    EXPECT_EQ(effectif, 3);
    EXPECT_EQ(nbMoy, 2);
    EXPECT_DOUBLE_EQ(min, 9);
    EXPECT_DOUBLE_EQ(max, 15);
    EXPECT_NEAR(ecart, std::sqrt((3 * 3 + 0 * 0 + 3 * 3) / 3.0), 1e-6);

    // An evaluation without marks gives zeros, not the -1 of an empty session. The variables still
    // hold the non-zero results of the first call, so the zeros prove that each output is written
    // again.
    GetStatBulletinEvaluation(k5A, QStringLiteral("Devoir 9"), QStringLiteral("2"), max, min, mean, ecart, nbMoy, effectif);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(max, 0);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(ecart, 0);
    EXPECT_EQ(nbMoy, 0);
    EXPECT_EQ(effectif, 0);
}
