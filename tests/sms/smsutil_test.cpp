// Message texts, masks, phone numbers, the SMS unit counter and the placeholder formats.

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "sms/UnitSMSUtil.h"
#include "support/installation.h"
#include "support/scopedtimezone.h"
#include "support/testenv.h"

#include <QDate>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace parlo;

// The gateway's state dates are UTC; they become the wall-clock time of the computer's
// zone: 60 minutes ahead at UTC+1 as before, and right in the other zones too.
TEST(TSMSUtil, GatewayDatesBecomeLocalTime)
{
    struct Case {
        const char* zone;
        const char* gateway;
        QDate date;
        QTime time;
    };
    const Case cases[] = {
        {"Africa/Douala", "2024-01-31T08:05:09.123", QDate(2024, 1, 31), QTime(9, 5, 9, 123)},
        {"Africa/Douala", "2024-01-31T23:30:00.000", QDate(2024, 2, 1), QTime(0, 30, 0)},
        {"Europe/Paris", "2024-07-15T08:05:09.123", QDate(2024, 7, 15), QTime(10, 5, 9, 123)},
        {"Europe/Paris", "2024-01-15T08:05:09.123", QDate(2024, 1, 15), QTime(9, 5, 9, 123)},
        {"America/New_York", "2024-01-31T03:00:00.500", QDate(2024, 1, 30), QTime(22, 0, 0, 500)},
        {"UTC", "2024-01-31T08:05:09.123", QDate(2024, 1, 31), QTime(8, 5, 9, 123)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.gateway);
        const QDateTime given = TSMSUtil::JSONDateToDatetime(QLatin1String(c.gateway), QTimeZone(c.zone));
        EXPECT_EQ(given.date(), c.date);
        EXPECT_EQ(given.time(), c.time);
        // The computer's own zone is the default.
        const test::ScopedTimeZone computer(c.zone);
        const QDateTime local = TSMSUtil::JSONDateToDatetime(QLatin1String(c.gateway));
        EXPECT_EQ(local.date(), c.date);
        EXPECT_EQ(local.time(), c.time);
    }
}

// The usual forms of a gateway's date: with or without a fraction of a second, UTC by
// default or with "Z" or an offset; no date at all is an invalid date-time (the caller
// stores the server's clock), and anything else is refused.
TEST(TSMSUtil, GatewayDatesOfEveryUsualForm)
{
    struct Case {
        const char* gateway;
        QDateTime expected; // in UTC+1; invalid: none
    };
    const auto at = [](int h, int m, int s, int ms = 0) { return QDateTime(QDate(2024, 1, 31), QTime(h, m, s, ms)); };
    const Case cases[] = {
        {"2024-01-31T08:05:09.123", at(9, 5, 9, 123)},
        {"2024-01-31T08:05:09", at(9, 5, 9)},
        {"2024-01-31 08:05:09", at(9, 5, 9)},
        {"2024-01-31T08:05:09Z", at(9, 5, 9)},
        {"2024-01-31T08:05:09.123Z", at(9, 5, 9, 123)},
        {"2024-01-31T08:05:09.5", at(9, 5, 9, 500)},
        {"2024-01-31T08:05:09.123456Z", at(9, 5, 9, 123)},
        {"2024-01-31T08:05:09+01:00", at(8, 5, 9)},
        {"2024-01-31T08:05:09.250-05:00", at(14, 5, 9, 250)},
        {"2024-01-31T08:05:09+0200", at(7, 5, 9)},
        {" 2024-01-31T08:05:09 ", at(9, 5, 9)},
        {"", QDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateway);
        const QDateTime read = TSMSUtil::JSONDateToDatetime(QLatin1String(c.gateway), QTimeZone("Africa/Douala"));
        EXPECT_EQ(read.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(read.date(), c.expected.date());
            EXPECT_EQ(read.time(), c.expected.time());
        }
    }
    for (const char* refused : {"31/01/2024", "2024-01-31", "2024-01-31T08:05", "2024-13-31T08:05:09",
                                "2024-01-31T25:05:09", "2024-01-31T08:05:09.", "2024-01-31T08:05:09+1",
                                "2024-01-31T08:05:09 UTC+1", "4", "aujourd'hui"}) {
        SCOPED_TRACE(refused);
        try {
            TSMSUtil::JSONDateToDatetime(QLatin1String(refused));
            ADD_FAILURE() << "accepted";
        } catch (const ParloError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' n'est pas une date correcte").arg(QLatin1String(refused)));
        }
    }
}

