// SMS statistics: the query per scope on a small school, the titles, the report rendered to
// a PDF file and read back with pdftotext, and the dialog with its chart.

#include "admin/UnitListingSMS.h"
#include "admin/UnitStatistiqueSMS.h"
#include "adminfixture.h"
#include "data/UnitParametres.h"
#include "data/statementcounter.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/ListingSMS.h"
#include "sms/StatistiquesSMS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace parlo;
using P = TPorteeStatistiques;

namespace {

// Loads one small school and checks the SMS figures computed from it at three levels: the rows the
// queries return, the text of the printed PDF, and what the dialogs show and hand to their
// preview. A scope or filter goes into a load function, the resulting lines are given to a report
// object, and the report is rendered only once its fields are filled. The cases share this school,
// so one that adds rows or parameters has to remove them, or the totals of the others change. Each
// student is alone in a class, so a class, a level or the technical section can be checked by hand
// against a single student's SMS.
const char* kSchool = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES
 (1, 'ESG', 'Enseignement général', 1), (2, 'TECH', 'Enseignement technique', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES
 ('6E', 'Sixième', 1, 1), ('5E', 'Cinquième', 2, 1), ('1T', 'Première technique', 3, 2);
INSERT INTO classe (code, lib, niv, id_langue) VALUES
 ('6A', '6e A', '6E', 1), ('5A', '5e A', '5E', 1), ('1TA', '1re TA', '1T', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES
 ('E01', 'ABENA', 'Marie', '677000001'), ('E02', 'BELLO', 'Jean', '677000002'), ('E03', 'CHOUA', 'Ali', '677000003');
INSERT INTO eleve (mat, idclasse) VALUES ('E01', '6A'), ('E02', '5A'), ('E03', '1TA');
INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) VALUES
 (1, 'Réunion de rentrée', 14, ''), (2, 'Frais du premier trimestre', 11, ''), (3, 'Convocation conseil', 14, ''),
 (4, 'Note au personnel', 110, '');
INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, contact_id, `to`, sms_count, status_name) VALUES
 (1, 14, 1, 'E01', NULL, '677000001', 1, 'R'),
 (2, 14, 1, 'E02', NULL, '677000002', 2, 'S'),
 (3, 14, 1, 'E03', NULL, '677000003', 1, 'E'),
 (4, 11, 2, 'E01', NULL, '677000001', 2, 'C'),
 (5, 11, 2, 'E03', NULL, '677000003', 3, 'Ex'),
 (6, 14, 3, 'E02', NULL, '677000002', 2, 'W'),
 (7, 14, 3, 'E03', NULL, '677000003', 3, 'W'),
 (8, 110, 4, NULL, 1, '699100001', 1, 'R');
-- Waiting SMS the gateway has not counted yet: their units come from the stored text
-- (161 characters: 2; 159 characters and a line break counting two: 2).
INSERT INTO messages (id, content) VALUES
 ('M1', REPEAT('a', 161)), ('M2', CONCAT(REPEAT('a', 150), '\n', REPEAT('b', 9)));
-- Row 10 repeats row 6's (campaign, student, number): a copy an older database kept.
INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, `to`, sms_count, status_name, msg_id, doublon) VALUES
 (9, 14, 3, 'E01', '677000001', 0, 'W', 'M1', 0), (10, 14, 3, 'E02', '677000002', NULL, 'W', 'M2', 10);
)sql";

// "campaign envoyes/recus/en cours/attente/echecs/expire" per row, in the report's order.
QStringList summary(const QList<TStatistiquesLigne>& lignes)
{
    // The figures are units and not numbers of SMS: an SMS with sms_count 3 adds 3. The list's
    // order is kept, so comparing the result also checks the order of the campaigns.
    QStringList rows;
    for (const auto& l : lignes)
        rows.append(QStringLiteral("%1 %2/%3/%4/%5/%6/%7")
                        .arg(l.IntituleGroupe)
                        .arg(l.Envoyes)
                        .arg(l.Recus)
                        .arg(l.EnCours)
                        .arg(l.EnAttente)
                        .arg(l.Echecs)
                        .arg(l.Expire));
    return rows;
}

} // namespace

