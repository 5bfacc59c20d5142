// The phrases the program writes into a message itself (rank, long date, period name) in
// the campaign's language; the French ones stay as they were.

#include "data/errors.h"
#include "data/formats.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "school/schoolquery.h"
#include "sms/GenerationSMS.h"
#include "sms/UnitSMSUtil.h"
#include "whatsapp/WhatsAppOccasion.h"
#include "whatsapp/WhatsAppStatusQuery.h"

#include <QScopeGuard>
#include <functional>

#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::Language;

// Pins the exact wording of ranks, dates, period names, numbers and language codes in French and
// English, by running each helper over literal inputs and comparing with literal texts. A table
// row holds one input with both expected forms. The tests down to the language codes pass the
// language as an argument and install none. The last test installs each language in turn, to
// separate texts that follow the installed language from those that obey their argument, and ends
// by putting French back.
TEST(Phrases, RankInFrenchAndInEnglish)
{
    // The expected texts hold accented letters as UTF-8 bytes, so each comparison decodes them
    // with fromUtf8.
    struct Rank {
        int rang;
        double moyenne;
        bool exAequo;
        const char* french;
        const char* english;
    };
    // English suffixes depend on the last two digits: 11, 12, 13, 111 and 112 take "th", while 21,
    // 22, 23 and 101 follow their last digit. In French only 1 takes "er", so 21 gives "21ème".
    // The row with average 0 is also a tie, yet expects no tie mark.
    const Rank ranks[] = {
        {1, 15, false, "1er", "1st"},        {2, 14, false, "2ème", "2nd"},     {3, 13, false, "3ème", "3rd"},
        {4, 12, false, "4ème", "4th"},       {11, 11, false, "11ème", "11th"},  {12, 11, false, "12ème", "12th"},
        {13, 10, false, "13ème", "13th"},    {21, 10, false, "21ème", "21st"},  {22, 9, false, "22ème", "22nd"},
        {23, 9, false, "23ème", "23rd"},     {101, 8, false, "101ème", "101st"}, {111, 8, false, "111ème", "111th"},
        {112, 8, false, "112ème", "112th"},  {1, 15, true, "1er ex", "1st (tie)"}, {2, 14, true, "2ème ex", "2nd (tie)"},
        {13, 10, true, "13ème ex", "13th (tie)"}, {21, 10, true, "21ème ex", "21st (tie)"},
        // An average of 0: the bare rank; a negative one: not classed.
        {5, 0, true, "5", "5"},              {6, -1, false, "NC", "NC"},
    };
    for (const Rank& r : ranks) {
        EXPECT_EQ(TSMSUtil::RankText(r.rang, r.moyenne, r.exAequo, Language::French), QString::fromUtf8(r.french))
            << r.rang;
        // Without a language argument the result must be the French text, so callers that omit it
        // get French wording.
        EXPECT_EQ(TSMSUtil::RankText(r.rang, r.moyenne, r.exAequo), QString::fromUtf8(r.french)) << r.rang;
        EXPECT_EQ(TSMSUtil::RankText(r.rang, r.moyenne, r.exAequo, Language::English), QString::fromUtf8(r.english))
            << r.rang;
    }
}

TEST(Phrases, LongDateAndPeriodNames)
{
    struct Date {
        QDate date;
        const char* french;
        const char* english;
    };
    // The day number has no leading zero in either language, and French alone puts "le," after the
    // day name. August and December also cover accented month names.
    for (const Date& d : {Date{QDate(2027, 1, 4), "Lundi le, 4 Janvier 2027", "Monday 4 January 2027"},
                          Date{QDate(2026, 8, 30), "Dimanche le, 30 Août 2026", "Sunday 30 August 2026"},
                          Date{QDate(2025, 12, 31), "Mercredi le, 31 Décembre 2025", "Wednesday 31 December 2025"}}) {
        EXPECT_EQ(LongDate(d.date, Language::French), QString::fromUtf8(d.french));
        // FrenchLongDate must keep giving the same text as LongDate called with French.
        EXPECT_EQ(FrenchLongDate(d.date), QString::fromUtf8(d.french));
        EXPECT_EQ(LongDate(d.date, Language::English), QString::fromUtf8(d.english));
    }

    struct Period {
        int kind;
        const char* french;
        const char* english;
    };
    // Kind 3 stands for a value outside the named ones: it gives an empty text in both languages,
    // not an error.
    for (const Period& p : {Period{0, "Sequence", "Sequence"}, Period{1, "Trimestre", "Term"},
                            Period{2, "Annuel", "Annual"}, Period{3, "", ""}}) {
        EXPECT_EQ(PeriodName(p.kind, Language::French), QString::fromUtf8(p.french)) << p.kind;
        EXPECT_EQ(PeriodName(p.kind, Language::English), QString::fromUtf8(p.english)) << p.kind;
    }
}

