// The numbers to fix: after a generation meeting missing, too short and letter-holding
// numbers, the list names each left-out recipient with class, number as written and
// reason, beside the SMS the gateway refused for its number, and exports as CSV.

#include "admin/NumerosACorrigerU.h"
#include "adminfixture.h"
#include "agent/SuiviAccueil.h"
#include "data/sharedroutines.h"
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

// Runs SMS generations against a test database and checks who comes out as having a number to fix.
// A helper stores persons with their numbers, GenerateSMS stores SMS or records the recipients it
// leaves out, a direct UPDATE plays the gateway by setting an SMS's state, and ListNumbersToFix
// reads the outcome, which must agree with the figure of LireSuiviAccueil. The cases share the
// database, so each one that stores data first empties the SMS and the recorded numbers, and keeps
// its students under a letter of its own. The closing cases cover the form, its CSV export and the
// check of a single number.
class NumerosACorrigerTest : public test::AdminTest {
protected:
    // GoogleTest runs this once for the whole suite, not once per case, which is why students()
    // has to clear the rows of earlier cases itself.
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("num")); }

    // Students of class C6A, matricule and number as the school wrote it (null: none),
    // in place of those of an earlier case; no SMS and no number to fix left.
    void students(const QString& prefix, const QList<QPair<QString, QString>>& list)
    {
        // A null number becomes the SQL word NULL and an empty one becomes '', which the cases
        // need as two distinct ways of having no number: ("F2", null) gives ('F2', 'NOMF2',
        // 'Prénom', NULL). Matricules and numbers go between quotes unchanged, so they must not
        // hold a quote.
        QStringList values;
        QStringList eleves;
        for (const auto& [mat, tel] : list) {
            values << QStringLiteral("('%1', 'NOM%1', 'Prénom', %2)")
                          .arg(mat, tel.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + tel + QLatin1Char('\''));
            eleves << QStringLiteral("('%1', 'C6A')").arg(mat);
        }
        // SMS and recorded numbers are emptied whatever their student, but persons only under the
        // prefix. The class and campaigns 41 and 42 may remain from an earlier case, hence INSERT
        // IGNORE. With an empty list the two last INSERTs are dropped, since VALUES with no row is
        // a syntax error; such a call just clears the prefix and makes sure the campaigns exist.
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM sms_numero_a_corriger;"
                           "INSERT IGNORE INTO classe (code, lib) VALUES ('C6A', '6ème A');"
                           "INSERT IGNORE INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES "
                           "(41, 'Réunion', NULL, 13, 'x'), (42, 'Conseil de classe', NULL, 13, 'y');"
                           "DELETE FROM eleve WHERE mat LIKE '%1%'; DELETE FROM personne WHERE mat LIKE '%1%';")
                .arg(prefix)
            + (list.isEmpty() ? QString()
                              : QStringLiteral("INSERT INTO personne (mat, nom, pnom, tel) VALUES ") + values.join(QLatin1Char(','))
                                  + QStringLiteral("; INSERT INTO eleve (mat, idclasse) VALUES ") + eleves.join(QLatin1Char(','))
                                  + QLatin1Char(';')));
    }
    // The students of a prefix as the generators read them, by matricule.
    QList<TSmsRecipient> recipients(const QString& prefix)
    {
        // Sorting by length first puts S2 before S10, which plain text order would not. Cases that
        // take the first recipients by position, such as F1 and F2, depend on this order.
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT mat, tel FROM personne WHERE mat LIKE :p "
                                                           "ORDER BY CHAR_LENGTH(mat), mat"));
        q.bind(QStringLiteral(":p"), prefix + QLatin1Char('%')).exec();
        QList<TSmsRecipient> list;
        // A NULL in the database reaches the generator as a null QString and '' as an empty one,
        // so both forms of a missing number are tested. The -1 stands where a contact's id would
        // go, since these recipients are students.
        while (q.next())
            list.append({q.value(1).isNull() ? QString() : q.value(1).toString(), q.value(0).toString(), -1,
                         QStringLiteral("Bonjour")});
        return list;
    }
    // "name|number|reason|campaign" of every line, sorted; the home figure must count them.
    QStringList lines()
    {
        // The rows are sorted before they are returned, so callers compare the content of the list
        // and not its order. The check on the home figure sits here so that it is repeated at each
        // stage of a case that calls lines().
        QStringList rows;
        const QList<TNumberToFix> list = ListNumbersToFix(year);
        for (const TNumberToFix& n : list)
            rows << n.Name + QLatin1Char('|') + n.Number + QLatin1Char('|') + n.Reason + QLatin1Char('|') + n.Campaign;
        rows.sort();
        EXPECT_EQ(LireSuiviAccueil(year).NumerosACorriger, list.size());
        return rows;
    }
    void setState(const QString& where, const QString& state, const QString& description)
    {
        // The condition is joined to the statement as text and must be valid SQL, while state and
        // description are bound, so a reason with an apostrophe needs no escaping here. The
        // condition may match several SMS, and they all take the new state.
        ExecSql(dm->YearSQLConnection(),
                QStringLiteral("UPDATE sms SET status_name = :s, status_description = :d WHERE ") + where,
                {{QStringLiteral(":s"), state}, {QStringLiteral(":d"), description}});
    }
};