class StatistiquesTest : public test::AdminTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpAdminSuite(QStringLiteral("stats"));
        // The school is inserted once, with fixed ids, before the first case; inserting it again
        // for each case would collide with the rows already there.
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kSchool));
    }
};

TEST_F(StatistiquesTest, QueryAndTitlePerScope)
{
    // What valeur holds depends on the scope: an id for a section, a type or a campaign, a code
    // for a level or a class, a matricule for a student, nothing for the global scope. libelle is
    // the caption put in the title; for a student it stays empty, because the title takes name and
    // class from the database.
    struct Case {
        P portee;
        QVariant valeur;
        QString libelle;
        QString titre;
        QStringList rows;
    };
    const QString frais = QStringLiteral("Frais du premier trimestre");
    // Sent counts what left the computer: sent = received + in progress (C, S) + failed +
    // expired; the waiting units stay apart, and sent + waiting are all the units.
    const Case cases[] = {
        {P::Globale, {}, {}, "Statistiques globales des SMS",
         {"Frais du premier trimestre 5/0/2/0/0/3", "Réunion de rentrée 4/1/2/0/1/0", "Convocation conseil 0/0/0/9/0/0"}},
        {P::Section, 2, "Enseignement technique", "Statistiques des SMS Section Enseignement technique",
         {"Frais du premier trimestre 3/0/0/0/0/3", "Réunion de rentrée 1/0/0/0/1/0", "Convocation conseil 0/0/0/3/0/0"}},
        {P::Niveau, "5E", "Cinquième", "Statistiques des SMS Niveau Cinquième",
         {"Réunion de rentrée 2/0/2/0/0/0", "Convocation conseil 0/0/0/4/0/0"}},
        {P::Classe, "6A", "6e A", "Statistiques des SMS Classe de 6e A",
         {"Frais du premier trimestre 2/0/2/0/0/0", "Réunion de rentrée 1/1/0/0/0/0", "Convocation conseil 0/0/0/2/0/0"}},
        {P::TypeSMS, 11, "Rappel", "Statistiques des SMS de type Rappel", {"Frais du premier trimestre 5/0/2/0/0/3"}},
        // A campaign all waiting, half of it not yet counted by the gateway.
        {P::GroupeSMS, 3, "Convocation conseil", "Statistiques des SMS du groupe Convocation conseil",
         {"Convocation conseil 0/0/0/9/0/0"}},
        {P::Eleve, " E03 ", {}, "Statistiques des SMS pour l'élève CHOUA Ali -- E03 en classe de 1TA",
         {"Frais du premier trimestre 3/0/0/0/0/3", "Réunion de rentrée 1/0/0/0/1/0", "Convocation conseil 0/0/0/3/0/0"}},
        {P::Eleve, "E99", {}, "", {}},
        {P::Eleve, "E01' OR '1'='1", {}, "", {}},
    };
    // For level 5E the only student is E02: SMS 2 gives 2 units in progress, SMS 6 gives 2
    // waiting, and SMS 10, still uncounted, gives 2 more from its text, hence 4 waiting. The
    // matricule " E03 " is found despite its blanks. An unknown matricule, or one holding quotes,
    // matches no student and gives neither rows nor title.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titre.toStdString() + " " + c.valeur.toString().toStdString());
        const TStatistiquesScope scope{c.portee, c.valeur};
        EXPECT_EQ(summary(LoadStatistiques(year, scope)), c.rows);
        EXPECT_EQ(StatistiquesTitle(year, scope, c.libelle), c.titre);
    }
}

