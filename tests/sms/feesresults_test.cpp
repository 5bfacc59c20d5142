// Fee messages (receipts, reminders, insolvency) and result messages (averages, evaluation
// marks): the screens as widgets against a year database of the private server, their
// lists, cascades, masks and runs.

#include "data/maindatamodule.h"
#include "data/session.h"
#include "data/sqlquery.h"
#include "school/UniteCEleve.h"
#include "school/UniteCFrais.h"
#include "school/UniteCRecu.h"
#include "sms/AlerteVersement.h"
#include "sms/GenerationSMS.h"
#include "sms/MessageMoyenne.h"
#include "sms/forms/EnvoieMessageAlerteVersement.h"
#include "sms/forms/EnvoieMessageEvaluation.h"
#include "sms/forms/MessageEvaluation.h"
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"
#include "support/installation.h"
#include "support/testenv.h"
#include "ui/TriStateSelection.h"
#include "ui/formutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

// Sections ESG (level 6E, classes 6A, 6B) and TECH (level 1T, class 1TA). E1 and E2 share a
// parent's phone. Fees for 6E: Scolarité (100 000 in instalments of 60 000 and 40 000) and
// APE (10 000); Option musique is optional. E1 has a reduction of 20 000 on Scolarité and
// has paid 60 000; E3 has paid exactly everything; E4 (1TA) nothing; E5 is excluded; E7's
// first instalment was cancelled after a payment of 30 000 and re-issued at 30 000.
const char* const kSchool = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1),
  (2, 'TECH', 'Enseignement technique', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1), ('1T', 'Première technique', 2, 2);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6A', '6e A', '6E', 1), ('6B', '6e B', '6E', 1),
  ('1TA', '1re TA', '1T', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E1', 'ABENA', 'Marie', '677000001'),
  ('E2', 'BELLO', 'Jean', '677000001'), ('E3', 'CHOUA', 'Anne', '677000003'), ('E4', 'DJOKO', 'Paul', '677000004'),
  ('E5', 'EKANI', 'Luc', '677000005'), ('E6', 'FOUDA', NULL, '677000006'), ('E7', 'GUEMO', 'Eve', '677000007');
INSERT INTO eleve (mat, idclasse, en_regle, exclu, dnais, lnais) VALUES ('E1', '6A', '0', '0', '2012-03-05', 'Yaoundé'),
  ('E2', '6A', '0', '0', NULL, NULL), ('E3', '6A', '1', '0', NULL, NULL), ('E4', '1TA', '0', '0', NULL, NULL),
  ('E5', '6A', '0', '1', NULL, NULL), ('E6', '6B', '1', '0', NULL, NULL), ('E7', '6A', '0', '0', NULL, NULL);
INSERT INTO frais (id, libelle, montant, priorite) VALUES (1, 'Scolarité', 100000, 2), (2, 'APE', 10000, 1),
  (3, 'Option musique', 5000, 3);
INSERT INTO frais_niveau (id, id_frais, code_niveau, etat, optionnel) VALUES (1, 1, '6E', 'V', '0'),
  (2, 2, '6E', 'V', '0'), (3, 1, '1T', 'V', '0'), (4, 3, '6E', 'V', '1');
INSERT INTO tranche (id, id_frais, libelle, montant) VALUES (1, 1, 'T1', 60000), (2, 1, 'T2', 40000),
  (3, 2, 'APE', 10000);
INSERT INTO tranche_eleve (id, id_tranche, mat_eleve, montant, etat) VALUES
  (1, 1, 'E1', 48000, 'V'), (2, 2, 'E1', 32000, 'V'), (3, 3, 'E1', 10000, 'V'),
  (4, 1, 'E2', 60000, 'V'), (5, 2, 'E2', 40000, 'V'), (6, 3, 'E2', 10000, 'V'),
  (7, 1, 'E3', 60000, 'V'), (8, 2, 'E3', 40000, 'V'), (9, 3, 'E3', 10000, 'V'),
  (10, 1, 'E4', 60000, 'V'), (11, 2, 'E4', 40000, 'V'), (12, 1, 'E5', 60000, 'V'),
  (13, 1, 'E7', 60000, 'A'), (14, 1, 'E7', 30000, 'V'), (15, 2, 'E7', 40000, 'V');
INSERT INTO recu (numero, net_a_payer, montant_du_versement, montant_deja_verse, solde, reduction, mat_eleve, `date`,
  heure, etat) VALUES
  ('R002', 90000, 10000, 60000, 30000, 20000, 'E1', CURDATE(), '09:00:00', 'V'),
  ('R001', 90000, 50000, 50000, 40000, 20000, 'E1', CURDATE(), '08:00:00', 'V'),
  ('R003', 110000, 110000, 110000, 0, 0, 'E3', CURDATE(), '08:30:00', 'V'),
  ('R004', 110000, 5000, 5000, 105000, 0, 'E2', CURDATE() - INTERVAL 20 DAY, '08:00:00', 'V'),
  ('R005', 90000, 30000, 90000, 0, 20000, 'E1', CURDATE(), '10:00:00', 'A'),
  ('R006', 100000, 30000, 30000, 70000, 0, 'E7', CURDATE() - INTERVAL 30 DAY, '10:00:00', 'V');
INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu) VALUES (1, 48000, 1, 'R001'), (2, 2000, 2, 'R001'),
  (3, 10000, 3, 'R002'), (4, 60000, 7, 'R003'), (5, 40000, 8, 'R003'), (6, 10000, 9, 'R003'), (7, 5000, 4, 'R004'),
  (8, 30000, 2, 'R005'), (9, 30000, 13, 'R006');
INSERT INTO moyenne_seq (eleve, `sequence`, moyenne) VALUES ('E1', 1, 14.5), ('E2', 1, 14.5), ('E3', 1, 12),
  ('E7', 1, 0), ('E5', 1, -1), ('E4', 1, 18);
INSERT INTO moyenne_trim (eleve, trimestre, moyenne) VALUES ('E1', 1, 11), ('E3', 1, 13), ('E2', 1, NULL);
INSERT INTO moyenne_an (eleve, moyenne) VALUES ('E1', 12.25), ('E3', 9.5);
INSERT INTO config_nb_devoir_seq (id, classe, `sequence`, nb_devoir) VALUES (1, '6A', 1, 2), (2, '6A', 2, 1);
INSERT INTO proportion_devoirs (id, intitule, idconfig, proportion) VALUES (1, 'Interrogation', 1, 50),
  (2, 'Devoir 1', 1, 50), (3, 'Devoir 2', 2, 100);