TEST(Phrases, NumbersInFrenchAndInEnglish)
{
    struct Number {
        double value;
        const char* moyenne;
        const char* moyenneEn;
        const char* montant;
        const char* montantEn;
    };
    // An average has two decimals, at least two digits before the separator and no thousands
    // grouping: 9.5 gives "09,50" and 150000 gives "150000,00". An amount is rounded to a whole
    // number and grouped by thousands: 1234567.5 gives "1 234 568" or "1,234,568". Below zero they
    // differ: -1 is "NC" as an average but stays "-1" as an amount.
    for (const Number& n : {Number{9.5, "09,50", "09.50", "10", "10"},
                            Number{12.345, "12,35", "12.35", "12", "12"},
                            Number{150000, "150000,00", "150000.00", "150 000", "150,000"},
                            Number{1234567.5, "1234567,50", "1234567.50", "1 234 568", "1,234,568"},
                            Number{-1, "NC", "NC", "-1", "-1"}}) {
        EXPECT_EQ(TSMSUtil::FormatMoyenne(n.value, Language::French), QString::fromUtf8(n.moyenne)) << n.value;
        EXPECT_EQ(TSMSUtil::FormatMoyenne(n.value, Language::English), QString::fromUtf8(n.moyenneEn)) << n.value;
        EXPECT_EQ(TSMSUtil::FormatMontant(n.value, Language::French), QString::fromUtf8(n.montant)) << n.value;
        EXPECT_EQ(TSMSUtil::FormatMontant(n.value, Language::English), QString::fromUtf8(n.montantEn)) << n.value;
    }
    EXPECT_EQ(TSMSUtil::FormatNombre(12.345, Language::English), QStringLiteral("12.35"));
    EXPECT_EQ(TSMSUtil::FormatNombre(12.345, Language::French), QStringLiteral("12,35"));
}

TEST(Phrases, LanguageCodes)
{
    EXPECT_EQ(platform::LanguageCode(Language::French), QStringLiteral("fr"));
    EXPECT_EQ(platform::LanguageCode(Language::English), QStringLiteral("en"));
    // Surrounding blanks and letter case are ignored when a code is read.
    EXPECT_EQ(platform::LanguageFromCode(u" EN "), Language::English);
    EXPECT_EQ(platform::LanguageFromCode(u"fr"), Language::French);
    // An unknown or empty code gives no language instead of falling back to French, so the caller
    // has to handle the missing value.
    EXPECT_EQ(platform::LanguageFromCode(u"de"), std::nullopt);
    EXPECT_EQ(platform::LanguageFromCode(u""), std::nullopt);
}

// The program's own texts follow the language installed for the user; the phrases of a
// parent's message follow the campaign's language only, whatever the user's.
TEST(Phrases, TheUsersLanguageChangesTheProgramsTextsNotTheMessages)
{
    // The text is a function, not a stored string, because it must be produced after the loop has
    // installed the language; a string built with the table would keep its first wording.
    struct Text {
        std::function<QString()> text;
        const char* french;
        const char* english;
    };
    // Rows for the program's own texts have two different expectations. Rows for message phrases
    // repeat the same text in both columns, which shows that installing another language leaves
    // them alone.
    const Text texts[] = {
        {[] { return DatabaseErrorSentence(QStringLiteral("1062")); },
         "Cet enregistrement existe déjà dans la base de données ; rien n'a été modifié.",
         "This record already exists in the database; nothing was changed."},
        {[] { return TSMSUtil::SmsCounterText(QStringLiteral("Bonjour")); }, "7 Caractère(s)/160, soit 1 SMS",
         "7 character(s)/160, that is 1 SMS"},
        {[] { return QString(generation::kConfirmation); }, "Confirmez-vous cette opérations?",
         "Do you confirm this operation?"},
        {[] { return WhatsAppStatusLabel(QStringLiteral("W")); }, "En attente", "Waiting"},
        {[] { return QString(school::msg::AnneePasser); }, "Vous devez passer l'annéée scolaire.",
         "You must give the school year."},
        {[] {
             // The error is raised and read inside the function, so its message is built under the
             // language of the current pass. If nothing were thrown, the empty result would match
             // neither column and the row would fail.
             try {
                 fmt::StrToInt(QStringLiteral("x"));
             } catch (const ParloError& e) {
                 return e.message();
             }
             return QString();
         },
         "'x' n'est pas une valeur entière correcte", "'x' is not a valid whole number"},
        // The phrases of a message: the campaign's language, not the user's.
        {[] { return TSMSUtil::RankText(2, 14, true, Language::French); }, "2ème ex", "2ème ex"},
        {[] { return TSMSUtil::RankText(2, 14, true, Language::English); }, "2nd (tie)", "2nd (tie)"},
        {[] { return LongDate(QDate(2027, 1, 4), Language::French); }, "Lundi le, 4 Janvier 2027",
         "Lundi le, 4 Janvier 2027"},
        {[] { return whatsapp::PeriodLabel(1, 1, QStringLiteral("2026/2027"), Language::French); }, "Trimestre 1",
         "Trimestre 1"},
        {[] { return whatsapp::PeriodLabel(1, 1, QStringLiteral("2026/2027"), Language::English); }, "Term 1",
         "Term 1"},
    };
    // A guard, because a failed ASSERT_TRUE leaves the test at once; without it, English could
    // stay installed for the tests that follow.
    const auto restore = qScopeGuard([] { platform::InstallLanguage(Language::French); });
    // French comes second, so the pass also proves that the texts return to French after English
    // was installed.
    for (const Language language : {Language::English, Language::French}) {
        // The install call runs on both passes, but a false result is accepted for French only.
        // For English it stops the test, since the comparisons below would be made under the wrong
        // language.
        ASSERT_TRUE(platform::InstallLanguage(language) || language == Language::French);
        for (const Text& t : texts)
            EXPECT_EQ(t.text(), QString::fromUtf8(language == Language::English ? t.english : t.french));
    }
}
