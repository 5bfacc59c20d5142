// Generating SMS: the message-type chooser, the free-text screens for students and
// contacts, and the common steps (one SMS per number, message ids, storage, dialogs),
// as widgets against a year database of the private server.

#include "app/AccueilU.h"
#include "ui/formutils.h"
#include "data/maindatamodule.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "data/statementcounter.h"
#include "school/UniteCEleve.h"
#include "sms/CContact.h"
#include "sms/ColumnLengths.h"
#include "sms/GenerationSMS.h"
#include "sms/UnitSMSUtil.h"
#include "sms/forms/GenerationWidgets.h"
#include "sms/forms/GetDateExpirationSMSU.h"
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"
#include "sms/forms/UnitEnvoieMessageQuelquonqueEleve.h"
#include "sms/forms/UnitGenerateSMSPersonnelEtAutre.h"
#include "support/installation.h"
#include "support/progressprobe.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace parlo;
using platform::DialogButton;
using platform::DialogKind;

namespace {

// Sections ESG (levels 6E, 5E) and TECH (level 1T). E1 and E2 share a parent's phone; E6
// is excluded. Contacts 1 and 2 share a phone; group 1 holds contacts 1 and 3.
const char* const kSchool = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1),
  (2, 'TECH', 'Enseignement technique', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1), ('5E', 'Cinquième', 2, 1),
  ('1T', 'Première technique', 3, 2);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6A', '6e A', '6E', 1), ('6B', '6e B', '6E', 1),
  ('5A', '5e A', '5E', 1), ('1TA', '1re TA', '1T', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E1', 'ABENA', 'Marie', '677000001'),
  ('E2', 'BELLO', 'Jean', '677000001'), ('E3', 'CHOUA', 'Anne', '677000003'), ('E4', 'DJOKO', 'Paul', '677000004'),
  ('E5', 'EKANI', 'Luc', '677000005'), ('E6', 'FOUDA', 'Ali', '677000006');
INSERT INTO eleve (mat, idclasse, en_regle, exclu, dnais, lnais) VALUES ('E1', '6A', '1', '0', NULL, NULL),
  ('E2', '6A', '0', '0', NULL, NULL), ('E3', '6B', '1', '0', '2012-03-05', 'Yaoundé'),
  ('E4', '5A', '1', '0', NULL, NULL), ('E5', '1TA', '0', '0', NULL, NULL), ('E6', '6A', '1', '1', NULL, NULL);
INSERT INTO contact (id, name, phone_number) VALUES (1, 'Dupont Alice', '699000001'), (2, 'Dupuis Bob', '699000001'),
  (3, 'Martin Carl', '699000003');
INSERT INTO cgroup (id, name, description) VALUES (1, 'Enseignants', '');
INSERT INTO contactgroup (contact_id, group_id) VALUES (1, 1), (3, 1);
INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES
  (1, 'Libre', NULL, 13, 'Bonjour ${NOM_ELEVE} (${CLASSE}) ${SECTION}/${NIVEAU} ${MATRICULE_ELEVE} ${D_NAIS} ${L_NAIS}'),
  (2, 'Reprise', NULL, 100, 'Reprise des cours lundi à 7h30.'),
  (3, 'Eleves nommés', NULL, 100, 'Élève ${nom_eleve}'),
  (4, 'Personnel', NULL, 110, 'Bonjour ${NOM_CONTACT}'),
  (5, 'Absences', '1', 5, 'x'),
  (6, 'Moyennes', '1', 1, 'y');
)sql";

