// Every list screen exports what its grid shows to a CSV file a French spreadsheet opens
// as is: UTF-8 with a byte-order mark, ";" between fields, the column titles first; a
// cell that a spreadsheet would run as a formula is written as text.

#include "admin/NumerosACorrigerU.h"
#include "admin/UniteContact.h"
#include "admin/UniteContactGroup.h"
#include "admin/UniteGroupeSMS.h"
#include "admin/UnitListeMessagePersonnel.h"
#include "adminfixture.h"
#include "ui/CsvExport.h"

#include <QDate>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace parlo;

// Runs the exports against two contacts, one group and one membership. The chooser hook stands in
// for the file dialog: it records the name each screen suggests and answers with the current value
// of path, so a test steers the next export by changing that member.
class CsvExportTest : public test::AdminTest {
protected:
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("csv")); }

    void SetUp() override
    {
        AdminTest::SetUp();
        sql(QStringLiteral("DELETE FROM contactgroup; DELETE FROM contact; DELETE FROM cgroup;"
                           "INSERT INTO contact (id, name, phone_number, whatsapp_number) VALUES"
                           " (1, 'Dupont; \"Jo\"', '699100001', NULL), (2, 'Élodie', '699100002', '699100002');"
                           "INSERT INTO cgroup (id, name) VALUES (1, 'Administration');"
                           "INSERT INTO contactgroup (contact_id, group_id) VALUES (2, 1);"));
        // The lambda holds this fixture's address, so the hook must not outlive the test; the
        // chooser it replaces is kept in previous for TearDown.
        previous = SetCsvFileChooser([this](QWidget*, const QString& suggested) {
            suggestions.append(suggested);
            return path;
        });
    }
    void TearDown() override
    {
        // Put back before the base class closes the database connection and while the captured
        // fixture still exists.
        SetCsvFileChooser(std::move(previous));
        AdminTest::TearDown();
    }

    // The file's text after its byte-order mark (empty when the mark is missing).
    QString written() const
    {
        // Reads whatever path names now. A file that cannot be opened gives empty bytes, which
        // lack the mark, so it yields an empty string just as a file without the mark does. The
        // three bytes skipped are the UTF-8 mark.
        QFile f(path);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : QString();
    }

    // Must stay declared before path, whose initialiser calls dir.filePath; members are
    // initialised in declaration order.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("export.csv"));
    QStringList suggestions;
    CsvFileChooser previous;
};

TEST_F(CsvExportTest, ContactsAsShownWithTheirTitles)
{
    TFormContact form(session, QStringLiteral("Parlo Test"));
    form.LoadList();
    form.BitBtnExporter->click();
    // The first name holds both a separator and quotes, so the field is quoted and its inner
    // quotes are doubled. The NULL WhatsApp number becomes an empty field between two separators,
    // and the group count is 0 for the contact without a membership.
    EXPECT_EQ(written(),
              QStringLiteral("Nom;Téléphone;WhatsApp;NB Grpe\r\n"
                             "\"Dupont; \"\"Jo\"\"\";699100001;;0\r\n"
                             "Élodie;699100002;699100002;1\r\n"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Liste exportée dans le fichier ") + QDir::toNativeSeparators(path));
}

TEST_F(CsvExportTest, EveryListHasTheExport)
{
    TFormContactGroup groups(session, QStringLiteral("Parlo Test"));
    groups.LoadList();
    groups.BitBtnExporter->click();
    EXPECT_EQ(written(), QStringLiteral("Nom ;NB Contact(s)\r\nAdministration;1\r\n"));

    TFormGroupeSMS campaigns(session, QStringLiteral("Parlo Test"));
    campaigns.Initialiser();
    campaigns.BitBtnExporter->click();
    EXPECT_TRUE(written().startsWith(QStringLiteral("Groupe;Type\r\n")));

    TFormListeMessagePersonnel sms(year);
    sms.Initialiser();
    sms.BitBtnExporter->click();
    EXPECT_TRUE(written().startsWith(QStringLiteral("Contact;Téléphone;Type;Nbr SMS;Statut;Créé le;Suivi\r\n")));

    // Cancelling the choice writes nothing; an unwritable place is reported.
    QFile::remove(path);
    // Keeps the real file name, since the empty path that plays a cancelled choice overwrites the
    // member.
    const QString kept = path;
    path.clear();
    groups.BitBtnExporter->click();
    EXPECT_FALSE(QFile::exists(kept));
    // The folder does not exist, so the file cannot be created. The dialogs are cleared first so
    // that the count of one covers this export alone.
    path = dir.filePath(QStringLiteral("absent/dossier/export.csv"));
    dialogs->clear();
    groups.BitBtnExporter->click();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown.first().kind, platform::DialogKind::Error);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Impossible d'écrire le fichier "))) << dialogs->last().toStdString();
    // Three successful exports, one cancelled and one failed: the chooser is asked each time,
    // before anything is written.
    EXPECT_EQ(suggestions.size(), 5);
    // Each list proposes a French name of its own with the day's date.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(suggestions.mid(0, 3), (QStringList{"Groupes-de-contacts-" + today + ".csv", "Campagnes-SMS-" + today + ".csv",
                                                  "SMS-personnel-" + today + ".csv"}));
    // A fixed date checks the name's format independently of the clock.
    EXPECT_EQ(DatedCsvName(QStringLiteral("SMS-eleves"), QDate(2026, 12, 14)), QStringLiteral("SMS-eleves-2026-12-14.csv"));
}