INSERT INTO moyennes_evaluation (matricule_eleve, `sequence`, evaluation, moyenne) VALUES ('E1', '1', 'Devoir 1', 15),
  ('E2', '1', 'Devoir 1', 15), ('E3', '1', 'Devoir 1', 9), ('E5', '1', 'Devoir 1', -1), ('E7', '1', 'Interrogation', 11);
INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES
  (1, 'Reçus', NULL, 10, '${SECTION}|${NIVEAU}|${CLASSE}|${NOM_ELEVE}|${MATRICULE_ELEVE}|${D_NAIS}|${L_NAIS}|${MONTANT_VERSEMENT}|${MONTANT_DEJA_VERSE}|${MONTANT_RESTE_A_PAYER}|${MONTANT_REDUCTION}'),
  (2, 'Rappel', NULL, 11, '${SECTION}|${NIVEAU}|${CLASSE}|${NOM_ELEVE}|${MATRICULE_ELEVE}|${MONTANT_A_PAYER}|${MONTANT_DEJA_VERSE}|${MONTANT_RESTE_A_PAYER}|${MONTANT_REDUCTION}'),
  (3, 'Insolvables', NULL, 12, 'Insolvable ${NOM_ELEVE} reste ${MONTANT_RESTE_A_PAYER}'),
  (4, 'Séquence 1', '1', 1, '${SECTION}|${NIVEAU}|${CLASSE}|${NOM_ELEVE}|${MOYENNE_ELEVE}|${RANG}|${MOYENNE_CLASSE}|${MOYENNE_MAX}|${MOYENNE_MIN}|${ECART_TYPE}|${SEQUENCE}|${EFFECTIF_CLASSE}'),
  (5, 'Trimestre 1', '1', 2, '${NOM_ELEVE} T${TRIMESTRE} ${MOYENNE_ELEVE} ${RANG}/${EFFECTIF_CLASSE}'),
  (6, 'Année', NULL, 3, '${NOM_ELEVE} an ${MOYENNE_ELEVE} ${RANG}/${EFFECTIF_CLASSE} ${SEQUENCE}'),
  (7, 'Séquence x', 'x', 1, '${NOM_ELEVE}'),
  (8, 'Devoirs', NULL, 17, '${CLASSE}|${NOM_ELEVE}|${MOYENNE_ELEVE}|${RANG}|${MOYENNE_CLASSE}|${MOYENNE_MAX}|${MOYENNE_MIN}|${EFFECTIF_CLASSE}|${ECART_TYPE}');
)sql";

// Reads the rows in display order, so comparing the result checks a list's sorting as well as its
// content. An empty list gives an empty QStringList.
QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Chooses an entry by its displayed text, as a user would, so the screen's own reaction to the
// index change runs the cascade. Qt signals no change when the entry is already the current one.
void select(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    // ASSERT leaves only this helper, not the calling test: after a missing text the test records
    // the failure and goes on with the previous choice still selected.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// The summary of a generation: the storage's three lines, the recipients left out before
// storing, and, when nothing was stored, the sentence that says so first.
QString summary(int recorded, int previous, int invalid, int leftOut = 0)
{
    // The order of the parts counts, since the tests compare whole dialog texts. For example
    // summary(1, 1, 0) has neither the opening sentence nor the hint, summary(0, 0, 0) starts with
    // the sentence, and the hint about numbers to fix needs at least one invalid number.
    return (recorded == 0 ? QStringLiteral("Aucun nouveau SMS n'a été enregistré.\r\n\r\n")
                          : QString())
        + QStringLiteral("Enregistrés: %1\r\nPrécédemment enregistrés: %2\r\nNuméros de télphone absents ou "
                         "incorrects : %3\r\nNuméros déjà servis dans cette campagne ou plus haut dans la liste "
                         "(écartés) : %4")
              .arg(recorded)
              .arg(previous)
              .arg(invalid)
              .arg(leftOut)
        + (invalid > 0 ? QStringLiteral("\r\n\r\n") + TSMS::kNumbersToFixHint : QString());
}

// All tests share one installation and one year database, built once from kSchool, while
// connection, session and recorded dialogs are new for each test. SetUp clears only the sms and
// messages tables, so a test that changes students, fees, receipts or averages has to put them
// back itself, or the counts and balances expected by later tests no longer hold.
class FeesResultsTest : public ::testing::Test {
protected:
    // Runs once before the first test. The year must exist before kSchool is loaded, because the
    // script is run against the database named after it.
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("feesres"));
        year = inst->addYear(QStringLiteral("a"), true);
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kSchool));
    }
    static void TearDownTestSuite()
    {
        // The installation lives in a static raw pointer, so it has to be deleted here; clearing
        // the pointer leaves nothing dangling for a later use of the suite.
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        // The connection comes first: stored() reads through dm's year connection, whereas sql()
        // addresses the same database by its name.
        inst->connect(dm, year);
        // The SMS rows go before the messages they point to through msg_id. Without this, SMS of
        // an earlier test would make students count as already messaged.
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
        session.Annee = year;
        auto recorder = std::make_unique<test::RecordingSounds>();
        // setSoundPlayer hands back the player it replaces. It is kept for TearDown, so that the
        // recorder does not outlive the test.
        previousSounds = platform::setSoundPlayer(std::move(recorder));
    }
    void TearDown() override { platform::setSoundPlayer(std::move(previousSounds)); }

    void sql(const QString& statement) { test::runSql(YearDatabaseName(year), statement); }
    // Gives each stored SMS as "student number [subject] text". The extra SQL lands between the
    // join and ORDER BY, so it must be a WHERE clause. Sorting by student, then text, makes the
    // result independent of the order of insertion.
    QStringList stored(const QString& extra = QString())
    {
        SqlQuery q(dm.YearSQLConnection(),
                   QStringLiteral("SELECT CONCAT(s.mat_eleve, ' ', s.`to`, ' [', s.objet, '] ', m.content) FROM sms s "
                                  "JOIN messages m ON m.id = s.msg_id ")
                       + extra + QStringLiteral(" ORDER BY s.mat_eleve, m.content"));
        q.exec();
        QStringList values;
        while (q.next())
            values.append(q.value(0).toString());
        return values;
    }

    // Builds a screen as the chooser would hand it over. The campaign and the one-SMS-per-number
    // choice are set before InitData, which leaves the lists filled and ready for the checks. The
    // form is never shown, so the tests work on its widgets directly.
    template <class Form>
    std::unique_ptr<Form> screen(int campaign, bool unSmsParNumero = true)
    {
        auto form = std::make_unique<Form>(session);
        form->SmsGroup = TSmsGroup::FindById(year, campaign);
        form->UnSmsParNumero = unSmsParNumero;
        form->InitData();
        return form;
    }

    // Static because they belong to the suite, not to a test: GoogleTest creates a new fixture
    // object for each test, which would lose them.
    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
    SessionState session;
    // Records the texts of the dialogs in order, questions included, and takes the answers to
    // give. It starts empty in each test; within a test, clear() separates one click's dialogs
    // from the next.
    test::ScopedDialogs dialogs;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
};

} // namespace