// The summary of a generation: the storage's three lines, the recipients left out before
// storing, and, when nothing was stored, the sentence that says so first.
QString summary(int recorded, int previous, int invalid, int leftOut = 0)
{
    // The hint about numbers to fix is added only when the third count is above zero. For example,
    // summary(0, 0, 0, 2) opens with the sentence saying nothing was stored, ends its four lines
    // with "(écartés) : 2" and carries no hint, while summary(1, 0, 0, 1) starts straight at
    // "Enregistrés: 1".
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

// Fixture for the generation tests. The installation and its year database are built once and
// shared by the whole suite, while the data module, session, dialog recorder and sound recorder
// are new for each test. SetUp empties only the sms and messages tables, so a test that adds rows
// elsewhere, such as a campaign, has to remove them itself when other tests count them.
class GenerationTest : public ::testing::Test {
protected:
    // Runs once before the first test. The school of kSchool is loaded here and not reloaded
    // later, so its students, contacts and campaigns are fixed data on which the expected lists
    // and counts of all tests rest.
    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("gen"));
        year = inst->addYear(QStringLiteral("a"), true);
        // The script is converted from UTF-8 explicitly because it holds accented names and masks,
        // and the tests compare these texts letter by letter.
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kSchool));
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }
    void SetUp() override
    {
        // The data module is a member of the fixture, which googletest builds anew for each test.
        // A test that points its year connection elsewhere therefore does not disturb the next
        // one.
        inst->connect(dm, year);
        // The sender name is written back each time because one test sets it to an empty value,
        // and generation stops with an error without it.
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"
                           "UPDATE parametres SET valeur_text = 'KOLVAR' WHERE nom = 'PARLO_SMS_SENDER_NAME';"));
        session.Annee = year;
        // The sounds are played only when their files exist beside the program.
        QDir(soundDir.path()).mkdir(QStringLiteral("son"));
        // Empty files are enough, as the recorder notes the path instead of playing the sound. The
        // folder has to be created first, or opening the files for writing would fail.
        for (const char* name : {"son/succes.wav", "son/echec.wav"}) {
            QFile f(soundDir.filePath(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The current folder belongs to the whole process, so the old one is kept for TearDown.
        // Moving to the temporary folder is what makes the relative "son/..." paths lead to the
        // files just created.
        previousDir = QDir::currentPath();
        QDir::setCurrent(soundDir.path());
        auto recorder = std::make_unique<test::RecordingSounds>();
        // The raw pointer has to be taken before the move, since the recorder then belongs to the
        // platform layer. It can be used until TearDown puts the previous player back.
        sounds = recorder.get();
        previousSounds = platform::setSoundPlayer(std::move(recorder));
    }
    void TearDown() override
    {
        // Putting the previous player back drops the recorder, so sounds must not be used
        // afterwards. The current folder is restored here, before the members are destroyed,
        // because QTemporaryDir removes its folder on destruction and that should not happen while
        // the process still stands in it.
        platform::setSoundPlayer(std::move(previousSounds));
        QDir::setCurrent(previousDir);
    }

    // Names the year database itself instead of going through dm. Several statements may be given
    // in one string, separated by semicolons.
    void sql(const QString& statement) { test::runSql(YearDatabaseName(year), statement); }
    // Returns the first column of the result as text, in row order, with NULL turned into an empty
    // string. Queries that check several columns join them into one value with CONCAT.
    QStringList column(const QString& query)
    {
        SqlQuery q(dm.YearSQLConnection(), query);
        q.exec();
        QStringList values;
        while (q.next())
            values.append(q.value(0).toString());
        return values;
    }
    // File names without their folder, in the order the sounds were played. The record grows over
    // the whole test unless a test clears sounds->played.
    QStringList soundNames() const
    {
        QStringList names;
        for (const QString& path : sounds->played)
            names.append(QFileInfo(path).fileName());
        return names;
    }

    // The student screen as the chooser prepares it.
    std::unique_ptr<TUnitEnvoieMessageQuelquonqueEleveForm> studentScreen(int campaign, bool unSmsParNumero)
    {
        // InitData comes first, then the campaign and the one-SMS-per-number option are set. The
        // screen is returned without being shown; a test that looks at the preview calls show()
        // itself.
        auto form = std::make_unique<TUnitEnvoieMessageQuelquonqueEleveForm>(session);
        form->InitData();
        form->SmsGroup = TSmsGroup::FindById(year, campaign);
        form->UnSmsParNumero = unSmsParNumero;
        return form;
    }
    // Reads the matricules from the student objects attached to the items rather than from the
    // item text, so the result does not depend on how the text is padded. The order is that of the
    // list.
    static QStringList listed(const QListWidget* list)
    {
        QStringList matricules;
        for (int i = 0; i < list->count(); ++i)
            matricules.append(CheckListObject<TCEleve>(list, i)->GetMatricule());
        return matricules;
    }
    // Ticks the items whose text starts with one of the given prefixes.
    static void tick(QListWidget* list, const QStringList& prefixes)
    {
        // Items are visited in list order, so the order of the prefixes has no effect. Callers
        // write "E1 " with a blank, which keeps a longer matricule such as E10 from matching.
        // Nothing is unticked: students ticked earlier stay ticked, and the preview test relies on
        // this to build up a selection.
        for (int i = 0; i < list->count(); ++i)
            for (const QString& prefix : prefixes)
                if (list->item(i)->text().startsWith(prefix))
                    list->item(i)->setCheckState(Qt::Checked);
    }
    // Chooses an entry by its text, as a user would. When the text is missing, the assertion marks
    // the test as failed but leaves only this helper; the calling test goes on. Qt signals a
    // change only if the index differs, so choosing the current entry again triggers no reload.
    static void select(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }

    static inline test::Installation* inst = nullptr;
    static inline QString year;
    TMainDataModule dm;
    SessionState session;
    // Collects the dialogs so that a test can compare their texts and kinds in order. Answers are
    // queued in advance; the tests that queue none still see the generation go on after its
    // confirmation.
    test::ScopedDialogs dialogs;
    QTemporaryDir soundDir;
    QString previousDir;
    test::RecordingSounds* sounds = nullptr;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
};

// E1 and E2 have the same phone, 677000001. The same form is run twice, with the
// one-SMS-per-number option on and then off, to show which of the two rules stops the second SMS:
// the recipient rule, counted as left out, or the storage, counted as previously stored.
TEST_F(GenerationTest, StudentsSharingAPhoneOverTwoRuns)
{
    // The confirmation names the campaign and the two ticked students.
    const QString confirmation = generation::ConfirmationText(TSmsGroup::FindById(year, 1), 2);
    const QString success = generation::SuccessText(year);
    struct Case {
        bool unSmsParNumero;
        QStringList firstRunStudents;
        QStringList firstRunDialogs;
        QStringList secondRunDialogs; // nothing new is stored by the second run
    };
    // With the option on, the second run reports 2 in the fourth line, as both students are
    // dropped before storing. With it off, both reach the storage, which already has their SMS, so
    // the 2 appears in the second line instead.
    const Case cases[] = {
        // Only the first in list order, the second counted as left out; the second run leaves
        // both out (number already in the campaign), says that nothing was stored and claims
        // no success.
        {true, {"E1"}, {confirmation, summary(1, 0, 0, 1), success}, {confirmation, summary(0, 0, 0, 2)}},
        {false, {"E1", "E2"}, {confirmation, summary(2, 0, 0), success}, {confirmation, summary(0, 2, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unSmsParNumero);
        // The second case uses the same campaign and phone as the first, so rows left by the first
        // would change its counts.
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
        auto form = studentScreen(1, c.unSmsParNumero);
        // E2 is named first on purpose or not without effect: the ticks follow the list, and so
        // does the choice of E1 as the one student served.
        tick(form->CheckListBoxEleves, {QStringLiteral("E2 "), QStringLiteral("E1 ")});
        // The blanks around the subject must be gone in the stored row, which is compared with
        // "Réunion" alone.
        form->EditObjet->setText(QStringLiteral("  Réunion  "));

        dialogs->clear();
        form->BitBtn1->click();
        EXPECT_EQ(dialogs->texts(), c.firstRunDialogs);
        const QString stored = QStringLiteral("SELECT mat_eleve FROM sms ORDER BY mat_eleve");
        EXPECT_EQ(column(stored), c.firstRunStudents);
        // DISTINCT folds the rows into one value only if all of them agree on these columns, so a
        // single expected string checks one stored SMS as well as two. CONCAT yields NULL if any
        // part is NULL, which would also make the comparison fail.
        EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT CONCAT(`to`, '|', objet, '|', `from`, '|', sms_group_id, "
                                        "'|', id_type_sms, '|', status_name) FROM sms")),
                  QStringList{QStringLiteral("677000001|Réunion|KOLVAR|1|13|W")});

        // The same form is used again with its ticks still in place, so this second click repeats
        // exactly the same request.
        dialogs->clear();
        form->BitBtn1->click();
        EXPECT_EQ(dialogs->texts(), c.secondRunDialogs);
        EXPECT_EQ(column(stored), c.firstRunStudents);
    }
    // Two sounds for four clicks: one for the first run of each case. The second runs, which store
    // nothing, play neither the success nor the failure sound.
    EXPECT_EQ(soundNames(), QStringList(2, QStringLiteral("succes.wav")));
}

// The cases fix the order of the checks. An empty selection is refused before any confirmation is
// asked, whereas a missing sender name is found after it, so that case expects a question followed
// by an error and the failure sound.
TEST_F(GenerationTest, StudentScreenRefusalsAndMissingSenderName)
{
    struct Case {
        const char* name;
        QStringList ticked;
        QString sender;
        QList<DialogKind> kinds;
        QStringList texts;
        QStringList sounds;
    };
    const Case cases[] = {
        {"nobody ticked", {}, QStringLiteral("KOLVAR"), {DialogKind::Warning},
         {QStringLiteral("Vous devez sélectionner au moins un élève.")}, {}},
        {"sender name empty", {QStringLiteral("E3 ")}, QString(), {DialogKind::Question, DialogKind::Error},
         {generation::ConfirmationText(TSmsGroup::FindById(year, 1), 1), generation::kSenderNameMissing},
         {QStringLiteral("echec.wav")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sender is set in each case because the value stays in the database from one case to
        // the next.
        sql(QStringLiteral("UPDATE parametres SET valeur_text = '%1' WHERE nom = 'PARLO_SMS_SENDER_NAME';").arg(c.sender));
        sounds->played.clear();
        dialogs->clear();
        auto form = studentScreen(1, true);
        tick(form->CheckListBoxEleves, c.ticked);
        form->BitBtn1->click();
        EXPECT_EQ(dialogs->texts(), c.texts);
        QList<DialogKind> kinds;
        // The kinds are compared besides the texts because a warning and an error may not be
        // swapped: the empty selection is a warning without sound, the missing sender an error
        // with one.
        for (const auto& e : dialogs->shown)
            kinds.append(e.kind);
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(soundNames(), c.sounds);
        EXPECT_TRUE(column(QStringLiteral("SELECT id FROM sms")).isEmpty());
    }

    // No stored SMS after the confirmation is refused.
    sql(QStringLiteral("UPDATE parametres SET valeur_text = 'KOLVAR' WHERE nom = 'PARLO_SMS_SENDER_NAME';"));
    dialogs->clear();
    // The answer is queued before the click, since the confirmation is asked and answered inside
    // it.
    dialogs->answers.push_back(DialogButton::No);
    auto form = studentScreen(1, true);
    tick(form->CheckListBoxEleves, {QStringLiteral("E3 ")});
    form->BitBtn1->click();
    EXPECT_EQ(dialogs->texts(), QStringList{generation::ConfirmationText(form->SmsGroup, 1)});
    EXPECT_TRUE(column(QStringLiteral("SELECT id FROM sms")).isEmpty());
}

// Walks one screen through a chain of filter changes, then through the ticks. Each step starts
// from the state left by the one before, so steps cannot be reordered or removed without
// recomputing the expected lists of those that follow.
TEST_F(GenerationTest, StudentListFiltersAndSelection)
{
    auto form = studentScreen(1, true);
    QListWidget* list = form->CheckListBoxEleves;
    EXPECT_EQ(listed(list), (QStringList{"E1", "E2", "E3", "E4", "E5"})); // E6 is excluded
    // The matricule is padded to 8 characters, here "E1" and six blanks, then comes "- " and the
    // full name padded to 60. The blank after the matricule is what the prefixes given to tick()
    // depend on.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("E1      - ") + QStringLiteral("ABENA Marie").leftJustified(60));
    EXPECT_EQ(form->ComboBoxSection->currentText(), QStringLiteral("Toutes les sections"));
    EXPECT_EQ(form->ComboBoxNiveau->currentText(), QStringLiteral("Tous les niveaux"));
    EXPECT_EQ(form->ComboBoxClasse->currentText(), QStringLiteral("Toute les classes"));

    // Each step, the levels and classes it leaves on offer, and the students listed.
    struct Step {
        std::function<void()> action;
        QStringList niveaux;
        QStringList classes;
        QStringList eleves;
    };
    const QString allLevels = QStringLiteral("Tous les niveaux");
    const QString allClasses = QStringLiteral("Toute les classes");
    // A section narrows the levels and the students but not the classes: "1re TA" stays on offer
    // under "Enseignement général" until a level is chosen. "Sixième" then leaves 6e A and 6e B,
    // and 6e A leaves E1 and E2. The "en règle" box removes E2, whose flag is '0'. Going back to
    // all levels brings back E3 and E4, and all four classes.
    const Step steps[] = {
        {[&] { select(form->ComboBoxSection, QStringLiteral("Enseignement général")); },
         {allLevels, "Sixième", "Cinquième"}, {allClasses, "6e A", "6e B", "5e A", "1re TA"}, {"E1", "E2", "E3", "E4"}},
        {[&] { select(form->ComboBoxNiveau, QStringLiteral("Sixième")); },
         {allLevels, "Sixième", "Cinquième"}, {allClasses, "6e A", "6e B"}, {"E1", "E2", "E3"}},
        {[&] { select(form->ComboBoxClasse, QStringLiteral("6e A")); },
         {allLevels, "Sixième", "Cinquième"}, {allClasses, "6e A", "6e B"}, {"E1", "E2"}},
        {[&] { form->CheckBoxElevesEnRegleUniquement->click(); },
         {allLevels, "Sixième", "Cinquième"}, {allClasses, "6e A", "6e B"}, {"E1"}},
        {[&] { form->CheckBoxElevesEnRegleUniquement->click(); select(form->ComboBoxNiveau, allLevels); },
         {allLevels, "Sixième", "Cinquième"}, {allClasses, "6e A", "6e B", "5e A", "1re TA"}, {"E1", "E2", "E3", "E4"}},
        {[&] { select(form->ComboBoxSection, QStringLiteral("Enseignement technique")); },
         {allLevels, "Première technique"}, {allClasses, "6e A", "6e B", "5e A", "1re TA"}, {"E5"}},
    };
    // Classes of one level come in the server's order: compared sorted, "all" first.
    auto texts = [](const QComboBox* combo, bool sorted = false) {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t.append(combo->itemText(i));
        // The first entry is the "all" entry and must stay in front, so sorting starts at the
        // second. The emptiness test is needed because begin() + 1 would lie beyond the end of an
        // empty list.
        if (sorted && !t.isEmpty())
            std::sort(t.begin() + 1, t.end());
        return t;
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        step.action();
        EXPECT_EQ(texts(form->ComboBoxNiveau), step.niveaux);
        QStringList classes = step.classes;
        // The expected classes are sorted by the same rule as the ones read from the combo, so
        // both sides have one order whatever the table above writes.
        std::sort(classes.begin() + 1, classes.end());
        EXPECT_EQ(texts(form->ComboBoxClasse, true), classes);
        EXPECT_EQ(listed(list), step.eleves);
    }
    EXPECT_TRUE(dialogs->shown.isEmpty());

    // Selection bookkeeping: a tick in the list, the box checking and unchecking all.
    select(form->ComboBoxSection, QStringLiteral("Toutes les sections"));
    // The box has three states that follow the ticks: unchecked for none, greyed for some, checked
    // for all. The link works both ways, as a click on the box also sets the ticks.
    QCheckBox* all = form->CheckBoxElevesSelectionner;
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    // The label has two wordings: a bare number for none or for a part of the list, and "5
    // élève(s)" once everyone is ticked through the box.
    EXPECT_EQ(form->LabelSelection->text(), QStringLiteral("Sélection : 1"));
    all->click(); // a greyed box is checked by a click: everything ticked
    EXPECT_EQ(all->checkState(), Qt::Checked);
    EXPECT_EQ(form->LabelSelection->text(), QStringLiteral("Sélection : 5 élève(s)"));
    all->click();
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    EXPECT_EQ(form->LabelSelection->text(), QStringLiteral("Sélection : 0"));
    all->click();
    EXPECT_EQ(all->checkState(), Qt::Checked);
    EXPECT_EQ(form->LabelSelection->text(), QStringLiteral("Sélection : 5 élève(s)"));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
    // Unticking one of five greys the box and gives 4. Ticking it again below brings the box back
    // to checked without a click on it.
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(form->LabelSelection->text(), QStringLiteral("Sélection : 4"));
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(all->checkState(), Qt::Checked);
    // A reload forgets the selection.
    select(form->ComboBoxClasse, QStringLiteral("6e B"));
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
}

// Checks the text that reaches the messages table for the two kinds of campaign the student screen
// serves, types 100 and 13.
TEST_F(GenerationTest, StudentTextsByCampaignType)
{
    struct Case {
        int campaign;
        QStringList contents; // E1 then E3, as stored
    };
    // Storage turns "à" into "a" and "É" into "E" but keeps "è" and "é". Placeholders are matched
    // whatever their case, as campaign 3 writes ${nom_eleve}. With no section or level chosen,
    // ${SECTION} gives "Toutes" and ${NIVEAU} nothing, hence "Toutes/ E1". E1 has no birth date or
    // place, and the two blanks around them come out as one, while the date of E3 is written
    // 05/03/2012.
    const Case cases[] = {
        // Type 100 without placeholder: the same text for all, cleaned on storage.
        {2, {"Reprise des cours lundi a 7h30.", "Reprise des cours lundi a 7h30."}},
        // Type 100 with placeholders: the campaign's own mask filled as for type 13.
        {3, {"Elève ABENA Marie", "Elève CHOUA Anne"}},
        // Type 13 with the "all" entries chosen.
        {1, {"Bonjour ABENA Marie (6A) Toutes/ E1 ", "Bonjour CHOUA Anne (6B) Toutes/ E3 05/03/2012 Yaoundé"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.campaign);
        auto form = studentScreen(c.campaign, false);
        tick(form->CheckListBoxEleves, {QStringLiteral("E1 "), QStringLiteral("E3 ")});
        form->BitBtn1->click();
        // The query is limited to the campaign because the rows of earlier cases are kept; the
        // count of ids after the loop needs them.
        EXPECT_EQ(column(QStringLiteral("SELECT m.content FROM sms s JOIN messages m ON m.id = s.msg_id "
                                        "WHERE s.sms_group_id = %1 ORDER BY s.mat_eleve")
                             .arg(c.campaign)),
                  c.contents);
    }
    // One message per SMS, each with an id of the run's format.
    const QStringList ids = column(QStringLiteral("SELECT msg_id FROM sms"));
    // Three campaigns times two students give six SMS. The set below has the same size only if no
    // id is repeated.
    EXPECT_EQ(ids.size(), 6);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 6);
    for (const QString& id : ids)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{17}-\\d{4}$")).match(id).hasMatch()) << id.toStdString();
}

// A generation shows its steps in a modal window: each recipient while the batch is built,
// with "Annuler", then the storage, without. Stopping during the build stores nothing and
// says so; no success is claimed.
TEST_F(GenerationTest, ProgressWindowAndStopBeforeStoring)
{
    const QString confirmation = generation::ConfirmationText(TSmsGroup::FindById(year, 2), 3);
    auto form = studentScreen(2, false);
    tick(form->CheckListBoxEleves, {QStringLiteral("E1 "), QStringLiteral("E3 "), QStringLiteral("E4 ")});
    {
        // The probe lives in its own block, so it is gone before the second half creates another
        // one with a cancel rule.
        test::ProgressProbe probe;
        dialogs->clear();
        form->BitBtn1->click();
        EXPECT_EQ(probe.names, QStringList{QStringLiteral("ProgressDialogGeneration")});
        const QStringList building{QStringLiteral("Préparation des SMS : destinataire 1 / 3"),
                                   QStringLiteral("Préparation des SMS : destinataire 2 / 3"),
                                   QStringLiteral("Préparation des SMS : destinataire 3 / 3")};
        // The labels of the build must have been seen while the window could be cancelled. The
        // storage label is checked the other way round below: seen, but without the cancel button.
        for (const QString& label : building)
            EXPECT_TRUE(probe.cancellable.contains(label)) << label.toStdString();
        const QString storing = QStringLiteral("Enregistrement de 3 SMS dans la base de données...");
        EXPECT_TRUE(probe.labels.contains(storing)) << probe.labels.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(probe.cancellable.contains(storing));
        EXPECT_EQ(dialogs->texts(), (QStringList{confirmation, summary(3, 0, 0), generation::SuccessText(year)}));
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM sms")), QStringList{QStringLiteral("3")});
    }
    // The first half stored three SMS in this campaign. They are removed, and the recorded sounds
    // cleared, so that the zero and the silence checked below belong to the stopped run alone.
    sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
    sounds->played.clear();
    test::ProgressProbe probe;
    // Cancels at the second of three recipients, when one SMS is already built. This shows that a
    // batch begun but not finished is dropped as a whole.
    probe.cancelWhen([](const QString& label) { return label.startsWith(QStringLiteral("Préparation des SMS : destinataire 2 /")); });
    dialogs->clear();
    form->BitBtn1->click();
    EXPECT_TRUE(probe.cancelled);
    EXPECT_EQ(dialogs->texts(), (QStringList{confirmation, generation::kStopped}));
    // Adds up both tables, so zero means that neither an SMS row nor a message text was left
    // behind.
    EXPECT_EQ(column(QStringLiteral("SELECT (SELECT COUNT(*) FROM sms) + (SELECT COUNT(*) FROM messages)")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(soundNames().isEmpty());
    // The progress window must also be closed on the stopped path, or it would keep blocking the
    // rest of the application.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The preview shows the mask until a student is ticked, then the text the current ticked
// student receives, as it is stored, with its counter and the units of every ticked student.
TEST_F(GenerationTest, PreviewOfTheTickedStudents)
{
    // 150 characters after the name: two SMS for any student.
    const QString tail = QString(150, QLatin1Char('x'));
    // The mask has 169 characters: "Élève " is 6, "${NOM_ELEVE}" 12, the blank after it 1, and the
    // tail 150. The counter shows this raw length while nobody is ticked.
    const QString mask = QStringLiteral("Élève ${NOM_ELEVE} ") + tail;
    // The campaign has to be in the database before studentScreen looks it up by its id.
    sql(QStringLiteral("INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) VALUES (20, 'Longue', 13, '%1');")
            .arg(mask));
    auto form = studentScreen(20, false);
    form->show();
    const auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("MemoApercu"));
    const auto* counter = form->findChild<QLabel*>(QStringLiteral("LabelApercuCompteur"));
    const auto* total = form->findChild<QLabel*>(QStringLiteral("LabelApercuTotal"));
    // The widgets are found by object name, which gives a null pointer when a name changes. The
    // test has to stop here in that case, as the pointers are used right after.
    ASSERT_TRUE(memo && counter && total);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), mask);
    EXPECT_EQ(counter->text(), QStringLiteral("169 Caractère(s)/160, soit 2 SMS"));
    EXPECT_EQ(total->text(), QStringLiteral("Total : 0 SMS pour 0 destinataire(s)"));

    const QString anne = QStringLiteral("Elève CHOUA Anne ") + tail; // 167 characters
    const QString marie = QStringLiteral("Elève ABENA Marie ") + tail;
    // Ticking alone brings up the text of E3, without moving the current row. The name is shorter
    // than its placeholder: 6 + 10 + 1 + 150 gives 167 characters, still two SMS.
    tick(form->CheckListBoxEleves, {QStringLiteral("E3 ")});
    EXPECT_EQ(memo->toPlainText(), anne);
    EXPECT_EQ(counter->text(), QStringLiteral("167 Caractère(s)/160, soit 2 SMS"));
    EXPECT_EQ(total->text(), QStringLiteral("Total : 2 SMS pour 1 destinataire(s)"));

    // A second student: the current ticked one is shown, the total counts both.
    tick(form->CheckListBoxEleves, {QStringLiteral("E1 ")});
    EXPECT_EQ(memo->toPlainText(), marie);
    EXPECT_EQ(total->text(), QStringLiteral("Total : 4 SMS pour 2 destinataire(s)"));
    // Row 2 is E3 in the list E1 to E5. Moving the current row changes the text shown but not the
    // selection, so the total would remain 4 SMS for 2 students.
    form->CheckListBoxEleves->setCurrentRow(2); // E3
    EXPECT_EQ(memo->toPlainText(), anne);
    form->CheckBoxElevesSelectionner->click(); // greyed → everybody
    EXPECT_EQ(form->CheckBoxElevesSelectionner->checkState(), Qt::Checked);
    form->CheckBoxElevesSelectionner->click(); // checked → nobody
    EXPECT_EQ(memo->toPlainText(), mask);
    EXPECT_EQ(total->text(), QStringLiteral("Total : 0 SMS pour 0 destinataire(s)"));

    // What is stored is what was shown.
    tick(form->CheckListBoxEleves, {QStringLiteral("E3 ")});
    form->BitBtn1->click();
    // Compares the database with the preview itself instead of a fixed text, so a step applied to
    // one side only would be noticed.
    EXPECT_EQ(column(QStringLiteral("SELECT m.content FROM sms s JOIN messages m ON m.id = s.msg_id")),
              QStringList{memo->toPlainText()});
    // Campaign 20 must go because other tests share this database, and one of them expects the
    // chooser to offer exactly six campaigns.
    sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages; DELETE FROM sms_group WHERE id = 20;"));
}

// A subject longer than its column cannot be typed: the edit stops at the column's length
// and the SMS is stored with it, without a database error.
TEST_F(GenerationTest, SubjectHeldToItsColumn)
{
    auto form = studentScreen(2, false);
    EXPECT_FALSE(form->EditObjet->toolTip().isEmpty());
    form->EditObjet->setFocus();
    // Sends 45 more key presses than the column holds, one character each, to take the path of
    // real typing. The events go straight to the edit box; sendEvent does not take ownership, so
    // an event on the stack is fine.
    for (int i = 0; i < columns::kSmsObjet + 45; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(form->EditObjet, &press);
    }
    EXPECT_EQ(form->EditObjet->text(), QString(columns::kSmsObjet, QLatin1Char('a')));
    tick(form->CheckListBoxEleves, {QStringLiteral("E3 ")});
    dialogs->clear();
    form->BitBtn1->click();
    // The run with the longest possible subject goes through to the success dialog, which shows
    // that the limit of the edit box and that of the column agree in practice.
    EXPECT_EQ(dialogs->texts(),
              (QStringList{generation::ConfirmationText(form->SmsGroup, 1), summary(1, 0, 0), generation::SuccessText(year)}));
    EXPECT_EQ(column(QStringLiteral("SELECT objet FROM sms")), QStringList{QString(columns::kSmsObjet, QLatin1Char('a'))});
}

// The lengths the edit boxes are held to are those of the year database.
// "Envoyer plus tard" on the generation screens (students, contacts): a time already past
// at the server's clock is refused before anything is asked or stored; a time to come
// stores the batch at once, waiting with that time; "Envoyer maintenant" (the choice the
// screen opens with) stores it for the next send.
TEST_F(GenerationTest, LaterOnTheGenerationScreensStoresTheBatchWaitingUntilTheChosenTime)
{
    const QDateTime now = GetServerDateTime();
    const QDateTime tomorrow = QDateTime(now.date().addDays(1), QTime(7, 30));
    auto student = studentScreen(1, false);
    TFormGenerateSMSPersonnelEtAutre contacts(session);
    contacts.InitData();
    contacts.SmsGroup = TSmsGroup::FindById(year, 4);
    struct Screen {
        const char* name;
        QWidget* widget;
        std::function<void()> choose;
        QPushButton* generate;
        QString confirmation;
    };
    const Screen screens[] = {
        {"students", student.get(), [&] { tick(student->CheckListBoxEleves, {QStringLiteral("E3 ")}); },
         student->BitBtn1, generation::ConfirmationText(student->SmsGroup, 1)},
        {"contacts", &contacts, [&] { contacts.CheckListBoxContact->item(0)->setCheckState(Qt::Checked); },
         contacts.BitBtn1, generation::ConfirmationText(contacts.SmsGroup, 1)},
    };
    const QString stored = QStringLiteral("SELECT CONCAT(status_name, '|', COALESCE(DATE_FORMAT(not_before, "
                                          "'%d/%m/%Y %H:%i'), '-')) FROM sms");
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
        auto* now_ = screen.widget->findChild<QRadioButton*>(QStringLiteral("RadioButtonEnvoyerMaintenant"));
        auto* later = screen.widget->findChild<QRadioButton*>(QStringLiteral("RadioButtonEnvoyerPlusTard"));
        auto* when = screen.widget->findChild<QDateTimeEdit*>(QStringLiteral("DateTimeEditEnvoi"));
        ASSERT_TRUE(now_ && later && when);
        EXPECT_TRUE(now_->isChecked());
        EXPECT_FALSE(when->isEnabled());
        screen.choose();

        // Later: offered from the server's next full hour.
        later->setChecked(true);
        EXPECT_TRUE(when->isEnabled());
        EXPECT_EQ(when->dateTime(), QDateTime(now.date(), QTime(now.time().hour(), 0)).addSecs(3600));

        when->setDateTime(now.addSecs(-120));
        dialogs->clear();
        screen.generate->click();
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Warning);
        EXPECT_TRUE(dialogs->shown[0].text.contains(QStringLiteral("déjà passées"))) << dialogs->shown[0].text.toStdString();
        EXPECT_TRUE(column(stored).isEmpty());

        when->setDateTime(tomorrow);
        dialogs->clear();
        screen.generate->click();
        EXPECT_EQ(dialogs->texts(), (QStringList{screen.confirmation, summary(1, 0, 0), generation::SuccessText(year)}));
        EXPECT_EQ(column(stored), QStringList{QStringLiteral("W|") + tomorrow.toString(QStringLiteral("dd/MM/yyyy HH:mm"))});

        sql(QStringLiteral("DELETE FROM sms; DELETE FROM messages;"));
        now_->setChecked(true);
        dialogs->clear();
        screen.generate->click();
        EXPECT_EQ(column(stored), QStringList{QStringLiteral("W|-")});
    }
}

// The lengths the edit boxes are held to are those of the year database.
TEST_F(GenerationTest, ColumnLengthsAreTheDatabaseLengths)
{
    // Compares each declared length with the schema of the connected database.
    // CHARACTER_MAXIMUM_LENGTH counts characters, not bytes, which is also how an edit box counts.
    // A change of a column in the database therefore has to be made in columns::kAll as well.
    for (const columns::TColumnLength& c : columns::kAll) {
        SqlQuery q(dm.YearSQLConnection(),
                   QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :t AND COLUMN_NAME = :c"));
        q.bind(QStringLiteral(":t"), QString::fromLatin1(c.Table)).bind(QStringLiteral(":c"), QString::fromLatin1(c.Column)).exec();
        // A table or column name that does not exist returns no row; stopping here names the entry
        // instead of comparing its length with nothing.
        ASSERT_TRUE(q.next()) << c.Table << "." << c.Column;
        EXPECT_EQ(q.value(0).toInt(), c.Length) << c.Table << "." << c.Column;
    }
}

// Takes the contact screen through its filters, then two runs, then the box that ticks everyone.
// The ticks are set by row number, so they depend on the order Martin, Dupuis, Dupont checked at
// the start.
TEST_F(GenerationTest, ContactsSharingAPhoneAndContactList)
{
    TFormGenerateSMSPersonnelEtAutre form(session);
    form.InitData();
    form.SmsGroup = TSmsGroup::FindById(year, 4);
    auto names = [&] {
        QStringList n;
        for (int i = 0; i < form.CheckListBoxContact->count(); ++i)
            n.append(form.CheckListBoxContact->item(i)->text());
        return n;
    };
    EXPECT_EQ(form.ComboBoxContactGroup->currentText(), QStringLiteral("Tous les groupes"));
    EXPECT_EQ(names(), (QStringList{"Martin Carl", "Dupuis Bob", "Dupont Alice"}));
    // "DUP " finds both Dupuis and Dupont, so the search ignores case and the blank at the end.
    form.EditNameOrPhoneNumber->setText(QStringLiteral("DUP "));
    EXPECT_EQ(names(), (QStringList{"Dupuis Bob", "Dupont Alice"}));
    // The group and the search apply together: the group holds contacts 1 and 3, the search leaves
    // 1 and 2, and only contact 1 satisfies both. Clearing the search afterwards keeps the group
    // filter.
    select(form.ComboBoxContactGroup, QStringLiteral("Enseignants"));
    EXPECT_EQ(names(), QStringList{"Dupont Alice"});
    form.EditNameOrPhoneNumber->clear();
    EXPECT_EQ(names(), (QStringList{"Martin Carl", "Dupont Alice"}));
    select(form.ComboBoxContactGroup, QStringLiteral("Tous les groupes"));

    dialogs->clear();
    form.BitBtn1->click();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Vous devez sélectionner au moins un Contact.")});

    // The two contacts of one phone, both ticked: both served in the first run (the
    // chooser's option does not apply to contacts), both skipped in the second.
    form.CheckListBoxContact->item(1)->setCheckState(Qt::Checked);
    // Rows 1 and 2 are Dupuis Bob and Dupont Alice, who share 699000001. The group was set back to
    // all beforehand so that these rows exist.
    form.CheckListBoxContact->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(form.CheckBoxContactToutSelectionner->checkState(), Qt::PartiallyChecked);
    // An SMS to a contact has no matricule. COALESCE puts "-" in its place, because a single NULL
    // would turn the whole CONCAT into NULL. The subject is empty as none was typed.
    const QString stored = QStringLiteral("SELECT CONCAT(s.contact_id, '|', s.`to`, '|', s.objet, '|', "
                                          "COALESCE(s.mat_eleve, '-'), '|', m.content) FROM sms s JOIN messages m "
                                          "ON m.id = s.msg_id ORDER BY s.contact_id");
    const QStringList expected{QStringLiteral("1|699000001||-|Bonjour Dupont Alice"),
                               QStringLiteral("2|699000001||-|Bonjour Dupuis Bob")};
    dialogs->clear();
    form.BitBtn1->click();
    const QString confirmation = generation::ConfirmationText(form.SmsGroup, 2);
    EXPECT_EQ(dialogs->texts(), (QStringList{confirmation, summary(2, 0, 0), generation::SuccessText(year)}));
    EXPECT_EQ(column(stored), expected);

    dialogs->clear();
    form.BitBtn1->click();
    // The numbers are now in the campaign, so both contacts are left out before storing and appear
    // in the fourth count, not as previously stored.
    EXPECT_EQ(dialogs->texts(), (QStringList{confirmation, summary(0, 0, 0, 2)}));
    EXPECT_EQ(column(stored), expected);

    // A click on the greyed box ticks every contact, the next unchecks them all, the next
    // ticks them all again, also after a reload.
    form.CheckBoxContactToutSelectionner->click();
    EXPECT_EQ(form.CheckBoxContactToutSelectionner->checkState(), Qt::Checked);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.CheckListBoxContact->item(i)->checkState(), Qt::Checked);
    form.CheckBoxContactToutSelectionner->click();
    EXPECT_EQ(form.CheckBoxContactToutSelectionner->checkState(), Qt::Unchecked);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.CheckListBoxContact->item(i)->checkState(), Qt::Unchecked);
    form.CheckBoxContactToutSelectionner->click();
    EXPECT_EQ(form.CheckBoxContactToutSelectionner->checkState(), Qt::Checked);
    // The letter "i" occurs in Martin, Dupuis and Alice, so the list is reloaded yet still holds
    // all three. Unlike the student screen, where a reload clears the selection, the contacts stay
    // ticked after the box was clicked.
    form.EditNameOrPhoneNumber->setText(QStringLiteral("I"));
    ASSERT_EQ(form.CheckListBoxContact->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(form.CheckListBoxContact->item(i)->checkState(), Qt::Checked);
}

// A search narrowed to one contact, ticked (the box turns checked), then cleared: the
// contacts that come back are not ticked, and only the chosen one gets an SMS.
TEST_F(GenerationTest, ClearingTheContactSearchTicksNobodyElse)
{
    TFormGenerateSMSPersonnelEtAutre form(session);
    form.InitData();
    form.SmsGroup = TSmsGroup::FindById(year, 4);
    form.EditNameOrPhoneNumber->setText(QStringLiteral("Martin"));
    ASSERT_EQ(form.CheckListBoxContact->count(), 1);
    form.CheckListBoxContact->item(0)->setCheckState(Qt::Checked);
    // With one contact listed and ticked, "some" and "all" are the same, so the box turns checked
    // without being clicked. That state must not be taken as an order to tick whoever is listed
    // next.
    EXPECT_EQ(form.CheckBoxContactToutSelectionner->checkState(), Qt::Checked);
    form.EditNameOrPhoneNumber->clear();
    ASSERT_EQ(form.CheckListBoxContact->count(), 3);
    // One of three is ticked after the reload, so the box goes from checked to greyed.
    EXPECT_EQ(form.CheckBoxContactToutSelectionner->checkState(), Qt::PartiallyChecked);
    dialogs->clear();
    form.BitBtn1->click();
    EXPECT_EQ(column(QStringLiteral("SELECT contact_id FROM sms")), QStringList{"3"});
}

TEST_F(GenerationTest, ChooserDispatch)
{
    const QString eleves = QStringLiteral("Parlo -- Envoie un message quelconque aux élèves");
    const QString personnel = QStringLiteral("Parlo -- Envoie des messages par SMS aux membres de votre personnel");
    struct Case {
        int campaign;
        bool unSmsParNumero;
        std::optional<DialogButton> answer;
        QStringList texts;
        QString generator; // caption of the generator shown, empty for none
    };
    const Case cases[] = {
        // No: the chooser stays as it is.
        {1, true, DialogButton::No, {chooser::kConfirmation}, {}},
        {1, true, DialogButton::Ok, {chooser::kConfirmation}, eleves},
        {2, false, std::nullopt, {}, eleves},
        {4, false, std::nullopt, {}, personnel},
        {5, false, std::nullopt, {chooser::kComingSoon}, {}},
        {6, false, std::nullopt, {}, QStringLiteral("Parlo -- Envoie des moyennes par SMS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.campaign);
        TSelectTypeMessageAEnvoyer chooser(session, QStringLiteral("Parlo"));
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Parlo -- Sélectionnez le type de message"));
        chooser.LoadCampaigns();
        EXPECT_EQ(chooser.ComboBoxSmsGroup->currentIndex(), 0);
        EXPECT_TRUE(chooser.CheckBoxDuplicateSMSPerNumber->isChecked());
        chooser.show();
        const int index = chooser.ComboBoxSmsGroup->findText(
            TSmsGroup::FindById(year, c.campaign)->GetIntitule());
        chooser.ComboBoxSmsGroup->setCurrentIndex(index);
        chooser.CheckBoxDuplicateSMSPerNumber->setChecked(c.unSmsParNumero);

        QString shown;
        chooser.ShowGenerator = [&](QDialog& generator) {
            shown = generator.windowTitle();
            // Every generator offers to send at once or later.
            EXPECT_NE(generator.findChild<QRadioButton*>(QStringLiteral("RadioButtonEnvoyerPlusTard")), nullptr);
            if (auto* f = qobject_cast<TUnitEnvoieMessageQuelquonqueEleveForm*>(&generator)) {
                EXPECT_EQ(f->SmsGroup->GetId(), c.campaign);
                EXPECT_EQ(f->UnSmsParNumero, c.unSmsParNumero);
                EXPECT_EQ(f->CheckListBoxEleves->count(), 5);
            } else if (auto* p = qobject_cast<TFormGenerateSMSPersonnelEtAutre*>(&generator)) {
                EXPECT_EQ(p->SmsGroup->GetId(), c.campaign);
                EXPECT_EQ(p->CheckListBoxContact->count(), 3);
            }
        };
        dialogs->clear();
        if (c.answer)
            dialogs->answers.push_back(*c.answer);
        chooser.BitBtn1->click();
        EXPECT_EQ(dialogs->texts(), c.texts);
        EXPECT_EQ(shown, c.generator);
        EXPECT_TRUE(chooser.isVisible());
        EXPECT_EQ(chooser.ComboBoxSmsGroup->currentIndex(), index);
    }
}

TEST_F(GenerationTest, NouveauOpensTheChooserModally)
{
    TAccueil accueil;
    accueil.Annee = year;
    accueil.ApplicationTitle = QStringLiteral("Parlo");
    QString caption;
    int campaigns = 0;
    // The timer has to be set before the chooser opens, because the call below returns only once
    // the window is closed. It fires inside the modal event loop, reads what is needed and clicks
    // the button that ends it.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<TSelectTypeMessageAEnvoyer*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        caption = chooser->windowTitle();
        campaigns = chooser->ComboBoxSmsGroup->count();
        chooser->BitBtn2->click();
    });
    OpenSelectTypeMessageAEnvoyer(accueil, accueil.ApplicationTitle, &accueil);
    EXPECT_EQ(caption, QStringLiteral("Parlo -- Sélectionnez le type de message"));
    // The six campaigns of kSchool. The count reads the shared database, so it also depends on
    // other tests removing the campaigns they add.
    EXPECT_EQ(campaigns, 6);
}

TEST_F(GenerationTest, CampaignTestAndMessageIds)
{
    // The row is inserted directly, without a generation, so only the number and the campaign
    // matter to the test. The third check uses another campaign: a number counts as used only in
    // the campaign it was stored for.
    sql(QStringLiteral("INSERT INTO sms (sms_group_id, `to`) VALUES (1, '677000001');"));
    EXPECT_TRUE(phoneNumberIsInCampaign(QStringLiteral("677000001"), 1));
    EXPECT_TRUE(phoneNumberIsInCampaign(QStringLiteral("677 000 001"), 1)); // compared as stored
    EXPECT_FALSE(phoneNumberIsInCampaign(QStringLiteral("677000001"), 2));

    QSet<QString> ids;
    for (int i = 0; i < 50; ++i) {
        // The ids already given are passed in and the set is extended by the caller. Fifty calls
        // in a row can fall within the same millisecond, where the time part alone would repeat.
        // The size is 17 digits, a dash and 4 digits, thus 22.
        const QString id = GenerateUniqueMessageId(ids);
        EXPECT_EQ(id.size(), 22);
        EXPECT_FALSE(ids.contains(id));
        ids.insert(id);
    }
    EXPECT_TRUE(dialogs->shown.isEmpty());
}

// The one-SMS-per-number rule sees numbers as they are stored: blanks placed anywhere
// give the same number, within the run and against the campaign.
TEST_F(GenerationTest, OneSmsPerNumberComparesStoredNumbers)
{
    const auto campaign = TSmsGroup::FindById(year, 2);
    sql(QStringLiteral("INSERT INTO sms (sms_group_id, `to`) VALUES (2, '677000005');"));
    // Without blanks the first three numbers are all 699123456, so E1 is kept and E2 and E3 are
    // dropped. E4 becomes 677000005, already in the campaign, and E5 is new. The phones are given
    // here and have nothing to do with those of the school's students; -1 stands where a contact
    // would have its id.
    const QList<TSmsRecipient> recipients{
        {QStringLiteral("699 12 34 56"), QStringLiteral("E1"), -1, QStringLiteral("a")},
        {QStringLiteral("699123456"), QStringLiteral("E2"), -1, QStringLiteral("b")},
        {QStringLiteral("69 912 3456"), QStringLiteral("E3"), -1, QStringLiteral("c")},
        {QStringLiteral("677 000 005"), QStringLiteral("E4"), -1, QStringLiteral("d")},
        {QStringLiteral("677000004"), QStringLiteral("E5"), -1, QStringLiteral("e")},
    };
    const TSMSList batch =
        BuildSmsBatch(recipients, TPhoneNumberRule::CampaignAndRun, campaign, QStringLiteral("KOLVAR"), QString());
    QStringList served;
    for (const auto& s : batch)
        served.append(s->GetMatricule());
    EXPECT_EQ(served, (QStringList{QStringLiteral("E1"), QStringLiteral("E5")}));
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
}

// However many recipients, a run reads the campaign's numbers once and the server's clock
// once; its ids stay unique, in the "yyyymmddhhnnsszzz-NNNN" form, made of server time
// read during the run, and each SMS carries the time of its id.
TEST_F(GenerationTest, RunReadsCampaignAndClockOnce)
{
    const auto campaign = TSmsGroup::FindById(year, 2);
    // These two numbers match the recipients 7 and 11, whose phones are written "69 000 0007" and
    // "69 000 0011". That leaves 398 of the 400.
    sql(QStringLiteral("INSERT INTO sms (sms_group_id, `to`) VALUES (2, '690000007'), (2, '690000011');"));
    QList<TSmsRecipient> recipients;
    for (int i = 0; i < 400; ++i)
        recipients.append({QStringLiteral("69 000 %1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("E%1").arg(i), -1,
                           QStringLiteral("t")});
    // Asks the server how many statements this connection has sent in its session; the number is
    // in the second column. The question counts itself, which the limit below has to allow for.
    auto questions = [](const QSqlDatabase& db) {
        SqlQuery q(db, QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
        q.exec();
        return q.next() ? q.value(1).toLongLong() : -1;
    };
    const QDateTime before = GetServerDateTime().addSecs(-1);
    // All 400 numbers differ, so both rules give the same 398. The batch is not stored, hence the
    // second pass finds the campaign as the first did.
    for (const TPhoneNumberRule rule : {TPhoneNumberRule::CampaignAndRun, TPhoneNumberRule::CampaignOnly}) {
        // Both connections are added up so that a statement cannot escape the count by going
        // through the other one. The second reading adds one statement per connection, which
        // leaves a single one for the whole run.
        const qlonglong start = questions(dm.YearSQLConnection()) + questions(dm.TabulaSQLConnection());
        const TSMSList batch = BuildSmsBatch(recipients, rule, campaign, QStringLiteral("KOLVAR"), QString());
        // Two counter reads, and the campaign's numbers read with the server's clock.
        EXPECT_LE(questions(dm.YearSQLConnection()) + questions(dm.TabulaSQLConnection()) - start, 3);
        ASSERT_EQ(batch.size(), 398);
        QSet<QString> ids;
        const QRegularExpression form(QStringLiteral("^\\d{17}-\\d{4}$"));
        // Read after the counters were compared, so that this question to the server is not
        // charged to the run.
        const QDateTime after = GetServerDateTime().addSecs(1);
        for (const auto& s : batch) {
            const QString id = s->GetTheMessage()->GetId();
            EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
            EXPECT_FALSE(ids.contains(id));
            ids.insert(id);
            // The first 17 characters of the id must be the sending time down to the millisecond,
            // so the two cannot come from separate readings of the clock.
            EXPECT_EQ(id.left(17), s->GetLocalSentAt().toString(QStringLiteral("yyyyMMddHHmmsszzz")));
            EXPECT_GE(s->GetLocalSentAt(), before);
            EXPECT_LE(s->GetLocalSentAt(), after);
        }
    }
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
}

// A generation and its storage cost the same few statements for a class as for a few
// students: the parameters, the campaign's numbers with the server's clock, the storage's
// look before its transaction, and the call that stores the numbers to fix, the texts and
// the SMS rows in one transaction.
TEST_F(GenerationTest, AClassCostsNoMoreStatementsThanAFewStudents)
{
    // The session's isolation level is set by the first transaction of the connection.
    {
        TransactionGuard first(dm);
    }
    struct Case {
        int campaign;
        int students;
    };
    std::vector<quint64> statements;
    for (const Case c : {Case{2, 40}, Case{3, 1200}}) {
        const auto campaign = TSmsGroup::FindById(year, c.campaign);
        QList<TSmsRecipient> recipients;
        for (int i = 0; i < c.students; ++i)
            recipients.append({QStringLiteral("6%1").arg(c.campaign * 100000 + i, 8, 10, QLatin1Char('0')),
                               QStringLiteral("G%1-%2").arg(c.campaign).arg(i), -1,
                               QStringLiteral("Reprise des cours lundi.")});
        // One number to fix, and one already served in the run.
        recipients.append({QStringLiteral("12"), QStringLiteral("COURT%1").arg(c.campaign), -1, QStringLiteral("x")});
        recipients.append({recipients.first().Phone, QStringLiteral("FRERE%1").arg(c.campaign), -1, QStringLiteral("x")});
        const QDateTime before = GetServerDateTime();
        const quint64 start = ExecutedStatements();
        ASSERT_TRUE(GenerateSMS(year, recipients, TPhoneNumberRule::CampaignAndRun, campaign, QStringLiteral("Reprise")));
        statements.push_back(ExecutedStatements() - start);
        const QDateTime after = GetServerDateTime();
        EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM sms WHERE sms_group_id = %1").arg(c.campaign)),
                  QStringList{QString::number(c.students)});
        // The number to fix is kept with the server's time.
        const QStringList fixed =
            column(QStringLiteral("SELECT ecarte_le FROM sms_numero_a_corriger WHERE mat_eleve = 'COURT%1'").arg(c.campaign));
        ASSERT_EQ(fixed.size(), 1);
        const QDateTime at = QDateTime::fromString(fixed.first(), Qt::ISODate);
        EXPECT_GE(at, before.addSecs(-1)) << fixed.first().toStdString();
        EXPECT_LE(at, after.addSecs(1)) << fixed.first().toStdString();
    }
    EXPECT_EQ(statements[0], statements[1]);
    EXPECT_LE(statements[1], 4u);
}

// The one-SMS-per-number rule asks the server about the numbers of the run only: a
// campaign holding thousands of numbers costs the look-up of a few keys, and a number
// stored in it is still left out.
TEST_F(GenerationTest, AlreadyServedReadsOnlyTheNumbersOfTheRun)
{
    sql(QStringLiteral("SET SESSION max_recursive_iterations = 10000;"
                       "INSERT INTO sms (sms_group_id, mat_eleve, `to`) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                       "SELECT i + 1 FROM n WHERE i < 6000) SELECT 2, CONCAT('S', i), CONCAT('69', LPAD(i, 7, '0')) FROM n;"));
    const auto campaign = TSmsGroup::FindById(year, 2);
    const QList<TSmsRecipient> recipients{{QStringLiteral("69 000 0123"), QStringLiteral("E1"), -1, QStringLiteral("t")},
                                          {QStringLiteral("680000001"), QStringLiteral("E2"), -1, QStringLiteral("t")},
                                          {QStringLiteral("680000002"), QStringLiteral("E3"), -1, QStringLiteral("t")}};
    // The index entries the session's statements went through.
    auto indexReads = [&] {
        SqlQuery q(dm.YearSQLConnection(), QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN ('Handler_read_key', "
                                                          "'Handler_read_next', 'Handler_read_first', 'Handler_read_prev')"));
        q.exec();
        qlonglong total = 0;
        while (q.next())
            total += q.value(1).toLongLong();
        return total;
    };
    for (const TPhoneNumberRule rule : {TPhoneNumberRule::CampaignAndRun, TPhoneNumberRule::CampaignOnly}) {
        const qlonglong before = indexReads();
        const TSMSList batch = BuildSmsBatch(recipients, rule, campaign, QStringLiteral("KOLVAR"), QString());
        EXPECT_LT(indexReads() - before, 100);
        ASSERT_EQ(batch.size(), 2);
        EXPECT_EQ(batch[0]->GetMatricule(), QStringLiteral("E2"));
    }
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
}

// A campaign test that fails is reported once for the run, not once per recipient.
TEST_F(GenerationTest, FailingCampaignTestIsReportedOncePerRun)
{
    // Fetched first, while the year connection still leads to the year database.
    const auto campaign = TSmsGroup::FindById(year, 2);
    // The year connection pointed at a database without the sms table.
    const test::Installation::Settings s = inst->realSettings();
    dm.ConfigureYearConnection({s.server, inst->central, s.user, s.port, s.password});
    QList<TSmsRecipient> recipients;
    for (int i = 1; i <= 4; ++i)
        recipients.append({QStringLiteral("67700000%1").arg(i), QStringLiteral("E%1").arg(i), -1, QStringLiteral("t")});
    const TSMSList batch =
        BuildSmsBatch(recipients, TPhoneNumberRule::CampaignOnly, campaign, QStringLiteral("KOLVAR"), QString());
    // When the campaign's numbers cannot be read, nobody is left out: all four recipients remain
    // in the batch and the error dialog is the only sign of the failure.
    EXPECT_EQ(batch.size(), 4);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown[0].kind, DialogKind::Error);
    // Only the opening sentence is compared, since the text that follows it is not fixed by this
    // test.
    EXPECT_TRUE(dialogs->shown[0].text.startsWith(QStringLiteral("Une erreur est survenue :\r\n")));
}

// Goes through the three ways out of the dialog: a past date is refused with a message, a future
// one is kept, and cancelling keeps nothing even though the date was acceptable.
TEST_F(GenerationTest, ExpiryDateDialog)
{
    // The cases are placed around the server's clock, an hour before and a day after, wide enough
    // that the seconds spent in the test do not matter.
    const QDateTime now = GetServerDateTime();
    struct Case {
        QDateTime chosen;
        bool cancel;
        QStringList texts;
        QDateTime kept;
    };
    const Case cases[] = {
        {now.addSecs(-3600), false,
         {QStringLiteral("La date et l'heure doivent être suppérieur a la date et a l'heure courante")}, {}},
        {now.addDays(1), false, {}, now.addDays(1)},
        {now.addDays(1), true, {}, {}},
    };
    for (const Case& c : cases) {
        TFormGetDateExpirationSMS form;
        form.DateTimePicker1->setDateTime(c.chosen);
        dialogs->clear();
        (c.cancel ? form.BitBtn2 : form.BitBtn1)->click();
        EXPECT_EQ(dialogs->texts(), c.texts);
        // The kept value is compared with what the picker holds, not with the date given to it.
        // The field named kept only tells whether a date is expected at all; an invalid one stands
        // for an empty expiry.
        EXPECT_EQ(form.DateExpiration, c.kept.isValid() ? form.DateTimePicker1->dateTime() : QDateTime());
    }
}

} // namespace