// With one SMS per number, a missing or unusable number is nobody's: two students without
// one are not "already served" by each other; each is counted among the numbers absent or
// incorrect, and listed.
TEST_F(NumerosACorrigerTest, StudentsWithoutAUsableNumberAreEachCountedAndListed)
{
    const QString none;
    // In the last case S1 gets the SMS and S3, whose number is the same once the blanks are gone,
    // is left out as already served. S2, S4, S5 and S6 have no usable number, although S5 and S6
    // share theirs. That makes 1 stored + 4 unusable + 1 left out = 6 students.
    const struct Case {
        const char* name;
        QStringList phones; // of S1, S2, ...
        TSMS::SaveSummary summary;
        int leftOut;
        QStringList listed;
    } cases[] = {
        {"no number and an empty one", {none, QStringLiteral("")}, {0, 0, 2}, 0, {"S1", "S2"}},
        {"blanks only", {QStringLiteral(" "), QStringLiteral("   ")}, {0, 0, 2}, 0, {"S1", "S2"}},
        {"one number with letters", {QStringLiteral("69900O00A"), QStringLiteral("69900O00A")}, {0, 0, 2}, 0, {"S1", "S2"}},
        {"beside brothers sharing a number",
         {QStringLiteral("699000010"), none, QStringLiteral("699 000 010"), QStringLiteral(""), QStringLiteral("6990"),
          QStringLiteral("6990")},
         {1, 0, 4}, 1, {"S2", "S4", "S5", "S6"}},
    };
    // The empty call to students() comes first because it creates campaign 41, without which
    // FindById would have nothing to find. The campaign row is not deleted by later calls, so the
    // same object serves each case.
    const auto campaign = [&] {
        students(QStringLiteral("S"), {});
        return TSmsGroup::FindById(year, 41);
    }();
    ASSERT_TRUE(campaign);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<QString, QString>> list;
        for (int i = 0; i < c.phones.size(); ++i)
            list.append({QStringLiteral("S%1").arg(i + 1), c.phones[i]});
        students(QStringLiteral("S"), list);
        // The first three cases expect the same summary text, so a message kept from the case
        // before would satisfy the check even if this generation showed none.
        dialogs->clear();
        ASSERT_TRUE(GenerateSMS(year, recipients(QStringLiteral("S")), TPhoneNumberRule::CampaignAndRun, campaign,
                                QStringLiteral("Objet")));
        EXPECT_TRUE(dialogs->texts().contains(TSMS::SummaryText(c.summary, c.leftOut)))
            << dialogs->texts().join(QLatin1Char('|')).toStdString();
        QStringList listed;
        // Takes the matricule out of the displayed name: "NOMS1 Prénom (S1)" gives "S1)" after the
        // bracket, and chopped(1) drops the closing one.
        for (const TNumberToFix& n : ListNumbersToFix(year))
            listed << n.Name.section(QLatin1Char('('), 1).chopped(1);
        listed.sort();
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(LireSuiviAccueil(year).NumerosACorriger, c.listed.size());
    }
}