// Walks the receipt screen from its defaults through sorting, section and period, reading the list
// again after each change to show that every control refreshes it.
TEST_F(FeesResultsTest, ReceiptListCascadeAndAllEntries)
{
    auto form = screen<TFormEnvoieMessageAlerteVersement>(1);
    const QDate today = QDate::currentDate();
    // The period starts on the Monday of the current week: on a Wednesday, dayOfWeek() is 3 and 1
    // - 3 goes back two days; on a Monday nothing is subtracted.
    EXPECT_EQ(form->DateTimePickerDebutPeriode->date(), today.addDays(1 - today.dayOfWeek()));
    EXPECT_EQ(form->DateTimePickerFinPeriode->date(), today);
    // isHidden reports an explicit hide. isVisible would be false for every widget here, because
    // the window itself is not shown.
    EXPECT_TRUE(form->GroupBoxListeFrais->isHidden());
    EXPECT_EQ(form->ComboBoxSection->currentText(), QStringLiteral("Toutes les sections"));
    EXPECT_EQ(form->ComboBoxNiveau->currentText(), QStringLiteral("Tous les niveaux"));
    EXPECT_EQ(form->RadioGroupTrisItemIndex(), 0);

    // The valid receipts of the week, by name then number; then by number.
    const QString d = today.toString(QStringLiteral("dd/MM/yyyy"));
    // R005 is of today but has state 'A', and R004 and R006 are 20 and 30 days old, so three
    // receipts remain. R002 is inserted before R001 in the data, which shows that the order comes
    // from the sort. E3 has no birth date or place, hence the gaps in his line.
    const QStringList byName{d + QStringLiteral(", R001, 50 000,00, E1, ABENA Marie, Né(e) le 05/03/2012 à Yaoundé, 6A, 677000001"),
                             d + QStringLiteral(", R002, 10 000,00, E1, ABENA Marie, Né(e) le 05/03/2012 à Yaoundé, 6A, 677000001"),
                             d + QStringLiteral(", R003, 110 000,00, E3, CHOUA Anne, Né(e) le  à , 6A, 677000003")};
    EXPECT_EQ(itemTexts(form->CheckListBoxRecu), byName);
    form->RadioButtonNumeroRecu->click();
    EXPECT_EQ(itemTexts(form->CheckListBoxRecu).size(), 3);
    EXPECT_TRUE(itemTexts(form->CheckListBoxRecu)[0].contains(QStringLiteral("R001")));

    // Section TECH: its level only, no receipt this week; back to all sections.
    select(form->ComboBoxSection, QStringLiteral("Enseignement technique"));
    EXPECT_EQ(form->CheckListBoxRecu->count(), 0);
    // The entry for all levels plus the one level of TECH.
    EXPECT_EQ(form->ComboBoxNiveau->count(), 2);
    select(form->ComboBoxSection, QStringLiteral("Toutes les sections"));
    EXPECT_EQ(form->CheckListBoxRecu->count(), 3);
    // A period that starts later empties the list.
    form->DateTimePickerDebutPeriode->setDate(today.addDays(1));
    EXPECT_EQ(form->CheckListBoxRecu->count(), 0);
}