TEST(TSMSUtil, NormalizeMessageContent)
{
    // The blank runs fit two passes that each turn a pair of blanks into one: 5 gives 3 then 2,
    // and 4 gives 2 then 1. Accents are not all dropped: é, è, ù, û and ü stay, while their
    // capitals É and È lose theirs. Only the pair "\r\n" disappears; a lone "\r" or "\n" is kept.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("a     b"), QStringLiteral("a  b")}, // five blanks: two
        {QStringLiteral("a    b"), QStringLiteral("a b")},   // four blanks: one
        {QStringLiteral("a  b"), QStringLiteral("a b")},
        {QStringLiteral("Élève"), QStringLiteral("Elève")},
        {QStringLiteral("Noël"), QStringLiteral("Noel")},
        {QStringLiteral("L’école"), QStringLiteral("L'école")},
        {QStringLiteral("contact@ecole"), QStringLiteral("contactaecole")},
        {QStringLiteral("${ABC}"), QStringLiteral(" {ABC}")},
        {QStringLiteral("Bonjour\r\nParent"), QStringLiteral("BonjourParent")},
        {QStringLiteral("un\rdeux\ntrois"), QStringLiteral("un\rdeux\ntrois")},
        {QStringLiteral("çÇêëÉÈÊËôÔöÖîÎïÏàäâÀÂÄ®"), QStringLiteral("cCeeEEEEoOoOiIiIaaaAAA")},
        {QStringLiteral("éèùûü"), QStringLiteral("éèùûü")},
        {QStringLiteral("$ $"), QStringLiteral(" ")}, // "$" becomes a blank before the runs are halved
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TSMSUtil::NormalizeMessageContent(text), expected) << text.toStdString();
}

// The characters the mask editors name are exactly those the cleaning changes: every
// character of Latin-1 and the typographic apostrophe, one at a time.
TEST(TSMSUtil, ReplacedCharactersAreThoseTheCleaningChanges)
{
    for (char16_t c = 0x20; c <= 0xFF; ++c) {
        const QString one(QChar{c});
        const bool changed = TSMSUtil::NormalizeMessageContent(one) != one;
        EXPECT_EQ(TSMSUtil::ReplacedCharacters(one), changed ? one : QString()) << int(c);
    }
    EXPECT_EQ(TSMSUtil::ReplacedCharacters(QStringLiteral("L’été")), QStringLiteral("’"));
    // Each once, in order; a placeholder's "$" is filled away, a loose one is not.
    EXPECT_EQ(TSMSUtil::ReplacedCharacters(QStringLiteral("${NOM_ELEVE} à @ à $ Élève ${ABC")), QStringLiteral("à@$É"));
}

TEST(TSMSUtil, MasksAndPlaceholders)
{
    // Names match without regard to case, so both spellings of nom_eleve are filled. The value put
    // in for the name itself contains ${CLASSE}, which also ends up as 6A: replacement acts on
    // text already filled in. A placeholder with no value, ${ABC}, is left as it stands.
    const QString mask = QStringLiteral("${nom_eleve} (${CLASSE}) ${Nom_Eleve} ${ABC}");
    EXPECT_EQ(TSMSUtil::FillMask(mask, {{QStringLiteral("${NOM_ELEVE}"), QStringLiteral("ABEGA Paul ${CLASSE}")},
                                        {QStringLiteral("${CLASSE}"), QStringLiteral("6A")}}),
              QStringLiteral("ABEGA Paul 6A (6A) ABEGA Paul 6A ${ABC}"));
    EXPECT_EQ(TSMSUtil::PlaceholderExpression().pattern(), QStringLiteral("\\$\\{([a-zA-Z0-9_])+\\}"));
    EXPECT_TRUE(TSMSUtil::HasPlaceholder(QStringLiteral("Bonjour ${X_1}")));
    // Three near misses: nothing between the braces, a dollar without braces, and braces without a
    // dollar around a name with a hyphen.
    EXPECT_FALSE(TSMSUtil::HasPlaceholder(QStringLiteral("Bonjour ${} $X {A-B}")));
}

