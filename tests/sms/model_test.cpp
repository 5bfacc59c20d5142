// The messaging entities: finders, lists, row mapping, drop-down loaders and the
// refusals of a blank year.

#include "ui/formutils.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "sms/CContact.h"
#include "sms/SMS.h"
#include "sms/SMSFieldMask.h"
#include "sms/SmsStatus.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <functional>

using namespace parlo;

namespace {

// Checks the messaging entities against a real year database that the whole suite shares. The
// suite set-up creates one installation, adds a year and inserts linked campaigns, messages and
// SMS rows; each test then connects its own data module and calls the static finders and loaders
// with that year. Because the rows outlive a single test, a test that changes the database must
// undo it.
class SmsModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("model"));
        year = inst->addYear(QStringLiteral("a"), true);
        // The expectations below rely on these ids. Rows 12 and 13 share student M3 and group 2
        // but differ in recipient, which gives the finders an ambiguous pair. Dates are relative
        // to NOW(), so row 11 stays ten days old whenever the suite runs.
        test::runSql(
            YearDatabaseName(year),
            QStringLiteral(
                "INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES"
                " (1, 'Séquence 2', '2', 1, 'Moyenne ${MOYENNE_ELEVE}'), (2, 'Rentrée', NULL, 13, 'Bonjour');"
                "INSERT INTO souscription (id, mat_eleve, id_type_sms) VALUES (5, 'M1', 1);"
                "INSERT INTO cgroup (id, name, description) VALUES (1, 'Surveillants', ''), (2, 'Enseignants', 'Profs');"
                "INSERT INTO messages (id, content, sent) VALUES ('T1', 'Texte un', '0'), ('T2', 'Texte deux', '1');"
                "INSERT INTO sms (id, subscription_id, id_type_sms, sms_group_id, mat_eleve, objet, local_sent_at,"
                " send_mail, `from`, `to`, bulk_id, message_id, msg_id, sms_count, price_per_message, status_name,"
                " status_description, error_permanent, message) VALUES"
                " (10, 5, 1, 1, 'M1', 'Objet', NOW(), '1', 'KOLVAR', '699000001', 'B1', 'MID-1', 'T1', 2, 12.5, 'W',"
                "  'attente', '1', 'ancien texte'),"
                " (11, NULL, 13, 2, 'M2', 'Objet', NOW() - INTERVAL 10 DAY, '0', 'KOLVAR', '699000002', 'B1', 'MID-2',"
                "  'T1', 1, NULL, 'W', 'attente', '0', NULL),"
                " (12, NULL, 13, 2, 'M3', '', NOW(), '0', 'KOLVAR', '699000003', NULL, NULL, 'T2', 0, NULL, NULL,"
                "  NULL, NULL, NULL),"
                " (13, NULL, 13, 2, 'M3', '', NOW(), '0', 'KOLVAR', '699000004', NULL, 'MID-4', 'T2', 0, NULL, 'C',"
                "  NULL, NULL, NULL);"));
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    // GoogleTest builds a new fixture object for each test, so dm is new each time and has to be
    // connected again.
    void SetUp() override { inst->connect(dm, year); }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
};