// Sends two receipts of the same student twice over, with and without the one-SMS-per-number
// choice. Both runs store the same single SMS; they differ only in the summary line that counts
// the second receipt.
TEST_F(FeesResultsTest, ReceiptsOfOneStudentWithAndWithoutTheSingleSmsBox)
{
    for (const bool unique : {true, false}) {
        // The second pass needs empty tables as well: an SMS kept from the first would turn its
        // new recording into one recorded before.
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
        auto form = screen<TFormEnvoieMessageAlerteVersement>(1, unique);
        dialogs->clear();
        // With no receipt ticked, the click ends at the request to choose one; no confirmation is
        // asked.
        form->BitBtn1->click();
        EXPECT_EQ(dialogs->texts(), QStringList{versements::kRecuRequis});

        form->CheckBoxRecuToutSelectionner->click();
        EXPECT_EQ(form->LabelSelection->text(), QStringLiteral("Sélection : 3"));
        // Unticks R003, the receipt of E3, and leaves the two of E1. The box for all turns partial
        // and the counter follows.
        form->CheckListBoxRecu->item(2)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(form->CheckBoxRecuToutSelectionner->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(form->LabelSelection->text(), QStringLiteral("Sélection : 2"));
        // The spaces around the subject are there to be trimmed: the stored SMS carries "[Reçus]".
        form->EditObjet->setText(QStringLiteral("  Reçus  "));
        dialogs->clear();
        form->BitBtn1->click();
        // With no filter chosen, the section and level placeholders take the texts of the combo
        // boxes, whereas the class is the student's own. The amounts that follow are those of
        // R001, which comes first in the list: 50 000 paid, 50 000 in total, 40 000 left, 20 000
        // reduction.
        const QString section = QStringLiteral("Toutes les sections|Tous les niveaux|6A|ABENA Marie|E1|05/03/2012|Yaoundé|");
        // A campaign holds one SMS per student and number: without the box, the second
        // receipt's SMS meets the first one's and counts as recorded before.
        const QStringList expected{QStringLiteral("E1 677000001 [Reçus] ") + section
                                   + QStringLiteral("50 000|50 000|40 000|20 000")};
        EXPECT_EQ(stored(), expected) << unique;
        // The confirmation counts the two ticked receipts in both passes. With the choice on, the
        // second is left out before storing, giving summary(1, 0, 0, 1); with it off, it reaches
        // the storage and is found there, giving summary(1, 1, 0, 0).
        EXPECT_EQ(dialogs->texts(),
                  (QStringList{generation::ConfirmationText(form->SmsGroup, 2), summary(1, unique ? 0 : 1, 0, unique ? 1 : 0),
                               generation::SuccessText(year)}));
    }
}

// Follows the two linked lists of the reminder screen: the ticked fees decide which students owe
// and how much, and section and class narrow both lists.
TEST_F(FeesResultsTest, FeeAndStudentListsOfTheReminders)
{
    auto form = screen<TFormEnvoieMessageAlerteVersement>(2);
    EXPECT_FALSE(form->GroupBoxListeFrais->isHidden());
    // Period and sort order concern receipts, so both are disabled for a reminder campaign.
    EXPECT_FALSE(form->DateTimePickerDebutPeriode->isEnabled());
    EXPECT_FALSE(form->RadioGroupTris->isEnabled());
    // Compulsory fees by priority: every level.
    EXPECT_EQ(itemTexts(form->CheckListBoxFrais), (QStringList{"Scolarité", "APE"}));
    EXPECT_EQ(form->CheckAllCheckBox->checkState(), Qt::Checked);
    // The ids follow the display order, highest priority value first: Scolarité (2) before APE
    // (1). Option musique is optional and does not appear.
    EXPECT_EQ(form->getListeIDFrais(), QStringLiteral("1, 2"));
    // E3 paid exactly, E5 is excluded: neither listed; by name.
    EXPECT_EQ(itemTexts(form->CheckListBoxRecu),
              (QStringList{"E1, ABENA Marie, 30 000,00", "E2, BELLO Jean, 105 000,00", "E4, DJOKO Paul, 100 000,00",
                           "E7, GUEMO Eve, 70 000,00"}));

    // Only Scolarité: the balances on that fee.
    form->CheckListBoxFrais->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(form->CheckAllCheckBox->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(form->getListeIDFrais(), QStringLiteral("1"));
    // E1 keeps the same 30 000 because his APE is fully paid: 80 000 - 50 000. E2 drops by the
    // unpaid 10 000 of APE, from 105 000 to 95 000.
    EXPECT_EQ(itemTexts(form->CheckListBoxRecu).first(), QStringLiteral("E1, ABENA Marie, 30 000,00"));
    EXPECT_EQ(itemTexts(form->CheckListBoxRecu)[1], QStringLiteral("E2, BELLO Jean, 95 000,00"));

    // The level TECH: its fee only; the untick of APE is kept when 6E comes back.
    select(form->ComboBoxSection, QStringLiteral("Enseignement technique"));
    EXPECT_EQ(itemTexts(form->CheckListBoxFrais), QStringList{"Scolarité"});
    EXPECT_EQ(itemTexts(form->CheckListBoxRecu), QStringList{"E4, DJOKO Paul, 100 000,00"});
    select(form->ComboBoxSection, QStringLiteral("Enseignement général"));
    select(form->ComboBoxClasse, QStringLiteral("6e A"));
    EXPECT_EQ(itemTexts(form->CheckListBoxFrais), (QStringList{"Scolarité", "APE"}));
    // APE is shown again but still unticked, so the fee list was refilled without losing the
    // user's choice.
    EXPECT_EQ(form->getListeIDFrais(), QStringLiteral("1"));

    // From the greyed box a click ticks every fee, the next unticks them all, which empties
    // the student list; generating is then refused.
    form->CheckAllCheckBox->click();
    EXPECT_EQ(form->CheckAllCheckBox->checkState(), Qt::Checked);
    EXPECT_EQ(CheckedCount(form->CheckListBoxFrais), 2);
    form->CheckAllCheckBox->click();
    EXPECT_EQ(form->CheckAllCheckBox->checkState(), Qt::Unchecked);
    // No ticked fee means no debt to look for, not every fee; the student list is therefore empty.
    EXPECT_EQ(form->CheckListBoxRecu->count(), 0);
    dialogs->clear();
    form->BitBtn1->click();
    EXPECT_EQ(dialogs->texts(), QStringList{versements::kRecuRequis});
}

// Checks the amounts used in the messages against the balances shown in the list, for several sets
// of fees, so that a parent is never told a figure other than the one on the screen.
TEST_F(FeesResultsTest, ReminderAmountsHoldTogetherAndMatchTheList)
{
    // Data shapes: E7 paid 30 000 on an instalment since cancelled and has no APE instalment
    // although APE is in force for his level; Cantine (50 000) has one instalment of 30 000
    // only, E1 owes it in full, E2 with a reduction, E3 has paid it.
    sql(QStringLiteral(
        "INSERT INTO frais (id, libelle, montant, priorite) VALUES (4, 'Cantine', 50000, 0);"
        "INSERT INTO frais_niveau (id, id_frais, code_niveau, etat, optionnel) VALUES (5, 4, '6E', 'V', '0');"
        "INSERT INTO tranche (id, id_frais, libelle, montant) VALUES (4, 4, 'Cantine', 30000);"
        "INSERT INTO tranche_eleve (id, id_tranche, mat_eleve, montant, etat) VALUES (16, 4, 'E1', 30000, 'V'),"
        " (17, 4, 'E2', 25000, 'V'), (18, 4, 'E3', 30000, 'V');"
        "INSERT INTO recu (numero, mat_eleve, `date`, etat) VALUES ('R050', 'E3', CURDATE() - INTERVAL 40 DAY, 'V');"
        "INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu) VALUES (50, 30000, 18, 'R050');"));
    struct Case {
        // Each case is computed for this set of fees together, so a payment on a fee outside the
        // set must not lower the balance.
        QList<int> fees;
        QString e1, e7; // "to pay|already paid|left|reduction"
    };
    // The amount to pay adds up the instalments, not the price of the fee: Cantine gives 30 000
    // although it costs 50 000. The reduction is what the student's own instalments lack: E1 has
    // 80 000 of 100 000 on Scolarité, so 20 000. With all three fees, 140 000 - 20 000 - 60 000
    // leaves 60 000.
    const QList<Case> cases{
        {{1, 2}, "110000|60000|30000|20000", "100000|0|70000|30000"},
        {{1}, "100000|50000|30000|20000", "100000|0|70000|30000"},
        {{2}, "10000|10000|0|0", "0|0|0|0"},
        {{4}, "30000|0|30000|0", "0|0|0|0"},
        {{1, 2, 4}, "140000|60000|60000|20000", "100000|0|70000|30000"},
    };
    auto text = [](const TMontantsRappel& m) {
        return QStringList{m.AVerser.toString(), m.DejaVerse.toString(), m.Solde.toString(), m.Reduction.toString()}
            .join(u'|');
    };
    // E6 has no instalment and NONE is no student: both are asked for on purpose, to check that
    // they come out with nothing owed.
    const QStringList mats{"E1", "E2", "E3", "E4", "E6", "E7", "NONE"};
    for (const Case& c : cases) {
        QHash<QString, Decimal> listed;
        // The first of the two calculations: the balances as the student list gets them, kept by
        // student number for the comparison below.
        for (const TEleveRappel& e : GetElevesRappel(year, {}, c.fees))
            listed.insert(e.Eleve->GetMatricule(), e.Solde());
        const auto montants = GetMontantsRappel(year, mats, c.fees);
        for (const QString& mat : mats) {
            const TMontantsRappel& m = montants[mat];
            const std::string where = mat.toStdString() + " " + text(m).toStdString();
            // The four figures must explain each other in the message. For E7 on Scolarité: 100
            // 000 - 30 000 - 0 = 70 000; his payment on the cancelled instalment is in none of
            // them.
            EXPECT_TRUE(m.AVerser - m.Reduction - m.DejaVerse == m.Solde) << where;
            // The list's balance; a student the list leaves out owes nothing.
            EXPECT_TRUE(m.Solde == listed.value(mat)) << where;
        }
        EXPECT_EQ(text(montants["E1"]), c.e1);
        EXPECT_EQ(text(montants["E7"]), c.e7);
    }
    // Removes the extra rows in the reverse order of their insertion, dependents first. The checks
    // above are EXPECTs, which go on after a failure, so this cleanup is still reached.
    sql(QStringLiteral("DELETE FROM versement WHERE id = 50; DELETE FROM recu WHERE numero = 'R050';"
                       "DELETE FROM tranche_eleve WHERE id >= 16; DELETE FROM tranche WHERE id = 4;"
                       "DELETE FROM frais_niveau WHERE id = 5; DELETE FROM frais WHERE id = 4;"));
}

// First sends reminders to everyone who owes, then an insolvency notice whose only recipient pays
// between the reading of the list and the click.
TEST_F(FeesResultsTest, RemindersAndTheirSummary)
{
    // Type 11, all students, box unchecked: E7's remaining amount is the list's 70 000,
    // not 100 000 - 30 000 - 30 000 (a payment on his cancelled instalment).
    auto form = screen<TFormEnvoieMessageAlerteVersement>(2, false);
    form->CheckBoxRecuToutSelectionner->click();
    dialogs->clear();
    form->BitBtn1->click();
    const QString all = QStringLiteral("Toutes les sections|Tous les niveaux|");
    // E1 and E2 share a number and both get their SMS, because the one-SMS-per-number choice is
    // off. The subject was left empty and is stored empty.
    EXPECT_EQ(stored(), (QStringList{"E1 677000001 [] " + all + "6A|ABENA Marie|E1|110 000|60 000|30 000|20 000",
                                     "E2 677000001 [] " + all + "6A|BELLO Jean|E2|110 000|5 000|105 000|0",
                                     "E4 677000004 [] " + all + "1TA|DJOKO Paul|E4|100 000|0|100 000|0",
                                     "E7 677000007 [] " + all + "6A|GUEMO Eve|E7|100 000|0|70 000|30 000"}));

    // Type 12 with a student paid up after the list was read: no notice for him, and a
    // line of the summary counts him, so that the lines add up to the ticked count.
    auto insolvables = screen<TFormEnvoieMessageAlerteVersement>(3, true);
    // Narrows the list to E4, the only student of this class, so that his payment below leaves
    // nobody to notify.
    select(insolvables->ComboBoxClasse, QStringLiteral("1re TA"));
    insolvables->CheckBoxRecuToutSelectionner->click();
    // Two payments settle both instalments of E4, 60 000 + 40 000. The list on the screen still
    // shows him ticked with his old balance, so the run has to read the balance again.
    sql(QStringLiteral("INSERT INTO recu (numero, mat_eleve, `date`, etat) VALUES ('R100', 'E4', CURDATE(), 'V');"
                       "INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu) VALUES "
                       "(100, 60000, 10, 'R100'), (101, 40000, 11, 'R100');"));
    dialogs->clear();
    insolvables->BitBtn1->click();
    // The filter is needed because the reminders of the other campaign are still in the table, one
    // of them for E4.
    EXPECT_EQ(stored(QStringLiteral("WHERE s.sms_group_id = 3")), QStringList{});
    // Nothing stored: the summary says so, and no success is claimed.
    EXPECT_EQ(dialogs->texts(),
              (QStringList{generation::ConfirmationText(insolvables->SmsGroup, CheckedCount(insolvables->CheckListBoxRecu)),
                           summary(0, 0, 0) + "\r\n" + versements::kEnRegle + " : 1"}));
    sql(QStringLiteral("DELETE FROM versement WHERE id >= 100; DELETE FROM recu WHERE numero = 'R100';"));
}

// The reminder's default mask, as a new year database holds it, states what is left
// against the amount the student was asked for once his reduction is taken off; the
// preview, with no student chosen, shows a student granted a reduction.
TEST_F(FeesResultsTest, TheDefaultReminderStatesTheNetAmountAndThePreviewShowsAReduction)
{
    sql(QStringLiteral("INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) "
                       "SELECT 20, 'Rappel par défaut', NULL, 11, sms_mask FROM type_sms WHERE id = 11"));
    const auto cleanup = qScopeGuard([this] { sql(QStringLiteral("DELETE FROM sms_group WHERE id = 20")); });
    auto form = screen<TFormEnvoieMessageAlerteVersement>(20, false);
    const auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("MemoApercu"));
    ASSERT_TRUE(memo);
    QListWidget* list = form->CheckListBoxRecu;
    ASSERT_EQ(itemTexts(list), (QStringList{"E1, ABENA Marie, 30 000,00", "E2, BELLO Jean, 105 000,00",
                                            "E4, DJOKO Paul, 100 000,00", "E7, GUEMO Eve, 70 000,00"}));
    const auto tick = [&](const QList<int>& rows) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(rows.contains(i) ? Qt::Checked : Qt::Unchecked);
    };
    struct Case {
        const char* name;
        QList<int> ticked;
        int current; // -1: none
        QString shown;
    };
    const Case cases[] = {
        // E1: 110 000 for the fees, 20 000 of reduction, 60 000 paid.
        {"the current student", {0, 1}, 0, "ABENA Marie (6A) doit encore 30 000 FCFA sur 90 000 FCFA."},
        {"another current student", {0, 1}, 1, "BELLO Jean (6A) doit encore 105 000 FCFA sur 110 000 FCFA."},
        // E7's instalment re-issued lower: 100 000 less 30 000, nothing paid.
        {"no current student: one with a reduction", {1, 2, 3}, -1,
         "GUEMO Eve (6A) doit encore 70 000 FCFA sur 70 000 FCFA."},
        {"no current student, none with a reduction: the first", {1, 2}, -1,
         "BELLO Jean (6A) doit encore 105 000 FCFA sur 110 000 FCFA."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->setCurrentItem(nullptr);
        tick(c.ticked);
        list->setCurrentRow(c.current);
        form->RefreshPreview();
        EXPECT_TRUE(memo->toPlainText().contains(c.shown)) << memo->toPlainText().toStdString();
    }
}

// An English campaign writes its amounts the English way, in the preview and in what is
// stored; the school's mask stays as written.
TEST_F(FeesResultsTest, AnEnglishReminderWritesItsAmountsInEnglish)
{
    sql(QStringLiteral("INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask, langue) VALUES "
                       "(21, 'Fees reminder', NULL, 11, '${NOM_ELEVE} still owes ${MONTANT_RESTE_A_PAYER} of "
                       "${MONTANT_NET_A_PAYER} FCFA', 'en')"));
    const auto cleanup = qScopeGuard([this] { sql(QStringLiteral("DELETE FROM sms_group WHERE id = 21")); });
    auto form = screen<TFormEnvoieMessageAlerteVersement>(21, false);
    const auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("MemoApercu"));
    ASSERT_TRUE(memo);
    form->CheckBoxRecuToutSelectionner->click();
    form->CheckListBoxRecu->setCurrentRow(1);
    form->RefreshPreview();
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("BELLO Jean still owes 105,000 of 110,000 FCFA")))
        << memo->toPlainText().toStdString();
    dialogs->clear();
    form->BitBtn1->click();
    EXPECT_EQ(stored(QStringLiteral("WHERE s.sms_group_id = 21")),
              (QStringList{"E1 677000001 [] ABENA Marie still owes 30,000 of 90,000 FCFA",
                           "E2 677000001 [] BELLO Jean still owes 105,000 of 110,000 FCFA",
                           "E4 677000004 [] DJOKO Paul still owes 100,000 of 100,000 FCFA",
                           "E7 677000007 [] GUEMO Eve still owes 70,000 of 70,000 FCFA"}));
}