// A whole school in one generation: 1,000 students, 200 of them without a usable number
// (absent, empty, or one number with letters for two), 50 brothers sharing a number.
TEST_F(NumerosACorrigerTest, AWholeSchoolCountsAndListsEveryStudentWithoutANumber)
{
    students(QStringLiteral("W"), {});
    // The remainder of seq by 20 decides the number, so each remainder covers 50 students. 0 and 1
    // have none; 2 and 3 share one with a letter, as 22 and 23 both get 69A000001; 5 takes the
    // number of the student before, as 25 gets 600000024 like 24. The others have their own.
    // seq_0_to_999 is a virtual table of MariaDB's sequence engine.
    sql(QStringLiteral("INSERT INTO personne (mat, nom, pnom, tel) SELECT CONCAT('W', seq), 'ZOA', CONCAT('Eleve ', seq), "
                       "CASE seq % 20 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN CONCAT('69A', LPAD(seq DIV 20, 6, '0')) "
                       "WHEN 3 THEN CONCAT('69A', LPAD(seq DIV 20, 6, '0')) WHEN 5 THEN CONCAT('6', LPAD(seq - 1, 8, '0')) "
                       "ELSE CONCAT('6', LPAD(seq, 8, '0')) END FROM seq_0_to_999;"
                       "INSERT INTO eleve (mat, idclasse) SELECT CONCAT('W', seq), 'C6A' FROM seq_0_to_999;"));
    const QList<TSmsRecipient> school = recipients(QStringLiteral("W"));
    ASSERT_EQ(school.size(), 1000);
    ASSERT_TRUE(GenerateSMS(year, school, TPhoneNumberRule::CampaignAndRun, TSmsGroup::FindById(year, 41),
                            QStringLiteral("Rentrée")));
    // 1,000 students less 4 × 50 without a usable number and 50 second brothers leave 750 SMS.
    EXPECT_TRUE(dialogs->texts().contains(TSMS::SummaryText({750, 0, 200}, 50)))
        << dialogs->texts().join(QLatin1Char('|')).toStdString();
    const QList<TNumberToFix> list = ListNumbersToFix(year);
    // The names differ from student to student, so 200 distinct names prove that the two holders
    // of one lettered number are both listed, and not one of them twice.
    QSet<QString> names;
    for (const TNumberToFix& n : list)
        names.insert(n.Name);
    EXPECT_EQ(list.size(), 200);
    EXPECT_EQ(names.size(), 200);
    EXPECT_EQ(LireSuiviAccueil(year).NumerosACorriger, 200);
}