TEST(TSMSUtil, CounterRankAndFormats)
{
    // The unit count is the length divided by 160, rounded up, so an empty text costs 0 units and
    // the step to 2 comes at 161.
    EXPECT_EQ(TSMSUtil::SmsCounterText(QString()), QStringLiteral("0 Caractère(s)/160, soit 0 SMS"));
    EXPECT_EQ(TSMSUtil::SmsCounterText(QString(160, QLatin1Char('a'))), QStringLiteral("160 Caractère(s)/160, soit 1 SMS"));
    EXPECT_EQ(TSMSUtil::SmsCounterText(QString(161, QLatin1Char('a'))), QStringLiteral("161 Caractère(s)/160, soit 2 SMS"));
    // A line feed counts as two characters: 159 letters and one "\n" make 161, hence a second SMS
    // although the string holds 160 characters.
    EXPECT_EQ(TSMSUtil::SmsCounterText(QString(159, QLatin1Char('a')) + QStringLiteral("\n")),
              QStringLiteral("161 Caractère(s)/160, soit 2 SMS"));

    struct Rank {
        int rang;
        double moyenne;
        bool exAequo;
        const char* expected;
    };
    // The average is decisive before the rank: a negative one gives "NC", and zero gives the bare
    // number even for a tie. Only a positive average gets the ordinal ending, with " ex" added for
    // a tie.
    for (const Rank& r : {Rank{1, 15, false, "1er"}, Rank{2, 12, true, "2ème ex"}, Rank{4, 9, false, "4ème"},
                          Rank{5, 0, true, "5"}, Rank{6, -1, false, "NC"}})
        EXPECT_EQ(TSMSUtil::RankText(r.rang, r.moyenne, r.exAequo), QString::fromUtf8(r.expected));

    // The whole part is padded to two digits and the decimal sign is a comma; a negative average
    // again means "NC".
    EXPECT_EQ(TSMSUtil::FormatMoyenne(9.5), QStringLiteral("09,50"));
    EXPECT_EQ(TSMSUtil::FormatMoyenne(-1), QStringLiteral("NC"));
    EXPECT_EQ(TSMSUtil::FormatNombre(12.345), QStringLiteral("12,35"));
    EXPECT_EQ(TSMSUtil::FormatMontant(150000), QStringLiteral("150 000"));
    EXPECT_EQ(TSMSUtil::FormatDateNaissance(QDate(2010, 3, 7)), QStringLiteral("07/03/2010"));
}