// Runs a sequence campaign over a whole class: preview, sending, a second click with nobody left,
// then a student who joins the class. Statistics and ranks are worked out again for the larger
// class.
TEST_F(FeesResultsTest, AverageMasksRanksAndSecondRun)
{
    auto form = screen<TFormEnvoieMessageEvaluation>(4, false);
    EXPECT_EQ(form->LabelTitre->text(), QStringLiteral("Séquence 1"));
    // Unlike the fee screens, this one starts on an actual section and class: ranks and class
    // averages only make sense within one class.
    EXPECT_EQ(form->ComboBoxSection->currentText(), QStringLiteral("Enseignement général"));
    EXPECT_EQ(form->ComboBoxClasse->currentText(), QStringLiteral("6e A"));
    form->EditObjectDuMessage->setText(QStringLiteral(" Moyennes "));
    const QString head = QStringLiteral("Enseignement général|Sixième|6A|");
    // The preview: the first student's text as stored, and the units of the whole class.
    const auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("MemoApercu"));
    const auto* total = form->findChild<QLabel*>(QStringLiteral("LabelApercuTotal"));
    // Stops the test if a widget is not found by its object name, before the pointers are used.
    ASSERT_TRUE(memo && total);
    // Mean of 14.5, 14.5, 12 and 0: 41 / 4 = 10.25. The squared deviations add up to 144.25;
    // divided by 4, the root is 6.005, shown as 06,01. E4's 18 belongs to another class and does
    // not raise the maximum.
    EXPECT_EQ(memo->toPlainText(), head + "ABENA Marie|14,50|1er ex|10,25|14,50|00,00|06,01|1|4");
    EXPECT_EQ(total->text(), QStringLiteral("Total : 5 SMS pour 5 destinataire(s)"));
    form->BitBtnEnvoyer->click();
    // The preview is refreshed after the sending and covers only students still to be messaged, so
    // it drops to zero.
    EXPECT_EQ(total->text(), QStringLiteral("Total : 0 SMS pour 0 destinataire(s)"));
    // 14.5, 14.5, 12, 0 and -1 (not ranked): class statistics over the averages of 0 or more.
    EXPECT_EQ(stored(), (QStringList{"E1 677000001 [Moyennes] " + head + "ABENA Marie|14,50|1er ex|10,25|14,50|00,00|06,01|1|4",
                                     "E2 677000001 [Moyennes] " + head + "BELLO Jean|14,50|1er ex|10,25|14,50|00,00|06,01|1|4",
                                     "E3 677000003 [Moyennes] " + head + "CHOUA Anne|12,00|3ème|10,25|14,50|00,00|06,01|1|4",
                                     "E5 677000005 [Moyennes] " + head + "EKANI Luc|NC|NC|10,25|14,50|00,00|06,01|1|4",
                                     "E7 677000007 [Moyennes] " + head + "GUEMO Eve|00,00|4|10,25|14,50|00,00|06,01|1|4"}));
    // The confirmation names the campaign and the students of the class still to message.
    EXPECT_EQ(dialogs->texts(), (QStringList{generation::ConfirmationTextEleves(form->SmsGroup, 5, 5), summary(5, 0, 0),
                                             generation::SuccessText(year)}));

    // A second run finds everyone messaged.
    dialogs->clear();
    form->BitBtnEnvoyer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{resultats::kDejaEnvoye});
    // A new student of the class is the only one reached.
    sql(QStringLiteral("INSERT INTO moyenne_seq (eleve, `sequence`, moyenne) VALUES ('E6', 1, 16);"
                       "UPDATE eleve SET idclasse = '6A' WHERE mat = 'E6';"));
    dialogs->clear();
    form->BitBtnEnvoyer->click();
    // With 16 added, the mean is 57 / 5 = 11.40 and the deviation the root of 170.7 / 5, or 05,84.
    // E6 has no first name, and his name ends without a trailing space.
    EXPECT_EQ(stored(QStringLiteral("WHERE s.mat_eleve = 'E6'")),
              QStringList{"E6 677000006 [Moyennes] " + head + "FOUDA|16,00|1er|11,40|16,00|00,00|05,84|1|5"});
    // Puts E6 back in 6B without an average: a later test relies on that class having nothing to
    // send.
    sql(QStringLiteral("DELETE FROM moyenne_seq WHERE eleve = 'E6'; UPDATE eleve SET idclasse = '6B' WHERE mat = 'E6';"));
}