// The name proposed is the list's name and the date, the extension once.
TEST_F(CsvExportTest, NumbersToFixProposeTheirDatedName)
{
    TFormNumerosACorriger form(year);
    form.Charger();
    form.BitBtnExporter->click();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(suggestions, QStringList{"numeros_a_corriger-" + today + ".csv"});
}

TEST_F(CsvExportTest, AContactNamedAsAFormulaIsWrittenAsText)
{
    // The new name sorts ahead of the other contact, hence the changed row order in the expected
    // text. The apostrophe goes in front of the equals sign, inside the quotes that the inner
    // quotes make necessary.
    sql(QStringLiteral("UPDATE contact SET name = '=HYPERLINK(\"http://x\",\"y\")' WHERE id = 2"));
    TFormContact form(session, QStringLiteral("Parlo Test"));
    form.LoadList();
    form.BitBtnExporter->click();
    EXPECT_EQ(written(),
              QStringLiteral("Nom;Téléphone;WhatsApp;NB Grpe\r\n"
                             "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\";699100002;699100002;1\r\n"
                             "\"Dupont; \"\"Jo\"\"\";699100001;;0\r\n"));
}

// Calls ModelToCsv directly on a one-column model, so no database or screen is needed. The
// apostrophe is added to the cell before quoting is applied: a leading carriage return or a
// semicolon gives both, while a leading tab gets the apostrophe without quotes.
TEST(CsvCells, FormulaLeadersGetAnApostrophe)
{
    const struct {
        QString cell;
        QString written;
    } cases[] = {
        {QStringLiteral("=1+1"), QStringLiteral("'=1+1")},
        {QStringLiteral("+237 699 00 00 01"), QStringLiteral("'+237 699 00 00 01")},
        {QStringLiteral("-1 : numero refuse par la passerelle"), QStringLiteral("'-1 : numero refuse par la passerelle")},
        {QStringLiteral("@SUM(A1:A9)"), QStringLiteral("'@SUM(A1:A9)")},
        {QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
        {QStringLiteral("\r=1"), QStringLiteral("\"'\r=1\"")},
        {QStringLiteral("=A1;B1"), QStringLiteral("\"'=A1;B1\"")},
        // Only the first character counts; ordinary texts stay as they are.
        {QStringLiteral("Note = 12"), QStringLiteral("Note = 12")},
        {QStringLiteral(" =1"), QStringLiteral(" =1")},
        {QString(), QString()},
    };
    QStandardItemModel model(0, 1);
    // The title starts with an equals sign too, which shows that the header row goes through the
    // same treatment as the cells.
    model.setHorizontalHeaderLabels({QStringLiteral("=Titre")});
    for (const auto& c : cases)
        model.appendRow(new QStandardItem(c.cell));
    QString expected = QStringLiteral("'=Titre\r\n");
    for (const auto& c : cases)
        expected += c.written + QStringLiteral("\r\n");
    EXPECT_EQ(ModelToCsv(model), expected);
}