TEST(TSMSUtil, PhoneNumbersFollowTheConfiguredLength)
{
    test::Installation inst(QStringLiteral("phone"));
    const QString year = inst.addYear(QStringLiteral("a"), true);
    // Declared after the installation, the data module is destroyed before it.
    TMainDataModule dm;
    inst.connect(dm, year);
    // The number as written, and its stored form (empty: refused). The country's calling
    // code (237 by default) is accepted in front of a national number only.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("699 12 34 56"), QStringLiteral("699123456")},
        {QStringLiteral(" 6 99 12 34 56 "), QStringLiteral("699123456")},
        {QStringLiteral("  675360366 "), QStringLiteral("675360366")},
        {QStringLiteral("69912345"), {}},
        {QStringLiteral("+237 695407880"), QStringLiteral("695407880")},
        {QStringLiteral("+237699123456"), QStringLiteral("699123456")},
        {QStringLiteral("00237695407880"), QStringLiteral("695407880")},
        {QStringLiteral("00 237 695 40 78 80"), QStringLiteral("695407880")},
        {QStringLiteral("237695407880"), QStringLiteral("695407880")},
        {QStringLiteral("+237 69540788"), {}},   // the code and a short number
        {QStringLiteral("+2376954078801"), {}},  // the code and a long number
        {QStringLiteral("+33 695407880"), {}},   // another country's code
        {QStringLiteral("0237695407880"), {}},   // neither "+" nor "00"
        {QStringLiteral("+ 237 695407880"), QStringLiteral("695407880")},
        // Letters can never be delivered, whatever the length.
        {QStringLiteral("6991234ab"), {}},
        {QStringLiteral("6746ABCDE"), {}},
        {QStringLiteral("+23769912345a"), {}},
        {QStringLiteral("699-12345"), {}},
        {QStringLiteral("699\t123456"), {}},
    };
    for (const auto& [number, stored] : cases) {
        SCOPED_TRACE(number.toStdString());
        // An empty stored form marks a refusal, so acceptance must agree with it. Normalize is
        // then tried on accepted numbers only.
        EXPECT_EQ(TSMSUtil::IsValidNumber(year, number), !stored.isEmpty());
        if (!stored.isEmpty()) {
            EXPECT_EQ(TSMSUtil::Normalize(year, number), stored);
        }
    }

    // Another code, written with its "+"; an empty code accepts national numbers only;
    // a code that is not a number is a configuration error.
    test::runSql(YearDatabaseName(year), QStringLiteral("INSERT INTO parametres (nom, valeur_text, type_param) VALUES "
                                                        "('PARLO_PHONE_COUNTRY_CODE', ' +33 ', 'CH') ON DUPLICATE KEY "
                                                        "UPDATE valeur_text = ' +33 '"));
    // The blanks and "+" around the configured 33 are ignored. "0033 695407880" loses its blank,
    // then "00", then "33", which leaves the nine national digits.
    EXPECT_EQ(TSMSUtil::Normalize(year, QStringLiteral("0033 695407880")), QStringLiteral("695407880"));
    EXPECT_FALSE(TSMSUtil::IsValidNumber(year, QStringLiteral("+237 695407880")));
    // A plain UPDATE is enough from here on, since the INSERT above guarantees that the row
    // exists. The same data module stays connected, so these checks also require a changed setting
    // to take effect at the next call.
    test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE parametres SET valeur_text = '' WHERE nom = 'PARLO_PHONE_COUNTRY_CODE'"));
    EXPECT_FALSE(TSMSUtil::IsValidNumber(year, QStringLiteral("+237 695407880")));
    EXPECT_TRUE(TSMSUtil::IsValidNumber(year, QStringLiteral("695407880")));
    test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE parametres SET valeur_text = '2x7' WHERE nom = 'PARLO_PHONE_COUNTRY_CODE'"));
    // The number here is national and carries no calling code, yet the malformed setting still
    // raises the error.
    EXPECT_THROW(TSMSUtil::IsValidNumber(year, QStringLiteral("695407880")), ParloError);
    // A usable code is put back first, so that the exceptions below can come only from the length
    // setting.
    test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE parametres SET valeur_text = '237' WHERE nom = 'PARLO_PHONE_COUNTRY_CODE'"));

    test::runSql(YearDatabaseName(year),
                 QStringLiteral("UPDATE parametres SET valeur_text = 'abc' WHERE nom = 'PARLO_PHONE_NUMBER_LENGTH'"));
    EXPECT_THROW(TSMSUtil::IsValidNumber(year, QStringLiteral("699123456")), ParloError);
    EXPECT_THROW(TSMSUtil::Normalize(year, QStringLiteral("699123456")), ParloError);
    // Without the row, a default length applies that accepts nine digits, whereas an unreadable
    // value is an error.
    test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM parametres WHERE nom = 'PARLO_PHONE_NUMBER_LENGTH'"));
    EXPECT_TRUE(TSMSUtil::IsValidNumber(year, QStringLiteral("699123456")));
}