// Covers the term and year campaigns, a period that is not a number, a refused confirmation and a
// class without averages.
TEST_F(FeesResultsTest, TermYearAndUnreadablePeriod)
{
    struct Case {
        int campaign;
        QStringList stored;
        QStringList dialogs; // after the confirmation, when there is one
    };
    // E2 differs between the first two cases: a term row with NULL still brings him a message with
    // "NC", while without any row for the year he gets none. In the year texts the cleaning takes
    // the dollar sign from the unfilled placeholder and leaves the braces.
    const QList<Case> cases{
        // E2's average is not computed (NULL): "NC", out of the ranks and the class size.
        {5,
         {"E1 677000001 [] ABENA Marie T1 11,00 2ème/2", "E2 677000001 [] BELLO Jean T1 NC NC/2",
          "E3 677000003 [] CHOUA Anne T1 13,00 1er/2"},
         {summary(3, 0, 0), generation::SuccessText(year)}},
        // The year: no period number, ${SEQUENCE} left as it is (then cleaned).
        {6, {"E1 677000001 [] ABENA Marie an 12,25 1er/2 {SEQUENCE}", "E3 677000003 [] CHOUA Anne an 09,50 2ème/2 {SEQUENCE}"},
         {summary(2, 0, 0), generation::SuccessText(year)}},
        {7, {}, {QStringLiteral("'x' n'est pas une valeur entière correcte")}},
    };
    for (const Case& c : cases) {
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
        auto form = screen<TFormEnvoieMessageEvaluation>(c.campaign, false);
        dialogs->clear();
        form->BitBtnEnvoyer->click();
        EXPECT_EQ(stored(), c.stored) << c.campaign;
        QStringList expected = c.dialogs;
        // A confirmation is expected only where something is stored. Both numbers are equal
        // because, with one SMS per number switched off, every student with a row is messaged.
        if (!c.stored.isEmpty())
            expected.prepend(generation::ConfirmationTextEleves(form->SmsGroup, static_cast<int>(c.stored.size()),
                                                                static_cast<int>(c.stored.size())));
        EXPECT_EQ(dialogs->texts(), expected) << c.campaign;
    }
    // Refusing the confirmation stores nothing.
    sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
    // Here the one-SMS-per-number choice is on: E1 and E2 share a phone, so the question announces
    // 2 students out of 3.
    auto refused = screen<TFormEnvoieMessageEvaluation>(5);
    dialogs->clear();
    // The answer is queued before the click, since the question is answered while the click is
    // still being handled.
    dialogs->answers.push_back(platform::DialogButton::No);
    refused->BitBtnEnvoyer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{generation::ConfirmationTextEleves(refused->SmsGroup, 2, 3)});
    EXPECT_EQ(stored(), QStringList{});
    // A class without averages.
    auto form = screen<TFormEnvoieMessageEvaluation>(4);
    select(form->ComboBoxClasse, QStringLiteral("6e B"));
    dialogs->clear();
    form->BitBtnEnvoyer->click();
    // Nobody to message gives the same notice as everybody already messaged.
    EXPECT_EQ(dialogs->texts(), QStringList{resultats::kDejaEnvoye});
}