// One line per person and number still to fix, whatever the number of campaigns that met
// it; the SMS the gateway refused for their number with the gateway's reason; a line goes
// when the school changes the person's number or a later SMS to the person is delivered.
TEST_F(NumerosACorrigerTest, OneLinePerPersonAndNumberUntilFixedOrDelivered)
{
    students(QStringLiteral("F"), {{QStringLiteral("F1"), QStringLiteral("6990001")}, {QStringLiteral("F2"), QString()},
                                   {QStringLiteral("F3"), QStringLiteral("699000003")},
                                   {QStringLiteral("F4"), QStringLiteral("699000004")},
                                   {QStringLiteral("F5"), QStringLiteral("699000005")}});
    // students() does not touch contacts, so this one is removed by hand before it is inserted
    // again.
    sql(QStringLiteral("DELETE FROM contact WHERE id = 78;"
                       "INSERT INTO contact (id, name, phone_number) VALUES (78, 'Intendant', '699 000 078');"));
    const auto reunion = TSmsGroup::FindById(year, 41);
    const auto conseil = TSmsGroup::FindById(year, 42);
    ASSERT_TRUE(reunion && conseil);
    // This list is a snapshot of the numbers as they are now. After a change in personne the
    // recipients must be read again, as done further down for F1 and F2, or the generation would
    // still use the old number.
    const QList<TSmsRecipient> classe = recipients(QStringLiteral("F"));
    const TSmsRecipient intendant{QStringLiteral("699 000 078"), QString(), 78, QStringLiteral("Bonjour")};
    ASSERT_TRUE(GenerateSMS(year, classe, TPhoneNumberRule::CampaignAndRun, reunion, QStringLiteral("Réunion")));
    ASSERT_TRUE(GenerateSMS(year, {intendant}, TPhoneNumberRule::CampaignOnly, reunion, QString()));
    // Only F1 and F2 go into the second campaign, both with the same unusable number as before.
    // Each must keep a single line, now naming this later campaign.
    ASSERT_TRUE(GenerateSMS(year, classe.mid(0, 2), TPhoneNumberRule::CampaignAndRun, conseil, QStringLiteral("Conseil")));
    const QString unassigned = QStringLiteral("Numéro non attribué");
    // Both SMS were stored by the generation, so these two persons enter the list through the
    // gateway's refusal and not through a number rejected beforehand.
    setState(QStringLiteral("mat_eleve = 'F3' OR contact_id = 78"), QStringLiteral("E"), unassigned);
    // Failures that say nothing of the number.
    setState(QStringLiteral("mat_eleve = 'F4'"), QStringLiteral("E"), QStringLiteral("Échec de remise : destinataire injoignable"));
    setState(QStringLiteral("mat_eleve = 'F5'"), QStringLiteral("Ex"), QStringLiteral("Message expiré : délai de validité dépassé"));
    // An SMS delivered to F3 before the refusal changes nothing.
    sql(QStringLiteral("INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, local_sent_at, `to`, status_name) "
                       "VALUES (13, 42, 'F3', NOW() - INTERVAL 2 DAY, '699000003', 'R');"));
    // F4 and F5 are absent because their failures do not concern the number. The contact's number
    // appears without its blanks, since a refused SMS shows the number it was sent to, whereas a
    // left-out recipient shows the number as written.
    EXPECT_EQ(lines(), (QStringList{
                           QStringLiteral("Intendant|699000078|") + unassigned + QStringLiteral("|Réunion"),
                           QStringLiteral("NOMF1 Prénom (F1)|6990001|") + numbers::TooShort(7, 9)
                               + QStringLiteral("|Conseil de classe"),
                           QStringLiteral("NOMF2 Prénom (F2)||") + numbers::kMissing + QStringLiteral("|Conseil de classe"),
                           QStringLiteral("NOMF3 Prénom (F3)|699000003|") + unassigned + QStringLiteral("|Réunion"),
                       }));

    // The school corrects F1's number; the campaign run again reaches the parent.
    sql(QStringLiteral("UPDATE personne SET tel = '699 000 001' WHERE mat = 'F1'"));
    // The line goes as soon as the number in the records differs from the recorded one, before
    // another generation has run.
    EXPECT_EQ(lines().size(), 3);
    ASSERT_TRUE(GenerateSMS(year, recipients(QStringLiteral("F1")), TPhoneNumberRule::CampaignAndRun, conseil,
                            QStringLiteral("Conseil")));
    setState(QStringLiteral("mat_eleve = 'F1'"), QStringLiteral("R"), QStringLiteral("Reçu par le destinataire"));
    // F2's number, changed but still unusable, is another number to fix once met.
    sql(QStringLiteral("UPDATE personne SET tel = '6990' WHERE mat = 'F2'"));
    // F2's old line had no number, so the new one, though too short, already removes it. Only the
    // contact and F3 remain until the next generation meets 6990.
    EXPECT_EQ(lines().size(), 2);
    ASSERT_TRUE(GenerateSMS(year, recipients(QStringLiteral("F2")), TPhoneNumberRule::CampaignAndRun, reunion,
                            QStringLiteral("Réunion")));
    // The contact's number now reaches him: a later SMS to him is delivered.
    ASSERT_TRUE(GenerateSMS(year, {intendant}, TPhoneNumberRule::CampaignOnly, conseil, QString()));
    // Only the SMS of campaign 42 becomes delivered. The refused one of campaign 41 keeps its
    // error state, so it is the later delivery that takes the contact off the list.
    setState(QStringLiteral("contact_id = 78 AND sms_group_id = 42"), QStringLiteral("R"),
             QStringLiteral("Reçu par le destinataire"));
    EXPECT_EQ(lines(), (QStringList{
                           QStringLiteral("NOMF2 Prénom (F2)|6990|") + numbers::TooShort(4, 9) + QStringLiteral("|Réunion"),
                           QStringLiteral("NOMF3 Prénom (F3)|699000003|") + unassigned + QStringLiteral("|Réunion"),
                       }));

    // The screen shows the same lines.
    TFormNumerosACorriger form(year);
    // Nothing is called between building the form and reading its grid, so the constructor has to
    // load the lines itself.
    EXPECT_EQ(form.GridNumeros->model()->rowCount(), 2);
}