TEST_F(SmsModelTest, FindersAndRowMapping)
{
    const auto sms = TSMS::GetSMSByID(10, year);
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->GetMatricule(), QStringLiteral("M1"));
    // The inserted row names no contact, and the getter reports that as -1.
    EXPECT_EQ(sms->GetContactID(), -1);
    ASSERT_TRUE(sms->GetSouscription());
    EXPECT_EQ(sms->GetSouscription()->GetTypeSMS()->GetIntitule(), QStringLiteral("Moyennes séquentielles"));
    ASSERT_TRUE(sms->GetSMSGroup());
    EXPECT_EQ(sms->GetSMSGroup()->GetInfo(), QStringLiteral("2"));
    EXPECT_EQ(sms->GetSMSGroup()->GetTypeSMS()->GetId(), 1);
    // The text is reached through msg_id (T1), not message_id (MID-1). The row's own message
    // column holds 'ancien texte', so reading the content from there would fail the next check.
    EXPECT_EQ(sms->GetTheMessage()->GetId(), QStringLiteral("T1"));
    EXPECT_EQ(sms->GetTheMessage()->GetContent(), QStringLiteral("Texte un")); // the text of record
    EXPECT_TRUE(sms->GetSendMail());
    EXPECT_TRUE(sms->GetErrorPermanent());
    EXPECT_EQ(sms->GetSmsCount(), 2);
    EXPECT_DOUBLE_EQ(sms->GetPricePerMessage(), 12.5);
    EXPECT_EQ(sms->GetRecipient(), QStringLiteral("699000001"));
    // The insert fills only local_sent_at, which must not show up as the sent time.
    EXPECT_FALSE(sms->GetSentAt().isValid());
    EXPECT_FALSE(TSMS::GetSMSByID(99, year));

    // The recipient settles which of M3's two rows in group 2 is meant: 699000004 belongs to row
    // 13. An unknown recipient gives a null result rather than an exception.
    EXPECT_EQ(TSMS::FindByEleveAndSmsGroupIdAndRecipient(year, QStringLiteral("M3"), QStringLiteral("699000004"), 2)->GetId(), 13);
    EXPECT_FALSE(TSMS::FindByEleveAndSmsGroupIdAndRecipient(year, QStringLiteral("M3"), QStringLiteral("699000009"), 2));
    try {
        // Without a recipient, rows 12 and 13 both match, and the finder throws instead of picking
        // one.
        TSMS::FindByEleveAndSmsGroupId(year, QStringLiteral("M3"), 2);
        ADD_FAILURE() << "no exception";
    } catch (const ParloError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Plusieurs SMS ont le meme groupe et le même élève : base de données incohérente."));
    }

    EXPECT_EQ(TTypeSMS::getTypeSMSByID(110, year)->GetTemplateSMS(), QStringLiteral("Bonjour ${NOM_CONTACT}, "));
    EXPECT_FALSE(TTypeSMS::getTypeSMSByID(999, year));
    EXPECT_EQ(TSmsGroup::FindById(year, 2)->GetTypeSMS()->GetId(), 13);
    EXPECT_FALSE(TSmsGroup::FindById(year, 3));
    EXPECT_EQ(TSouscription::getSouscriptionByID(5, year)->GetMatricule(), QStringLiteral("M1"));

    QList<int> fields;
    for (const auto& f : TSMSFieldMask::GetListSMSField(year, 110))
        fields.append(f->GetId());
    EXPECT_EQ(fields, QList<int>{22});
    // Type -1 does not narrow the list to one type: it yields 23 fields, where type 110 yields
    // just field 22.
    EXPECT_EQ(TSMSFieldMask::GetListSMSField(year, -1).size(), 23);
    // The reminders and the insolvency notices offer the amount before and after the
    // reduction.
    for (const int type : {11, 12}) {
        QStringList amounts;
        for (const auto& f : TSMSFieldMask::GetListSMSField(year, type))
            if (f->GetField().contains(QLatin1String("A_PAYER")))
                amounts.append(f->GetField());
        // The comparison also fixes the order of the fields. The parentheses around the list keep
        // the macro from splitting its arguments at the commas inside the braces.
        EXPECT_EQ(amounts, (QStringList{"${MONTANT_A_PAYER}", "${MONTANT_RESTE_A_PAYER}", "${MONTANT_NET_A_PAYER}"}))
            << type;
    }
}

TEST_F(SmsModelTest, NewAndNotSentLists)
{
    auto ids = [](const TSMSList& list) {
        QList<int> result;
        for (const auto& s : list)
            result.append(s->GetId());
        return result;
    };
    // Row 12 is the only one with neither a message_id nor a status_name.
    EXPECT_EQ(ids(TSMS::GetNew(year)), QList<int>{12});
    EXPECT_EQ(ids(TSMS::GetNotSend(year)), QList<int>{10}); // 11 is too old, 13 is not waiting
    // Raising the limit to 30 lets in row 11, which is ten days old and has status W like row 10.
    // Row 13 stays out, as its status is C.
    test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE parametres SET valeur_text = '30' WHERE nom = 'PARLO_SMS_TTL'"));
    EXPECT_EQ(ids(TSMS::GetNotSend(year)), (QList<int>{10, 11}));
    // The database is shared by the suite, so the limit goes back below ten days before other
    // tests run.
    test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE parametres SET valeur_text = '5' WHERE nom = 'PARLO_SMS_TTL'"));
}