// Goes through the evaluation screen: the sequence decides which evaluations are offered, and the
// chosen evaluation whose marks are sent.
TEST_F(FeesResultsTest, EvaluationMarks)
{
    auto form = screen<TFormMessageEvaluation>(8, true);
    EXPECT_EQ(form->ComboBoxSequence->currentText(), QStringLiteral("1"));
    EXPECT_EQ(form->ComboBoxSequence->count(), 6);
    QStringList evaluations;
    for (int i = 0; i < form->ComboBoxEvaluation->count(); ++i)
        evaluations.append(form->ComboBoxEvaluation->itemText(i));
    // Sorted by title, not by id: Interrogation has the lower id but comes second.
    EXPECT_EQ(evaluations, (QStringList{"Devoir 1", "Interrogation"}));
    // Sequence 2 of the class has one evaluation of its own. Going back to sequence 1 refills the
    // list and selects its first entry again.
    form->ComboBoxSequence->setCurrentIndex(1);
    EXPECT_EQ(form->ComboBoxEvaluation->count(), 1);
    EXPECT_EQ(form->ComboBoxEvaluation->currentText(), QStringLiteral("Devoir 2"));
    form->ComboBoxSequence->setCurrentIndex(0);
    EXPECT_EQ(form->ComboBoxEvaluation->currentText(), QStringLiteral("Devoir 1"));

    // One SMS per number: E2 shares E1's phone. The subject is the campaign's title. Marks
    // 15, 15, 9 and E5's "NC" (-1): the statistics over the three marks only.
    dialogs->clear();
    form->BitBtnEnvoyer->click();
    // Mean 39 / 3 = 13; deviation the root of (4 + 4 + 16) / 3 = 8, or 02,83. E2 gets no SMS but
    // his mark still counts, which is why E1 is first "ex" and E3 third.
    EXPECT_EQ(stored(), (QStringList{"E1 677000001 [Devoirs] 6A|ABENA Marie|15,00|1er ex|13,00|15,00|09,00|3|02,83",
                                     "E3 677000003 [Devoirs] 6A|CHOUA Anne|09,00|3ème|13,00|15,00|09,00|3|02,83",
                                     "E5 677000005 [Devoirs] 6A|EKANI Luc|NC|NC|13,00|15,00|09,00|3|02,83"}));
    // E2, left out before storing, is counted: 3 + 1 = the four students of the class. The
    // question already says how many students will be messaged, and of how many.
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("Campagne : Devoirs\r\nÉlèves qui recevront un SMS : 3 sur 4"
                                                            " (un seul SMS par numéro de téléphone)\r\n\r\n")
                                                 + generation::kConfirmation,
                                             summary(3, 0, 0, 1),
                                             generation::SuccessText(year)}));
    // Another evaluation of the same campaign reaches only students not yet messaged.
    select(form->ComboBoxEvaluation, QStringLiteral("Interrogation"));
    dialogs->clear();
    form->BitBtnEnvoyer->click();
    EXPECT_EQ(stored(QStringLiteral("WHERE s.mat_eleve = 'E7'")),
              QStringList{"E7 677000007 [Devoirs] 6A|GUEMO Eve|11,00|1er|11,00|11,00|11,00|1|00,00"});
    dialogs->clear();
    form->BitBtnEnvoyer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{resultats::kDejaEnvoye});

    // A class without evaluations.
    select(form->ComboBoxClasse, QStringLiteral("6e B"));
    // 6B has no evaluation configured, so the list must be emptied rather than keep the titles of
    // 6A; the click then finds nobody to message.
    EXPECT_EQ(form->ComboBoxEvaluation->count(), 0);
    dialogs->clear();
    form->BitBtnEnvoyer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{resultats::kDejaEnvoye});
}