// Which SMS ended in error are about the number, and the number in the records compared
// with the one the SMS went to, blanks and the country's calling code aside.
TEST_F(NumerosACorrigerTest, GatewayRefusalsThatNameTheNumber)
{
    // The SMS goes to 699000100 in each case; what varies is the state, the gateway's wording and
    // the number now in the records. 699000101 means the school has already changed the number, so
    // the refusal no longer counts, while +237 and 00237 before the same digits are no change.
    const struct Case {
        const char* state;
        QString description;
        const char* records; // G1's number in the school's records
        bool listed;
    } cases[] = {
        {"E", QStringLiteral("Numéro non attribué"), "699000100", true},
        {"E", smsgateway::kRecipientRefused, "699000100", true},
        {"E", QStringLiteral("Numero de destinataire invalide : 699000100"), "699000100", true},
        {"E", QStringLiteral("Invalid destination number"), "699000100", true},
        {"E", QStringLiteral("Numéro non attribué"), "+237 699 000 100", true},
        {"E", QStringLiteral("Numéro non attribué"), "00237699000100", true},
        {"E", QStringLiteral("Numéro non attribué"), "699000101", false},
        {"E", QStringLiteral("Échec de remise : destinataire injoignable"), "699000100", false},
        {"E", smsgateway::kNotReported, "699000100", false},
        {"E", QStringLiteral("Solde insuffisant"), "699000100", false},
        {"Ex", QStringLiteral("Message expiré : délai de validité dépassé"), "699000100", false},
        {"S", QStringLiteral("Transmis au destinataire"), "699000100", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString() + " / " + c.records);
        students(QStringLiteral("G"), {{QStringLiteral("G1"), QString::fromUtf8(c.records)}});
        // The SMS row is written directly, because a generation could not produce it from records
        // such as "+237 699 000 100", whose plus sign InvalidNumberReason refuses. Its state is
        // set just after by setState.
        sql(QStringLiteral("INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, local_sent_at, `to`) VALUES "
                           "(13, 41, 'G1', NOW(), '699000100')"));
        setState(QStringLiteral("mat_eleve = 'G1'"), QString::fromUtf8(c.state), c.description);
        // The expected number is the one the SMS went to, even where the records write it with a
        // calling code.
        const QStringList expected{QStringLiteral("NOMG1 Prénom (G1)|699000100|") + c.description
                                   + QStringLiteral("|Réunion")};
        EXPECT_EQ(lines(), c.listed ? expected : QStringList());
    }
}