// The units of the SMS the gateway has not counted follow PARLO_TRUNC_LONG_SMS ("1" exactly:
// one unit per text), read by the statistics' own statement: one statement per load.
TEST_F(StatistiquesTest, LongTextsCutOrNotInOneStatement)
{
    // The guard runs however the case ends. A setting of "1" left behind would turn the 9 waiting
    // units that other cases expect into 7.
    const auto restore = qScopeGuard([] {
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM parametres WHERE nom = 'PARLO_TRUNC_LONG_SMS'"));
    });
    struct Case {
        const char* valeur; // nullptr: no such parameter
        const char* row;
    };
    // With "1", the rows the gateway has counted keep their 2 and 3 units, and the two long texts
    // fall from 2 units to 1 each: 2 + 3 + 1 + 1 = 7. The value "1 " must not cut, which needs
    // care because the usual MySQL and MariaDB collations ignore trailing blanks when they compare
    // with =.
    const Case cases[] = {
        {nullptr, "Convocation conseil 0/0/0/9/0/0"},
        {"1", "Convocation conseil 0/0/0/7/0/0"},
        {"0", "Convocation conseil 0/0/0/9/0/0"},
        {"1 ", "Convocation conseil 0/0/0/9/0/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valeur ? c.valeur : "(none)");
        // Removes the value of the previous case, so that the case without a parameter really has
        // none.
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM parametres WHERE nom = 'PARLO_TRUNC_LONG_SMS'"));
        if (c.valeur)
            TParametre::Update(year, QStringLiteral("PARLO_TRUNC_LONG_SMS"), QString::fromLatin1(c.valeur), QImage(),
                               QStringLiteral("CH"), QStringLiteral("Tronquer"));
        // The counter is cumulative and is read after the parameter has been written, so the
        // difference covers the load alone. A separate query for the parameter would make it 2.
        const quint64 before = ExecutedStatements();
        EXPECT_EQ(summary(LoadStatistiques(year, {P::GroupeSMS, 3})), QStringList{QString::fromUtf8(c.row)});
        EXPECT_EQ(ExecutedStatements() - before, 1u);
    }
}

TEST_F(StatistiquesTest, ReportRenderedToPdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // A machine without the tool fails the case here instead of skipping it, since the PDF could
    // not be read back.
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is needed";
    QTemporaryDir dir;

    struct Case {
        const char* name;
        TStatistiquesScope scope;
        QStringList present;
    };
    const Case cases[] = {
        {"global", {P::Globale, {}},
         {"Statistiques globales des SMS", "REPUBLIQUE DU CAMEROUN", "MINISTRY OF SECONDARY EDUCATION", "Réunion de rentrée",
          "Convocation des parents", "Sous-Totaux :", "Totaux :", "Enoyés", "En cours", "Observations", "Imprimé le 14/12/2026 08:30",
          "Page 1/1"}},
        // A scope without SMS: header, title and zero totals.
        {"empty", {P::GroupeSMS, 4}, {"Statistiques des SMS du groupe Note au personnel", "Totaux :", "Paix-Travail-Patrie"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormEtatStatistiquesSMS report;
        // Header, lines, title and print time are all set before SavePdf, which renders what the
        // object holds at that moment.
        InitDocumentsHeader(year, true, report.Header);
        report.Lignes = LoadStatistiques(year, c.scope);
        // The caption is passed for both scopes, but the global title does not use it.
        report.Titre = StatistiquesTitle(year, c.scope, QStringLiteral("Note au personnel"));
        // A fixed print time lets the case expect "Imprimé le 14/12/2026 08:30" word for word.
        report.ImprimeLe = QDateTime(QDate(2026, 12, 14), QTime(8, 30));
        const QString pdf = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
        report.SavePdf(pdf);

        QProcess p;
        // The -layout option keeps the cells of a table row on one line of text, which the
        // patterns for the totals below rely on. The last "-" sends the text to standard output,
        // where it is read.
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& s : c.present)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n---\n" << text.toStdString();
        if (QByteArray(c.name) == "global") {
            // The grand totals: 9 units sent (1 received, 4 in progress, 1 failed, 3 expired)
            // and 9 waiting; the footnote says how a row adds up.
            static const QRegularExpression totals(QStringLiteral("Totaux :\\s+9\\s+1\\s+4\\s+9\\s+1\\s+3"));
            // The footnote may be broken over several lines in the PDF; simplified() turns each
            // run of blanks and line ends into one space before the search.
            EXPECT_TRUE(text.simplified().contains(kStatistiquesNote)) << text.toStdString();
            EXPECT_TRUE(totals.match(text).hasMatch()) << text.toStdString();
        } else {
            // A scope without lines must still print its totals row, with six zeros and not empty
            // cells.
            static const QRegularExpression zeros(QStringLiteral("Totaux :\\s+0\\s+0\\s+0\\s+0\\s+0\\s+0"));
            EXPECT_TRUE(zeros.match(text).hasMatch()) << text.toStdString();
        }
    }
}

TEST_F(StatistiquesTest, DialogScopesPreviewAndChart)
{
    TFormStatistiqueSMS form(session, QStringLiteral("Parlo Test"));
    // Fills the boxes and selects the first section, with the first level of that section and the
    // first class of that level. Index 0 is the global scope, which needs no choice, so the
    // selectors checked below start disabled.
    form.Initialiser();
    EXPECT_EQ(form.PorteeIndex(), 0);
    EXPECT_EQ(form.ComboBoxSection->currentText(), QStringLiteral("Enseignement général"));
    EXPECT_EQ(form.ComboBoxNiveau->currentText(), QStringLiteral("Sixième"));
    EXPECT_EQ(form.ComboBoxClasse->currentText(), QStringLiteral("6e A"));
    for (QWidget* w : std::initializer_list<QWidget*>{form.ComboBoxSection, form.ComboBoxNiveau, form.ComboBoxClasse,
                                                      form.ComboBoxTypeSMS, form.ComboBoxGroupeSMS, form.EditMatricule})
        EXPECT_FALSE(w->isEnabled());

    // Index 3 is the class scope. The section box is enabled along with the class box, because the
    // class is reached through its section, while the matricule belongs to the student scope.
    form.SetPorteeIndex(3);
    EXPECT_TRUE(form.ComboBoxSection->isEnabled());
    EXPECT_TRUE(form.ComboBoxClasse->isEnabled());
    EXPECT_FALSE(form.EditMatricule->isEnabled());
    // Changing the section must refill the levels and, from the new level, the classes. Otherwise
    // the class box would still offer a class of the former section.
    choose(form.ComboBoxSection, QStringLiteral("Enseignement technique"));
    EXPECT_EQ(form.ComboBoxNiveau->currentText(), QStringLiteral("Première technique"));
    EXPECT_EQ(form.ComboBoxClasse->currentText(), QStringLiteral("1re TA"));

    QString titre;
    QStringList campagnes;
    // The handler takes the place of the preview window and keeps what the report held, so the
    // checks can follow the click. Building the document here also proves that the lines can be
    // laid out.
    form.ShowPreview = [&](const TFormEtatStatistiquesSMS& report) {
        titre = report.Titre;
        campagnes = summary(report.Lignes);
        const auto doc = report.BuildDocument();
        EXPECT_TRUE(doc->toPlainText().contains(QStringLiteral("Sous-Totaux :")));
    };
    form.BitBtnImprimer->click();
    // The title uses the class name shown in the box, "1re TA", not its code 1TA. The three
    // campaigns are those that wrote to E03, the only student of that class.
    EXPECT_EQ(titre, QStringLiteral("Statistiques des SMS Classe de 1re TA"));
    EXPECT_EQ(campagnes.size(), 3);

    form.BitBtnGraphique->click();
    // Each series is one state and its values follow the campaigns in the report's order: Frais,
    // Réunion, Convocation. "Expiré: 3,0,0" is thus SMS 5, the 3 units of the Frais campaign that
    // E03 did not receive in time.
    EXPECT_EQ(form.ChartCategories(),
              (QStringList{"Reçus: 0,0,0", "En cours: 0,0,0", "Echecs: 0,1,0", "Expiré: 3,0,0", "En attente: 0,0,3"}));
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->texts().join(u'\n').toStdString();

    // One student's statistics without a matricule: the matricule is asked for, nothing printed.
    form.SetPorteeIndex(6);
    form.EditMatricule->setText(QStringLiteral("  "));
    // titre still holds the title of the class report, so a marker is put in its place; it would
    // be overwritten if the preview were called.
    titre = QStringLiteral("<none>");
    form.BitBtnImprimer->click();
    form.BitBtnGraphique->click();
    EXPECT_EQ(titre, QStringLiteral("<none>"));
    // Exactly two messages, one for each button. The check above found no dialog before these
    // clicks, so neither button can stay silent or show another text.
    EXPECT_EQ(dialogs->texts(), QStringList(2, QStringLiteral("Veuillez saisir le matricule de l'élève.")));
}

TEST_F(StatistiquesTest, LikelyRecipientsOfAStudentCampaign)
{
    // Three students whose number would be stored; an excluded one, a short number and a
    // number with a letter do not count.
    sql(QStringLiteral("INSERT INTO personne (mat, nom, tel) VALUES ('E04', 'DIKA', '677 000 004'), ('E05', 'EKO', '67700'),"
                       " ('E06', 'FOTSO', '67700000A');"
                       "INSERT INTO eleve (mat, idclasse, exclu) VALUES ('E04', '6A', '1'), ('E05', '6A', '0'), ('E06', '6A', '0');"));
    // E01, E02 and E03 remain: E04 has a complete number but is excluded, E05's is too short and
    // E06's ends with a letter. The separate count below must agree with this list.
    const QList<TMaskValues> recipients = StudentRecipientsOfCampaign(year);
    EXPECT_EQ(recipients.size(), 3);
    EXPECT_EQ(CountStudentsWithValidNumber(year), 3);
    // 140 characters leave room for 20 more in one unit. "Enseignement général" has exactly 20 and
    // still fits, whereas "Enseignement technique" has 22 and makes 162, so two units are counted
    // for all three recipients although only E03 needs them.
    const QString a140(140, QLatin1Char('a'));
    struct Case {
        QString mask;
        bool students;
        QString cost;
    };
    // For the name and class case, even the longest name, "ABENA Marie" with 11 characters, and
    // the longest class, "1re TA" with 6, give 140 + 11 + 1 + 6 = 158, so one unit is enough. A
    // field whose value is not known can only lengthen the text, hence "au moins".
    const QList<Case> cases{
        {QString(161, QLatin1Char('a')), true, "2 unités par SMS × 3 destinataire(s) = 6 unités pour la campagne"},
        // The longest section, "Enseignement technique", takes the text past 160.
        {a140 + "${SECTION}", true, "2 unités par SMS × 3 destinataire(s) = 6 unités pour la campagne"},
        {a140 + "${NOM_ELEVE}|${CLASSE}", true, "1 unités par SMS × 3 destinataire(s) = 3 unités pour la campagne"},
        // An amount is only known at the generation.
        {QString(155, QLatin1Char('a')) + "${MONTANT_A_PAYER}", true,
         "au moins 1 unités par SMS × 3 destinataire(s) = au moins 3 unités pour la campagne"},
        {"Bonjour ${NOM_CONTACT}", false, "au moins 1 unités par SMS"},
        {"Bonjour", false, "1 unités par SMS"},
    };
    // A null pointer means that the recipients are not known. The text then gives the units of one
    // SMS, without multiplying them.
    for (const Case& c : cases)
        EXPECT_EQ(CampaignCostText(c.mask, c.students ? &recipients : nullptr), c.cost) << c.mask.toStdString();
    // The added students would change the recipients for the rest of the suite. The checks above
    // are EXPECT and not ASSERT, so a failed one does not stop the case before this line.
    sql(QStringLiteral("DELETE FROM eleve WHERE mat IN ('E04', 'E05', 'E06'); DELETE FROM personne WHERE mat IN ('E04', 'E05', 'E06');"));
}

TEST_F(StatistiquesTest, ListingOfTheSmsWithTheListFilters)
{
    // Rows 20 and 21 fall within the period of 7 to 14 December used below; row 22, dated 1
    // December, falls outside it and must not appear under the filters tried.
    sql(QStringLiteral(
        // Dated rows beside the fixture's, which hold the same keys: kept as older copies.
        "INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, `to`, sms_count, status_name, msg_id, local_sent_at,"
        " doublon) VALUES"
        " (20, 14, 1, 'E01', '677000001', 1, 'R', 'M1', '2026-12-10 09:00:00', 20),"
        " (21, 11, 2, 'E02', '677000002', 2, 'W', 'M1', '2026-12-11 10:00:00', 21),"
        " (22, 14, 1, 'E03', '677000003', 1, 'E', 'M2', '2026-12-01 08:00:00', 22);"));
    // A guard is used because an ASSERT further down can leave the case early, and these three
    // rows would then add to the statistics of other cases.
    const auto cleanup = qScopeGuard([this] { sql(QStringLiteral("DELETE FROM sms WHERE id IN (20, 21, 22)")); });
    // Statut is the readable label and not the stored letter: R is shown as "Received" and W as
    // "Not yet send".
    const auto rows = [](const QList<TListingLigne>& lignes) {
        QStringList texts;
        for (const TListingLigne& l : lignes)
            texts.append(QStringLiteral("%1|%2|%3|%4|%5").arg(l.Eleve, l.Telephone, l.Campagne, l.Statut).arg(l.NombreSMS));
        return texts;
    };
    const QString abena = QStringLiteral("E01 -- ABENA Marie|677000001|Réunion de rentrée|Received|1");
    const QString bello = QStringLiteral("E02 -- BELLO Jean|677000002|Frais du premier trimestre|Not yet send|2");
    struct Case {
        const char* name;
        std::function<void(TListeMessageFiltre&)> set;
        QStringList rows;
    };
    // Each case changes one field on top of the period. " 000 002" finds 677000002, so blanks are
    // dropped and part of a number is enough; "bello" finds BELLO whatever the case of the
    // letters. "%" must find nothing: taken as an SQL wildcard it would return both rows.
    const Case cases[] = {
        {"period", [](TListeMessageFiltre&) {}, {abena, bello}},
        {"class", [](TListeMessageFiltre& f) { f.CodeClasse = QStringLiteral("6A"); }, {abena}},
        {"state", [](TListeMessageFiltre& f) { f.Statut = QStringLiteral("W"); }, {bello}},
        {"campaign", [](TListeMessageFiltre& f) { f.IdSmsGroup = 2; }, {bello}},
        {"number", [](TListeMessageFiltre& f) { f.Numero = QStringLiteral(" 000 002"); }, {bello}},
        {"student", [](TListeMessageFiltre& f) { f.Recherche = QStringLiteral("bello"); }, {bello}},
        {"wildcard", [](TListeMessageFiltre& f) { f.Numero = QStringLiteral("%"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TListeMessageFiltre f;
        f.Periode = true;
        f.Debut = QDate(2026, 12, 7);
        f.Fin = QDate(2026, 12, 14);
        c.set(f);
        EXPECT_EQ(rows(LoadListingSMS(year, f)), c.rows);
    }

    // The dialog: its filters, the title that names them, the printed document.
    TFormListingSMS form(session, QStringLiteral("Parlo Test"));
    form.Initialiser();
    form.DateTimePickerDebut->setDate(QDate(2026, 12, 7));
    form.DateTimePickerFin->setDate(QDate(2026, 12, 14));
    choose(form.ComboBoxSection, QStringLiteral("Enseignement général"));
    choose(form.ComboBoxNiveau, QStringLiteral("Sixième"));
    choose(form.ComboBoxClasse, QStringLiteral("6e A"));
    // Stays empty if the preview is never called or if pdftotext does not finish, so the single
    // check after the click catches both.
    std::optional<QString> pdfText;
    QTemporaryDir dir;
    form.ShowPreview = [&](const TFormEtatListingSMS& report) {
        // Section and level are chosen too, but the title names only the class, the narrowest of
        // the three filters.
        EXPECT_EQ(report.Titre, QStringLiteral("Listing des SMS du 07/12/2026 au 14/12/2026 (classe 6e A)"));
        EXPECT_EQ(rows(report.Lignes), QStringList{abena});
        const QString pdf = dir.filePath(QStringLiteral("listing.pdf"));
        report.SavePdf(pdf);
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (p.waitForFinished(30000))
            pdfText = QString::fromUtf8(p.readAllStandardOutput());
    };
    form.BitBtnImprimer->click();
    ASSERT_TRUE(pdfText.has_value());
    // Only the words "Imprimé le" are expected, without a date, since no print time is fixed for a
    // report the dialog builds.
    for (const char* s : {"REPUBLIQUE DU CAMEROUN", "MINISTRY OF SECONDARY EDUCATION", "Listing des SMS du 07/12/2026",
                          "E01 -- ABENA Marie", "677000001", "Received", "Totaux : 1 méssage", "Imprimé le", "Page 1/1"})
        EXPECT_TRUE(pdfText->contains(QString::fromUtf8(s))) << s << "\n" << pdfText->toStdString();
    // BELLO's SMS lies within the period but belongs to class 5A, so its absence shows that the
    // class filter reached the printed document.
    EXPECT_FALSE(pdfText->contains(QStringLiteral("BELLO")));
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->texts().join(u'\n').toStdString();
}