// Checks that the chooser opens the screen matching the type of the campaign and passes on both
// the campaign and the one-SMS-per-number choice.
TEST_F(FeesResultsTest, ChooserOpensTheFeeAndResultScreens)
{
    struct Case {
        int campaign;
        QString caption;
        QString screen;
    };
    const QList<Case> cases{
        {1, QStringLiteral("Parlo -- Envoie des versements enregistrés par SMS"),
         QStringLiteral("FormEnvoieMessageAlerteVersement")},
        {3, QStringLiteral("Parlo -- Envoie des versements enregistrés par SMS"),
         QStringLiteral("FormEnvoieMessageAlerteVersement")},
        {6, QStringLiteral("Parlo -- Envoie des moyennes par SMS"), QStringLiteral("FormEnvoieMessageEvaluation")},
        {8, QStringLiteral("Parlo -- Envoie des moyennes par SMS"), QStringLiteral("FormMessageEvaluation")},
    };
    for (const Case& c : cases) {
        TSelectTypeMessageAEnvoyer chooser(session, QStringLiteral("Parlo"));
        chooser.LoadCampaigns();
        // Campaigns are picked by title, as displayed, so the titles in the test data have to be
        // distinct.
        chooser.ComboBoxSmsGroup->setCurrentIndex(
            chooser.ComboBoxSmsGroup->findText(TSmsGroup::FindById(year, c.campaign)->GetIntitule()));
        chooser.CheckBoxDuplicateSMSPerNumber->setChecked(false);
        QString caption, name;
        // Stays at -1 unless the fee screen is opened, so a wrong screen cannot pass for an empty
        // list.
        int recipients = -1;
        // Takes the place of showing the generator, so no window waits for a user. The values are
        // copied into locals during the call, and the checks after the click do not depend on the
        // generator still existing.
        chooser.ShowGenerator = [&](QDialog& generator) {
            caption = generator.windowTitle();
            name = generator.objectName();
            // The cast gives null for the two result screens, which are therefore checked by
            // caption and object name only.
            if (auto* f = qobject_cast<TFormEnvoieMessageAlerteVersement*>(&generator)) {
                EXPECT_EQ(f->SmsGroup->GetId(), c.campaign);
                EXPECT_FALSE(f->UnSmsParNumero);
                recipients = f->CheckListBoxRecu->count();
            }
        };
        chooser.BitBtn1->click();
        EXPECT_EQ(caption, c.caption) << c.campaign;
        EXPECT_EQ(name, c.screen) << c.campaign;
        if (c.campaign == 1) {
            EXPECT_EQ(recipients, 3); // this week's receipts
        } else if (c.campaign == 3) {
            // E1, E2, E4 and E7. The count holds only if the tests that add payments or fees have
            // removed them again.
            EXPECT_EQ(recipients, 4); // the students who owe
        }
    }
}

// The fee, average and evaluation-mark generators offer to send at once or later, as the
// free-text ones do.
TEST_F(FeesResultsTest, EveryGeneratorOffersToSendLater)
{
    const TFormEnvoieMessageAlerteVersement fees(session);
    const TFormEnvoieMessageEvaluation averages(session);
    const TFormMessageEvaluation marks(session);
    for (const QWidget* form : std::initializer_list<const QWidget*>{&fees, &averages, &marks}) {
        SCOPED_TRACE(form->metaObject()->className());
        EXPECT_NE(form->findChild<QRadioButton*>(QStringLiteral("RadioButtonEnvoyerMaintenant")), nullptr);
        EXPECT_NE(form->findChild<QRadioButton*>(QStringLiteral("RadioButtonEnvoyerPlusTard")), nullptr);
        EXPECT_NE(form->findChild<QDateTimeEdit*>(QStringLiteral("DateTimeEditEnvoi")), nullptr);
    }
}