TEST_F(SmsModelTest, DropDownListsWithTheirAllItems)
{
    QComboBox combo;
    // Captures the combo by reference, so each call reads the items present at that moment.
    auto texts = [&] {
        QStringList t;
        for (int i = 0; i < combo.count(); ++i)
            t.append(combo.itemText(i));
        return t;
    };

    TSmsGroup::LoadIntoCombobox(&combo, year, true);
    EXPECT_EQ(texts(), (QStringList{"Tout", "Séquence 2", "Rentrée"}));
    EXPECT_EQ(combo.currentIndex(), 0);
    // The "all" entry is a real object with id 0 and no type, so code using the selection must
    // test GetTypeSMS() before following it.
    auto all = SelectedComboObject<TSmsGroup>(&combo);
    EXPECT_EQ(all->GetId(), 0);
    EXPECT_EQ(all->GetInfo(), QStringLiteral("Tout"));
    EXPECT_FALSE(all->GetTypeSMS());
    EXPECT_EQ(ComboObject<TSmsGroup>(&combo, 1)->GetTypeSMS()->GetId(), 1);

    TTypeSMS::LoadIntoCombobox(&combo, year, true);
    // One "all" entry plus 19 types. The campaigns loaded before are gone, so the loader replaces
    // the content instead of appending to it.
    ASSERT_EQ(combo.count(), 20);
    EXPECT_EQ(SelectedComboObject<TTypeSMS>(&combo)->GetTemplateSMS(), QStringLiteral("Tous les types de SMS"));
    EXPECT_EQ(ComboObject<TTypeSMS>(&combo, 19)->GetId(), 110);
    TTypeSMS::LoadIntoCombobox(&combo, year, false);
    EXPECT_EQ(SelectedComboObject<TTypeSMS>(&combo)->GetId(), 1);

    TCCGroup::LoadComboboxCGroup(&combo, year, true);
    // Groups come back by name, not by id: Enseignants has id 2 yet precedes Surveillants with id
    // 1. Their "all" entry has id -1, unlike the 0 used for campaigns.
    EXPECT_EQ(texts(), (QStringList{"Tous les groupes", "Enseignants", "Surveillants"}));
    EXPECT_EQ(SelectedComboObject<TCCGroup>(&combo)->GetID(), -1);
    TCCGroup::FreeComboboxCGroup(&combo);
    EXPECT_EQ(combo.count(), 0);

    TSmsStatus::LoadAllIntoComboBox(&combo, true);
    EXPECT_EQ(texts(), (QStringList{"Tout", "En attente", "Livrés au serveur", "Transmis au destinataire",
                                    "Reçus par le destinataire", "Erreur de transmission", "Expiré"}));
    EXPECT_EQ(SelectedComboObject<TSmsStatus>(&combo)->GetName(), QString());
    // GetName() returns the short status code, not the label shown: the last entry reads "Expiré"
    // but is named "Ex".
    EXPECT_EQ(ComboObject<TSmsStatus>(&combo, 6)->GetName(), QStringLiteral("Ex"));

    try {
        // Both arguments are unusable here, and the message expected is the one about the combo,
        // so that check has to come before the one on the year.
        TSmsGroup::LoadIntoCombobox(nullptr, QString(), true);
        ADD_FAILURE() << "no exception";
    } catch (const ParloError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Impossible de charger un composant null."));
    }
}

TEST_F(SmsModelTest, BlankYearRefusals)
{
    // Two wordings are in use, depending on the method called. They are compared character by
    // character, so rewording a message means changing it here too.
    const QString passer = QStringLiteral("Vous devez passer l'annéée scolaire.");
    const QString indiquer = QStringLiteral("Vous devez Indiquer l'annéée scolaire.");
    QComboBox combo;
    // Spaces rather than an empty string: a plain isEmpty() test would let this value through.
    const QString blank = QStringLiteral("  ");
    const QList<std::tuple<const char*, std::function<void()>, QString>> cases{
        {"types combo", [&] { TTypeSMS::LoadIntoCombobox(&combo, blank, true); }, passer},
        {"campaigns combo", [&] { TSmsGroup::LoadIntoCombobox(&combo, blank, true); }, passer},
        {"groups combo", [&] { TCCGroup::LoadComboboxCGroup(&combo, blank, true); }, passer},
        {"campaign", [&] { TSmsGroup::FindById(blank, 1); }, passer},
        {"new", [&] { TSMS::GetNew(blank); }, passer},
        {"not sent", [&] { TSMS::GetNotSend(blank); }, passer},
        {"bulk id", [&] { TSMS::GetUniqBulkId(blank, QStringLiteral("x")); }, passer},
        {"fields", [&] { TSMSFieldMask::GetListSMSField(blank, -1); }, passer},
        {"type", [&] { TTypeSMS::getTypeSMSByID(1, blank); }, indiquer},
        {"subscription", [&] { TSouscription::getSouscriptionByID(5, blank); }, indiquer},
        {"sms by id", [&] { TSMS::GetSMSByID(10, blank); }, indiquer},
        {"sms by student", [&] { TSMS::FindByEleveAndSmsGroupId(blank, QStringLiteral("M1"), 1); }, indiquer},
        {"sms by recipient",
         [&] { TSMS::FindByEleveAndSmsGroupIdAndRecipient(blank, QStringLiteral("M1"), QStringLiteral("6"), 1); }, indiquer},
        {"save", [&] { TSMS::SaveAll(blank, {}); }, indiquer},
    };
    for (const auto& [what, call, expected] : cases) {
        // The try sits inside the loop and ADD_FAILURE does not stop the test, so one method that
        // fails to refuse does not hide the results of the next. The label in what tells which
        // case failed.
        try {
            call();
            ADD_FAILURE() << what << ": no exception";
        } catch (const ParloError& e) {
            EXPECT_EQ(e.message(), expected) << what;
        }
    }
}

} // namespace