TEST_F(NumerosACorrigerTest, LeftOutRecipientsAreListedOnceWithTheirReasonAndExported)
{
    // The underscore in LIKE 'N_' stands for exactly one character, which covers N1 to N4.
    // Campaign 41 may already exist from another case, so these statements work in whichever order
    // the cases run.
    sql(QStringLiteral(
        "DELETE FROM sms; DELETE FROM messages; DELETE FROM sms_numero_a_corriger;"
        "INSERT IGNORE INTO classe (code, lib) VALUES ('C6A', '6ème A');"
        "DELETE FROM eleve WHERE mat LIKE 'N_'; DELETE FROM personne WHERE mat LIKE 'N_';"
        "INSERT INTO personne (mat, nom, pnom, tel) VALUES ('N1', 'ABENA', 'Paul', '699 00 00 01'),"
        " ('N2', 'BELLO', 'Awa', NULL), ('N3', 'CHOUA', 'Eric', '6990001'), ('N4', 'DIKA', 'Lise', '69900O00A');"
        "INSERT INTO eleve (mat, idclasse) VALUES ('N1', 'C6A'), ('N2', 'C6A'), ('N3', 'C6A'), ('N4', 'C6A');"
        "INSERT INTO contact (id, name, phone_number) VALUES (77, 'Gardien', '6 99');"
        "INSERT IGNORE INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES (41, 'Réunion', NULL, 13, 'x');"));
    const auto campaign = TSmsGroup::FindById(year, 41);
    ASSERT_TRUE(campaign);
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
    // A contact is given by its id with an empty matricule. Blanks do not count towards the
    // length, so "6 99" has 3 digits.
    ASSERT_TRUE(GenerateSMS(year, {{QStringLiteral("6 99"), QString(), 77, QStringLiteral("Bonjour")}},
                            TPhoneNumberRule::None, campaign, QString()));
    EXPECT_TRUE(dialogs->texts().join(QLatin1Char('|')).contains(TSMS::kNumbersToFixHint));
    // The stored SMS of N1, refused by the gateway for its number.
    sql(QStringLiteral("UPDATE sms SET status_name = 'E', status_description = '%1' WHERE mat_eleve = 'N1'")
            .arg(QString(smsgateway::kRecipientRefused).replace(QLatin1Char('\''), QStringLiteral("''"))));

    TFormNumerosACorriger form(year);
    const QAbstractItemModel* m = form.GridNumeros->model();
    QStringList rows;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        // Reads kind, name, class, number, reason and campaign, and stops before the date, the
        // seventh column of the export, which changes with each run.
        for (int c = 0; c < 6; ++c)
            cells << m->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    // ABENA's number has lost its blanks because it comes from the stored SMS, while Gardien's "6
    // 99" is shown as written. 69900O00A has the right length, 9, so its letters are the reason
    // given. A contact has no class.
    EXPECT_EQ(rows, (QStringList{
                        QStringLiteral("Contact|Gardien||6 99|") + numbers::TooShort(3, 9) + QStringLiteral("|Réunion"),
                        QStringLiteral("Élève|ABENA Paul (N1)|6ème A|699000001|") + smsgateway::kRecipientRefused
                            + QStringLiteral("|Réunion"),
                        QStringLiteral("Élève|BELLO Awa (N2)|6ème A||") + numbers::kMissing + QStringLiteral("|Réunion"),
                        QStringLiteral("Élève|CHOUA Eric (N3)|6ème A|6990001|") + numbers::TooShort(7, 9)
                            + QStringLiteral("|Réunion"),
                        QStringLiteral("Élève|DIKA Lise (N4)|6ème A|69900O00A|") + numbers::kNotDigits
                            + QStringLiteral("|Réunion"),
                    }));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.csv"));
    // The chooser answers with the path at once, so no file dialog waits for a user. The lambda
    // holds a reference to a local variable, so the former chooser must be put back before the
    // case ends.
    CsvFileChooser previous = SetCsvFileChooser([&](QWidget*, const QString&) { return path; });
    form.BitBtnExporter->click();
    SetCsvFileChooser(std::move(previous));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(csv.contains(QStringLiteral("Élève ou contact;Nom;Classe;Numéro saisi;Motif du refus;Campagne;Date\r\n")));
    // The check stops after the reason, since the campaign and a date that varies follow it on the
    // line.
    EXPECT_TRUE(csv.contains(QStringLiteral("Élève;DIKA Lise (N4);6ème A;69900O00A;") + numbers::kNotDigits));
}

TEST_F(NumerosACorrigerTest, ReasonsOfRefusedNumbers)
{
    // The 9 passed below is the required count of digits, blanks left out. Characters other than
    // digits take precedence over the length: "+237699000001" has 13 characters but is reported as
    // not digits, not as too long. An empty reason means the number is accepted.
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
