// The numbers to fix: after a generation meeting missing, too short and letter-holding
// numbers, the list names each left-out recipient with class, number as written and
// reason, beside the SMS the gateway refused for its number, and exports as CSV.

#include "admin/NumerosACorrigerU.h"
#include "adminfixture.h"
#include "sms/GenerationSMS.h"
#include "sms/NumerosACorriger.h"
#include "sms/SmsGateway.h"
#include "sms/SmsGroup.h"
#include "ui/CsvExport.h"

#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

using namespace parlo;

class NumerosACorrigerTest : public test::AdminTest {
protected:
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("num")); }
};

// Generates SMS for one usable number and several unusable ones, then follows the refused
// recipients through the table, the grid and the CSV file.
TEST_F(NumerosACorrigerTest, LeftOutRecipientsAreListedOnceWithTheirReasonAndExported)
{
    // The tables are emptied because the suite shares one database. INSERT IGNORE keeps a class or
    // campaign that already exists under the same key.
    sql(QStringLiteral(
        "DELETE FROM sms; DELETE FROM messages; DELETE FROM sms_numero_a_corriger;"
        "INSERT IGNORE INTO classe (code, lib) VALUES ('C6A', '6ème A');"
        "INSERT INTO personne (mat, nom, pnom) VALUES ('N1', 'ABENA', 'Paul'), ('N2', 'BELLO', 'Awa'),"
        " ('N3', 'CHOUA', 'Eric'), ('N4', 'DIKA', 'Lise');"
        "INSERT INTO eleve (mat, idclasse) VALUES ('N1', 'C6A'), ('N2', 'C6A'), ('N3', 'C6A'), ('N4', 'C6A');"
        "INSERT INTO contact (id, name, phone_number) VALUES (77, 'Gardien', '6 99');"
        "INSERT IGNORE INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES (41, 'Réunion', NULL, 13, 'x');"));
    const auto campaign = TSmsGroup::FindById(year, 41);
    ASSERT_TRUE(campaign);
    // Each entry holds number, student, contact (-1 for none) and text. N1 becomes nine digits
    // once its spaces are dropped, N2 has no number, N3 has seven digits, and N4 has nine
    // characters, two of them letters.
    const QList<TSmsRecipient> students{
        {QStringLiteral("699 00 00 01"), QStringLiteral("N1"), -1, QStringLiteral("Bonjour")},
        {QString(), QStringLiteral("N2"), -1, QStringLiteral("Bonjour")},
        {QStringLiteral("6990001"), QStringLiteral("N3"), -1, QStringLiteral("Bonjour")},
        {QStringLiteral("69900O00A"), QStringLiteral("N4"), -1, QStringLiteral("Bonjour")},
    };
    // The same generation twice (and a contact's): each left-out recipient once.
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(GenerateSMS(year, students, TPhoneNumberRule::None, campaign, QStringLiteral("Objet")))
            << dialogs->texts().join(QLatin1Char('|')).toStdString();
    // A contact is given by its id with an empty student. Generation succeeds even though its one
    // recipient is left out; the hint in the dialogs is what tells the user.
    ASSERT_TRUE(GenerateSMS(year, {{QStringLiteral("6 99"), QString(), 77, QStringLiteral("Bonjour")}},
                            TPhoneNumberRule::None, campaign, QString()));
    EXPECT_TRUE(dialogs->texts().join(QLatin1Char('|')).contains(TSMS::kNumbersToFixHint));
    // The stored SMS of N1, refused by the gateway for its number.
    sql(QStringLiteral("UPDATE sms SET status_name = 'E', status_description = '%1' WHERE mat_eleve = 'N1'")
            .arg(QString(smsgateway::kRecipientRefused).replace(QLatin1Char('\''), QStringLiteral("''"))));

    // Created after all the rows are in place: nothing but the constructor is called before the
    // grid is read.
    TFormNumerosACorriger form(year);
    const QAbstractItemModel* m = form.GridNumeros->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        // The first six columns; the date that follows in the export changes with each run and
        // could not be compared.
        for (int c = 0; c < 6; ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison independent of the grid's order.
    rows.sort();
    // Two runs still give one line per recipient. N1 is there because of the gateway's refusal and
    // shows the stored number without spaces, while the contact's is shown as written. "6 99"
    // counts as 3 digits out of 9, as the space is not counted.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("Contact|Gardien||6 99|") + numbers::TooShort(3, 9) + QStringLiteral("|Réunion"),
                        QStringLiteral("Élève|ABENA Paul (N1)|6ème A|699000001|") + numbers::kRefusedByGateway
                            + QStringLiteral("|Réunion"),
                        QStringLiteral("Élève|BELLO Awa (N2)|6ème A||") + numbers::kMissing + QStringLiteral("|Réunion"),
                        QStringLiteral("Élève|CHOUA Eric (N3)|6ème A|6990001|") + numbers::TooShort(7, 9)
                            + QStringLiteral("|Réunion"),
                        QStringLiteral("Élève|DIKA Lise (N4)|6ème A|69900O00A|") + numbers::kNotDigits
                            + QStringLiteral("|Réunion"),
                    }));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.csv"));
    // Replaces the file dialog by a fixed path. The lambda refers to the local path, so the former
    // chooser is put back as soon as the export is done.
    CsvFileChooser previous = SetCsvFileChooser([&](QWidget*, const QString&) { return path; });
    form.BitBtnExporter->click();
    SetCsvFileChooser(std::move(previous));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(csv.contains(QStringLiteral("Élève ou contact;Nom;Classe;Numéro saisi;Motif du refus;Campagne;Date\r\n")));
    EXPECT_TRUE(csv.contains(QStringLiteral("Élève;DIKA Lise (N4);6ème A;69900O00A;") + numbers::kNotDigits));
}

// Calls the rule directly with a length of 9; an empty reason means that the number is accepted.
TEST_F(NumerosACorrigerTest, ReasonsOfRefusedNumbers)
{
    const struct {
        const char* number;
        QString reason;
    } cases[] = {
        {"699000001", QString()},
        {" 699 000 001 ", QString()},
        {"", numbers::kMissing},
        {"   ", numbers::kMissing},
        {"69900001", numbers::TooShort(8, 9)},
        {"6990000011", numbers::TooLong(10, 9)},
        {"+237699000001", numbers::kNotDigits},
        {"6990O0001", numbers::kNotDigits},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InvalidNumberReason(9, QString::fromUtf8(c.number)), c.reason) << c.number;
}
