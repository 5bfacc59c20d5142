// The SMS lists (students and contacts) as widgets against a year database of the private
// server: filters, period, count label, deletion with the clean-up of unused texts,
// details and title sorting.

#include "admin/UnitDetailsSMS.h"
#include "admin/UnitListeMessage.h"
#include "admin/UnitListeMessagePersonnel.h"
#include "app/AccueilU.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "platform/translation.h"
#include "sms/ListeMessageQuery.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace parlo;
using platform::DialogButton;

namespace {

// School data loaded once for the suite. Each of the three students sits alone in a class, and
// each class alone in a level, so a class or level filter singles out one student. Section 1 holds
// 6A and 5A, section 2 holds 1TA. E03 has a NULL first name, which makes labels such as "E03 --
// CHOUA" check that no stray text follows the surname. Contact 2 belongs to no group, so a group
// filter must leave him out.
const char* kSchool = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES
 (1, 'ESG', 'Enseignement général', 1), (2, 'TECH', 'Enseignement technique', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES
 ('6E', 'Sixième', 1, 1), ('5E', 'Cinquième', 2, 1), ('1T', 'Première technique', 3, 2);
INSERT INTO classe (code, lib, niv, id_langue) VALUES
 ('6A', '6e A', '6E', 1), ('5A', '5e A', '5E', 1), ('1TA', '1re TA', '1T', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES
 ('E01', 'ABENA', 'Marie', '677000001'), ('E02', 'BELLO', 'Jean', '677000002'), ('E03', 'CHOUA', NULL, '677000003');
INSERT INTO eleve (mat, idclasse) VALUES ('E01', '6A'), ('E02', '5A'), ('E03', '1TA');
INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) VALUES
 (1, 'Réunion des parents', 13, ''), (2, 'Note au personnel', 110, '');
INSERT INTO contact (id, name, phone_number) VALUES (1, 'Agent Comptable', '699100001'), (2, 'Censeur', '699100002');
INSERT INTO cgroup (id, name, description) VALUES (1, 'Administration', '');
INSERT INTO contactgroup (contact_id, group_id) VALUES (1, 1);
)sql";

// Rows 1 and 2 share text T1; rows 4 (student) and 5 (contact) are stored now, the others
// long before the current week. Row 4 repeats row 1's campaign, student and number, as an
// older database could hold it: a legacy copy (doublon = its id).
const char* kMessages = R"sql(
DELETE FROM sms; DELETE FROM messages;
INSERT INTO messages (id, content) VALUES
 ('T1', 'Réunion lundi à 10h'), ('T2', 'Frais impayés à régler'), ('T3', 'Bonne fête'), ('T4', 'Note de service');
INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, contact_id, objet, local_sent_at, `to`, bulk_id,
                 message_id, msg_id, sms_count, status_name, status_description, status_group_name, done_at,
                 error_name, error_description, error_group_name, doublon) VALUES
 (1, 13, 1, 'E01', NULL, 'Réunion', '2024-03-04 09:15:00', '677000001', 'BULK-1', 'MESSAGE-ID-1', 'T1', 1,
  'R', 'Delivered', 'DELIVERED', '2024-03-04 10:15:00', NULL, NULL, NULL, 0),
 (2, 13, 1, 'E02', NULL, 'Réunion', '2024-03-04 09:15:00', '677000002', NULL, 'MESSAGE-ID-2', 'T1', 3,
  'W', NULL, NULL, NULL, NULL, NULL, NULL, 0),
 (3, 13, 1, 'E03', NULL, 'Frais', '2024-03-05 14:00:00', '677000003', 'BULK-2', 'MESSAGE-ID-3', 'T2', 2,
  'Ex', 'Expired', 'EXPIRED', '2024-03-05 15:30:00', 'EC_EXPIRED', 'Validity period over', 'EXPIRED', 0),
 (4, 13, 1, 'E01', NULL, 'Fête', NOW(), '677000001', 'BULK-3', 'MESSAGE-ID-4', 'T3', 4,
  'E', 'Rejected', 'REJECTED', NULL, NULL, NULL, NULL, 4),
 (5, 110, 2, NULL, 1, '', NOW(), '699100001', 'BULK-4', 'MESSAGE-ID-5', 'T4', 1,
  'S', NULL, NULL, NULL, NULL, NULL, NULL, 0),
 (6, 110, 2, NULL, 2, '', '2024-03-04 10:00:00', '699100002', 'BULK-4', 'MESSAGE-ID-6', 'T4', 1,
  'C', NULL, NULL, NULL, NULL, NULL, NULL, 0);
)sql";

// Reads the ids in display order, from the rows the model has fetched so far. On a long list this
// is fewer than the rows matching the filters, so tests on large lists compare TotalCount()
// instead.
QList<int> listedIds(const TFormListeSMS& form)
{
    QList<int> ids;
    for (int row = 0; row < form.Model()->rowCount(); ++row)
        ids.append(form.Model()->Record(row).value(QStringLiteral("id")).toInt());
    return ids;
}

// Takes its list by value, so the caller's order is untouched. Tests of a filter use it because
// rows sharing a timestamp, such as 1 and 2, would otherwise tie the expectation to the sort
// order.
QList<int> sorted(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Makes the row current, which in a Qt view also selects it unless selection is disabled.
// Deletion, details and resending start from here. A failed ASSERT leaves this helper but not the
// calling test, which then goes on with whatever row was current before.
void selectId(TFormListeSMS& form, int id)
{
    const int row = int(listedIds(form).indexOf(id));
    ASSERT_GE(row, 0) << "row " << id << " not listed";
    form.DBGrid1->setCurrentIndex(form.Model()->index(row, 0));
}

// Looks the entry up by its exact, case-sensitive label, so a wrong label fails here instead of
// silently leaving the filter unset. The combo signals a change only when the index differs, so
// choosing the current entry again triggers no reload.
void choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// Returns the labels in combo order, including the leading "all" entry, so comparisons check both
// the content and the order of a refilled combo.
QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

} // namespace

// Fixture with two lifetimes: the installation and the school data last for the whole suite, while
// the SMS, their texts and the connection are renewed for each test. A test that changes students,
// persons or campaigns must therefore put them back itself.
class ListeMessageTest : public ::testing::Test {
protected:
    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite. It must
    // outlive each test's data module, which connects through it.
    static inline test::Installation* inst = nullptr;
    // Key of the school year returned by addYear. YearDatabaseName turns it into the database
    // name, and the forms receive it as it is.
    static inline QString year;

    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("liste"));
        year = inst->addYear(QStringLiteral("a"), true);
        // kSchool has no DELETE statements, unlike kMessages, so it is run here once and not
        // before each test.
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kSchool));
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }

    void SetUp() override
    {
        // The script empties both tables before filling them, so SMS left by an earlier test,
        // resent copies included, cannot reach this one. It must run before a form is built, since
        // the forms read the tables when they open.
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kMessages));
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, year);
        // setSoundPlayer hands back the player it replaces. Keeping it lets TearDown restore it,
        // and the recording player keeps the dialogs' sounds from being played during the run.
        previousSounds = platform::setSoundPlayer(std::make_unique<test::RecordingSounds>());
    }
    // Runs after the test body's local forms and scope guards are destroyed, so no list is still
    // using the data module when it is released.
    void TearDown() override
    {
        platform::setSoundPlayer(std::move(previousSounds));
        dm.reset();
    }

    // A student list opened as the menu opens it, with the period box unticked.
    std::unique_ptr<TFormListeMessage> studentList()
    {
        auto form = std::make_unique<TFormListeMessage>(year);
        form->ApplicationTitle = QStringLiteral("Parlo Test");
        // The sort field and direction are set before Initialiser, which loads the list with them:
        // newest first by storage time.
        form->Trich = QStringLiteral("local_sent_at");
        form->Trisens = QStringLiteral("DESC");
        form->Initialiser();
        // With the box ticked the list covers the current week, which would hide the rows dated
        // March 2024. Unticking it brings rows 1, 2 and 3 in beside row 4.
        form->GroupBoxPeriode->setChecked(false);
        return form;
    }

    // The first column of every row of a statement, NULL as "<NULL>".
    QStringList column(const QString& select)
    {
        // Queries the test's own connection directly, so the stored rows are checked independently
        // of what the grid displays.
        SqlQuery q(dm->YearSQLConnection(), select);
        q.exec();
        QStringList values;
        // A NULL is spelled out so that an expectation can tell it from an empty string, which
        // toString() alone would not allow.
        while (q.next())
            values.append(q.value(0).isNull() ? QStringLiteral("<NULL>") : q.value(0).toString());
        return values;
    }

    // Sorted by id so the result compares directly with a literal list. The deletion tests use it
    // to see which texts survived the clean-up.
    QStringList messageIds()
    {
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT id FROM messages ORDER BY id"));
        q.exec();
        QStringList ids;
        while (q.next())
            ids.append(q.text(QStringLiteral("id")));
        return ids;
    }

    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
    // Records each message box and answers it from the queued answers. Answers must be queued
    // before the click, because the box runs inside it. With an empty queue a confirmation is
    // accepted: the resending tests rely on this.
    test::ScopedDialogs dialogs;
};

// Each case starts from a fresh list, so a filter left by one case cannot narrow the next. The
// cases leave unused filters empty, and an empty entry means the combo is not touched.
TEST_F(ListeMessageTest, StudentListFilters)
{
    struct Case {
        const char* name;
        QString statut;
        QString section;
        QString niveau;
        QString classe;
        // Search criterion: in these cases 0 searches the message identifier, 1 the student's name
        // and 2 the text.
        int critere;
        QString recherche;
        QList<int> ids;
        // Expected label, which also checks the plural: "0 méssage" and "1 méssage" are singular,
        // "3 méssages" takes the s.
        QString count;
    };
    // The search cases fix the matching rules. " id-3 " finds MESSAGE-ID-3, so spaces are trimmed,
    // case is ignored and part of the value is enough. "%" finds nothing; used as an SQL wildcard
    // it would list all four rows.
    const Case cases[] = {
        {"no filter", {}, {}, {}, {}, 0, {}, {1, 2, 3, 4}, "4 méssages"},
        {"received", "Reçus par le destinataire", {}, {}, {}, 0, {}, {1}, "1 méssage"},
        {"expired", "Expiré", {}, {}, {}, 0, {}, {3}, "1 méssage"},
        {"none sent to user", "Transmis au destinataire", {}, {}, {}, 0, {}, {}, "0 méssage"},
        {"section", {}, "Enseignement technique", {}, {}, 0, {}, {3}, "1 méssage"},
        {"section, all levels", {}, "Enseignement général", "Tous les niveaux", {}, 0, {}, {1, 2, 4}, "3 méssages"},
        {"section then first level", {}, "Enseignement général", "Sixième", {}, 0, {}, {1, 4}, "2 méssages"},
        {"class", {}, {}, {}, "5e A", 0, {}, {2}, "1 méssage"},
        {"identifier", {}, {}, {}, {}, 0, " id-3 ", {3}, "1 méssage"},
        {"student name", {}, {}, {}, {}, 1, "bello", {2}, "1 méssage"},
        {"content", {}, {}, {}, {}, 2, "impayés", {3}, "1 méssage"},
        {"wildcard taken literally", {}, {}, {}, {}, 2, "%", {}, "0 méssage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = studentList();
        if (!c.statut.isEmpty())
            choose(form->ComboBoxStatut, c.statut);
        // Section, then level, then class: choosing a section refills the two combos after it, and
        // choosing a level refills the classes. In the reverse order an earlier choice could be
        // lost before the list is read.
        if (!c.section.isEmpty())
            choose(form->ComboBoxSection, c.section);
        if (!c.niveau.isEmpty())
            choose(form->ComboBoxNiveau, c.niveau);
        if (!c.classe.isEmpty())
            choose(form->ComboBoxClasse, c.classe);
        form->SetCritereIndex(c.critere);
        // The list is read straight after this line with no event loop in between, so typing must
        // refresh the rows and the label immediately, without a delayed search.
        form->EditRecherche->setText(c.recherche);
        EXPECT_EQ(sorted(listedIds(*form)), c.ids);
        EXPECT_EQ(form->LabelNombre->text(), c.count);
    }
    // Filtering down to nothing is a normal result, as in the "0 méssage" cases, and must not
    // raise a message box.
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->texts().join(u'\n').toStdString();
}

TEST_F(ListeMessageTest, CascadesAndStateLabels)
{
    auto form = studentList();
    EXPECT_EQ(form->ComboBoxSection->currentIndex(), 0);
    // The classes follow their levels' order numbers 1, 2, 3. An alphabetical order would have put
    // "1re TA" first and "6e A" last.
    EXPECT_EQ(items(form->ComboBoxClasse), (QStringList{"Toute les classes", "6e A", "5e A", "1re TA"}));

    choose(form->ComboBoxSection, QStringLiteral("Enseignement général"));
    EXPECT_EQ(items(form->ComboBoxNiveau), (QStringList{"Tous les niveaux", "Sixième", "Cinquième"}));
    EXPECT_EQ(items(form->ComboBoxClasse), (QStringList{"Toute les classes", "6e A", "5e A"}));
    choose(form->ComboBoxNiveau, QStringLiteral("Sixième"));
    EXPECT_EQ(items(form->ComboBoxClasse), (QStringList{"Toute les classes", "6e A"}));
    // Returning to every section also drops the level chosen before. Each combo then counts 4: its
    // "all" entry plus three levels, or plus three classes. Had "Sixième" stayed in force, the
    // classes would count 2.
    choose(form->ComboBoxSection, QStringLiteral("Toutes les sections"));
    EXPECT_EQ(form->ComboBoxNiveau->count(), 4);
    EXPECT_EQ(form->ComboBoxClasse->count(), 4);

    // The grid's columns and the state labels, 'E' and 'Ex' both reading "Error".
    const QStringList titles = {"Elève", "Classe", "Téléphone", "Type", "Nbr SMS", "Statut", "Créé le"};
    for (int i = 0; i < titles.size(); ++i)
        EXPECT_EQ(form->Model()->headerData(i, Qt::Horizontal).toString(), titles.at(i));
    // Keyed by SMS id, so the label check does not depend on the order of the rows. Column 5 is
    // "Statut" in the titles checked just above.
    QMap<int, QString> labels;
    for (int row = 0; row < form->Model()->rowCount(); ++row)
        labels.insert(form->Model()->Record(row).value("id").toInt(), form->Model()->index(row, 5).data().toString());
    EXPECT_EQ(labels, (QMap<int, QString>{{1, "Received"}, {2, "Not yet send"}, {3, "Error"}, {4, "Error"}}));
    // "Créé le" tells two messages to the same class apart: date and time.
    for (int row = 0; row < form->Model()->rowCount(); ++row) {
        if (form->Model()->Record(row).value("id").toInt() == 3) {
            EXPECT_EQ(form->Model()->index(row, 6).data().toString(), QStringLiteral("05/03/2024 14:00:00"));
        }
    }
}

TEST_F(ListeMessageTest, OpeningListsTodaysMessagesOfTheWeekAndNouveauReloads)
{
    TAccueil accueil;
    accueil.Annee = year;
    accueil.ApplicationTitle = QStringLiteral("Parlo Test");
    // The rows are stored with the database's NOW(), so today is taken from the server too. The
    // local clock could give another day.
    const QDate today = GetServerDateTime().date();

    // What the open window showed, copied while it exists: the form can no longer be reached once
    // OpenListeMessage has returned.
    struct Seen {
        QString title, trich, trisens;
        QDate debut, fin;
        bool periode = false;
        QList<int> before, after;
    } seen;
    bool nouveauCalled = false;
    // Callback behind the "Nouveau" button. It stores one more SMS dated now, as creating a
    // message would, so that the reload has something new to show inside the default period.
    auto nouveau = [&] {
        nouveauCalled = true;
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, local_sent_at, `to`, "
                                    "msg_id, status_name) VALUES (7, 13, 1, 'E02', NOW(), '677000012', 'T3', 'W');"));
    };
    // Queued before the list is opened, because OpenListeMessage blocks until the window closes.
    // The timer fires inside the window's own event loop, where it can inspect the form, press its
    // buttons and finally close it.
    QTimer::singleShot(0, &accueil, [&] {
        auto* form = accueil.findChild<TFormListeMessage*>();
        ASSERT_NE(form, nullptr);
        seen = {form->windowTitle(), form->Trich, form->Trisens, form->DateTimePickerDebut->date(),
                form->DateTimePickerFin->date(), form->GroupBoxPeriode->isChecked(), listedIds(*form), {}};
        // The click runs the callback and then reloads the list, so the ids read on the next line
        // must already contain row 7.
        form->BitBtnNouveau->click();
        seen.after = sorted(listedIds(*form));
        form->BitBtnFermer->click();
    });
    OpenListeMessage(accueil.Annee, accueil.ApplicationTitle, &accueil, nouveau);

    EXPECT_EQ(seen.title, QStringLiteral("Parlo Test -- Liste des messages"));
    EXPECT_EQ(seen.trich, QStringLiteral("local_sent_at"));
    EXPECT_EQ(seen.trisens, QStringLiteral("DESC"));
    // Qt numbers Monday as 1, so the default period starts on the Monday of the current week. On a
    // Wednesday that is two days back, on a Sunday six, on a Monday today itself, which is why the
    // bounds are today included and today minus 7 excluded.
    EXPECT_EQ(seen.debut.dayOfWeek(), 1);
    EXPECT_LE(seen.debut, today);
    EXPECT_GT(seen.debut, today.addDays(-7));
    EXPECT_EQ(seen.fin, today);
    EXPECT_TRUE(seen.periode);
    EXPECT_EQ(seen.before, QList<int>{4}); // stored today, after midnight
    EXPECT_TRUE(nouveauCalled);
    EXPECT_EQ(seen.after, (QList<int>{4, 7}));
    // The closed window must be gone from its parent and not just hidden, or each opening would
    // leave one more form behind.
    EXPECT_EQ(accueil.findChild<TFormListeMessage*>(), nullptr);

    // The contact list, opened the same way, also lists today's SMS only.
    QTimer::singleShot(0, &accueil, [&] {
        auto* form = accueil.findChild<TFormListeMessagePersonnel*>();
        ASSERT_NE(form, nullptr);
        seen.title = form->windowTitle();
        seen.before = listedIds(*form);
        form->BitBtnFermer->click();
    });
    // No callback is needed here, since the test does not press "Nouveau" on the contact list.
    OpenListeMessagePersonnel(accueil.Annee, accueil.ApplicationTitle, &accueil, {});
    EXPECT_EQ(seen.title, QStringLiteral("Parlo Test -- Liste des messages pour personnel"));
    // Rows 4 and 7 are also stored today but belong to students, so this single id shows that the
    // contact list leaves student SMS out.
    EXPECT_EQ(seen.before, QList<int>{5});
}

TEST_F(ListeMessageTest, ContactListFilters)
{
    TFormListeMessagePersonnel form(year);
    form.Initialiser();
    form.GroupBoxPeriode->setChecked(false);
    EXPECT_EQ(sorted(listedIds(form)), (QList<int>{5, 6}));
    EXPECT_EQ(items(form.ComboBoxGroupe), (QStringList{"Tous les groupes", "Administration"}));
    choose(form.ComboBoxGroupe, QStringLiteral("Administration"));
    EXPECT_EQ(listedIds(form), QList<int>{5});
    // The group filter must be lifted before searching: contact 2 is in no group, so row 6 would
    // stay hidden whatever the search text.
    form.ComboBoxGroupe->setCurrentIndex(0);
    form.SetCritereIndex(TListeMessagePersonnelFiltre::NumeroContact);
    // The last six digits are enough to find 699100002, so the number is matched in part.
    form.EditRecherche->setText(QStringLiteral("100002"));
    EXPECT_EQ(listedIds(form), QList<int>{6});
    form.SetCritereIndex(TListeMessagePersonnelFiltre::NomContact);
    // Found in "Agent Comptable" although typed in lower case and without the first word.
    form.EditRecherche->setText(QStringLiteral("comptable"));
    EXPECT_EQ(listedIds(form), QList<int>{5});
    EXPECT_EQ(form.LabelNombre->text(), QStringLiteral("1 méssage"));
}

TEST_F(ListeMessageTest, SupprimerRemovesTextsNoLongerUsed)
{
    // A text without SMS and an SMS without text: the clean-up must still run.
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO messages (id, content) VALUES ('T9', 'orpheline');"
                                "INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, local_sent_at, msg_id) "
                                "VALUES (8, 13, 1, 'E01', NOW(), NULL);"));
    // Row 8 does not show up in the list, as the ids checked after the deletion confirm: an SMS
    // needs its text to be listed. It still sits in the table while the clean-up runs.
    auto form = studentList();

    // The only SMS of its text: the text goes too (and the unused T9 with it).
    selectId(*form, 3);
    // The answer is queued first because the question opens and closes within the click below.
    dialogs->answers.push_back(DialogButton::Ok);
    form->BitBtnSupprimer->click();
    EXPECT_EQ(dialogs->shown.at(0).text,
              QStringLiteral("Voulez-vous supprimer le message  Réunion des parents\r\nEnvoyé au numéro 677000003\r\n"
                             "Pour l'élève E03 -- CHOUA en classe de 1re TA -- 1TA\r\n et dont le contenu est "
                             "\"Frais impayés à régler\" ?"));
    // Enter keeps the message: the deletion's default button is No.
    EXPECT_EQ(dialogs->shown.at(0).defaultButton, DialogButton::No);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Le message a été supprimé avec succès."));
    EXPECT_EQ(sorted(listedIds(*form)), (QList<int>{1, 2, 4}));
    // T2 lost its last SMS and T9 had none, so both are gone. The NULL msg_id of row 8 is the
    // trap: in SQL, NOT IN over a set containing NULL is never true, so a clean-up written that
    // way would delete nothing.
    EXPECT_EQ(messageIds(), (QStringList{"T1", "T3", "T4"}));

    // Cancelled: nothing changes.
    dialogs->clear();
    selectId(*form, 1);
    dialogs->answers.push_back(DialogButton::Cancel);
    form->BitBtnSupprimer->click();
    // The question alone: a cancelled deletion shows no result message.
    EXPECT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(sorted(listedIds(*form)), (QList<int>{1, 2, 4}));

    // One of two SMS sharing a text: the text stays.
    selectId(*form, 1);
    dialogs->answers.push_back(DialogButton::Ok);
    form->BitBtnSupprimer->click();
    EXPECT_EQ(sorted(listedIds(*form)), (QList<int>{2, 4}));
    // T1 stays because row 2 still uses it. Removing it with row 1 would leave row 2 without a
    // text and so drop it from the list.
    EXPECT_EQ(messageIds(), (QStringList{"T1", "T3", "T4"}));
    // Neither the completed deletions nor the cancelled one may leave a transaction open on the
    // shared connection, or later writes would join it.
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(ListeMessageTest, ToutSupprimerDeletesTheListedRows)
{
    auto form = studentList();
    // Narrowing to one class gives "delete all" something to spare: rows 2 and 3 exist but are not
    // listed.
    choose(form->ComboBoxClasse, QStringLiteral("6e A"));
    ASSERT_EQ(sorted(listedIds(*form)), (QList<int>{1, 4}));
    dialogs->answers.push_back(DialogButton::Ok);
    form->BitBtnToutSupprimer->click();
    EXPECT_EQ(dialogs->texts(), (QStringList{"Voulez-vous supprimer tous les messages affichés?\r\n"
                                             "2 message(s) de la liste seront supprimés définitivement.",
                                             "Les messages ont été supprimés avec succès.\r\nMessages supprimés : 2"}));
    EXPECT_EQ(dialogs->shown.at(0).defaultButton, DialogButton::No);
    EXPECT_EQ(form->LabelNombre->text(), QStringLiteral("0 méssage"));
    // T3 belonged to row 4 alone and is removed. T1 was shared with row 2, which was outside the
    // filter, so it remains.
    EXPECT_EQ(messageIds(), (QStringList{"T1", "T2", "T4"}));

    // Lifting the filter shows that the deletion followed the listed rows and not the whole table.
    form->ComboBoxClasse->setCurrentIndex(0);
    EXPECT_EQ(sorted(listedIds(*form)), (QList<int>{2, 3}));

    // Nothing listed: refused before any question.
    dialogs->clear();
    // A search without a match empties the list. The three buttons below must then each show one
    // notice, in the order they are pressed, and none may ask for confirmation.
    form->EditRecherche->setText(QStringLiteral("personne"));
    form->BitBtnToutSupprimer->click();
    form->BitBtnSupprimer->click();
    form->BitBtnDetails->click();
    EXPECT_EQ(dialogs->texts(), (QStringList{"Aucun Message à supprimer", "Aucun Message à supprimer",
                                             "Aucun message sélectionné."}));
}

TEST_F(ListeMessageTest, DetailsShowTheCurrentRow)
{
    struct Case {
        const char* name;
        bool contact;
        int id;
        // Expected texts keyed by the widget's object name, which is how the details window is
        // searched. A case lists just the fields it is about.
        QMap<QString, QString> fields;
        bool classeVisible;
    };
    const Case cases[] = {
        {"expired student SMS", false, 3,
         {{"EditCreeLe", "05/03/2024 14:00"}, {"EditTransmisLe", "05/03/2024 15:30"}, {"EditObjet", "Frais"},
          {"EditType", "Message libre aux parents d'élèves"}, {"MemoContenu", "Frais impayés à régler"},
          {"EditNombreSMS", "2"}, {"EditIdentifiantMessage", "MESSAGE-ID-3"}, {"EditIdentifiantGroupe", "BULK-2"},
          {"EditDestinataire", "E03 -- CHOUA"}, {"EditTelephone", "677000003"}, {"EditClasse", "1re TA -- 1TA"},
          {"EditStatutNom", "Error"}, {"EditStatutDescription", "Expired"}, {"EditStatutGroupe", "EXPIRED"},
          {"EditErreurNom", "EC_EXPIRED"}, {"EditErreurDescription", "Validity period over"},
          {"EditErreurGroupe", "EXPIRED"}},
         true},
        {"waiting student SMS, NULL columns empty", false, 2,
         {{"EditTransmisLe", ""}, {"EditIdentifiantGroupe", ""}, {"EditStatutNom", "Not yet send"},
          {"EditStatutDescription", ""}, {"EditErreurNom", ""}, {"EditDestinataire", "E02 -- BELLO Jean"}},
         true},
        {"contact SMS", true, 6,
         {{"EditDestinataire", "Censeur"}, {"EditTelephone", "699100002"}, {"EditClasse", ""},
          {"EditStatutNom", "Send to the server"}, {"MemoContenu", "Note de service"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held through the base class so that the same steps can drive either list. The contact
        // form is moved in with its ownership.
        std::unique_ptr<TFormListeSMS> form;
        if (c.contact) {
            auto contacts = std::make_unique<TFormListeMessagePersonnel>(year);
            contacts->ApplicationTitle = QStringLiteral("Parlo Test");
            contacts->Initialiser();
            contacts->GroupBoxPeriode->setChecked(false);
            form = std::move(contacts);
        } else {
            form = studentList();
        }
        selectId(*form, c.id);

        QMap<QString, QString> shown;
        // Filled by the timer's lambda through references. This is sound because the click on
        // "Détails" returns after the window is closed, while these locals are still alive.
        QString title;
        bool classeVisible = false;
        bool readOnly = true;
        QTimer::singleShot(0, form.get(), [&] {
            auto* details = form->findChild<TFormDetailsSMS*>();
            ASSERT_NE(details, nullptr);
            title = details->windowTitle();
            // A field name that matches no widget adds nothing to the map, so the later comparison
            // with the expected fields fails instead of passing unnoticed.
            for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
                if (auto* edit = details->findChild<QLineEdit*>(it.key())) {
                    shown.insert(it.key(), edit->text());
                    // Accumulates over the fields: a single editable one turns the result false
                    // for the whole case.
                    readOnly = readOnly && edit->isReadOnly();
                } else if (auto* memo = details->findChild<QPlainTextEdit*>(it.key())) {
                    shown.insert(it.key(), memo->toPlainText());
                    readOnly = readOnly && memo->isReadOnly();
                }
            }
            // Read before closing, since isVisible() is false for the widgets of a closed window.
            // The class field is hidden for a contact, who has no class.
            classeVisible = details->EditClasse->isVisible();
            details->BitBtnFermer->click();
        });
        form->BitBtnDetails->click();
        EXPECT_EQ(title, QStringLiteral("Parlo Test -- Détails du message"));
        // The creation time appears here to the minute, "05/03/2024 14:00", while the grid shows
        // the same row with seconds. Columns that are NULL in the database must give empty fields.
        EXPECT_EQ(shown, c.fields);
        EXPECT_TRUE(readOnly);
        EXPECT_EQ(classeVisible, c.classeVisible);
        EXPECT_EQ(form->findChild<TFormDetailsSMS*>(), nullptr);
    }
}

TEST_F(ListeMessageTest, EnterOrDoubleClickOnARowOpensItsDetails)
{
    auto form = studentList();
    // The window must really be shown: focus goes to a widget of a visible window, and the later
    // isVisible() check needs a true starting value.
    form->show();
    selectId(*form, 3);
    int opened = 0;
    QString shown;
    // Closes the details window and counts it. The count proves that each key press or double
    // click opened exactly one window, which a check of the last text alone would not show.
    auto closeDetails = [&] {
        auto* details = form->findChild<TFormDetailsSMS*>();
        ASSERT_NE(details, nullptr);
        ++opened;
        shown = details->findChild<QLineEdit*>(QStringLiteral("EditTelephone"))->text();
        details->BitBtnFermer->click();
    };
    form->DBGrid1->setFocus();
    // Qt gives the main Enter key and the keypad's two different codes, so both are tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Armed before the event is sent: sendEvent runs the key handler at once, and that handler
        // does not return until the details window is closed.
        QTimer::singleShot(0, form.get(), closeDetails);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(form->DBGrid1, &press);
    }
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(shown, QStringLiteral("677000003"));
    EXPECT_TRUE(form->isVisible()); // Enter did not also press a button of the list

    QTimer::singleShot(0, form.get(), closeDetails);
    // Emits the view's signal directly, which tests the connection to the details window without
    // depending on where the row is drawn.
    emit form->DBGrid1->doubleClicked(form->DBGrid1->currentIndex());
    EXPECT_EQ(opened, 3);
    EXPECT_FALSE(form->DBGrid1->tabKeyNavigation()); // Tab leaves the grid for the buttons
}

TEST_F(ListeMessageTest, TitleClickSortsAndToggles)
{
    auto form = studentList();
    QHeaderView* header = form->DBGrid1->horizontalHeader();
    // The list starts sorted by storage time, so the first click on another title changes the
    // field and begins in ascending order. A second click on the same title reverses it.
    emit header->sectionClicked(4); // "Nbr SMS"
    EXPECT_EQ(form->Trich, QStringLiteral("sms_count"));
    EXPECT_EQ(form->Trisens, QStringLiteral("asc"));
    // The counts are 1, 3, 2 and 4 for rows 1 to 4, so ascending order gives 1, 3, 2, 4. No two
    // are equal, which leaves one correct order and allows comparing without sorting.
    EXPECT_EQ(listedIds(*form), (QList<int>{1, 3, 2, 4}));
    emit header->sectionClicked(4);
    EXPECT_EQ(form->Trisens, QStringLiteral("desc"));
    EXPECT_EQ(listedIds(*form), (QList<int>{4, 2, 3, 1}));
}

// Works on the query builders alone, without a database. A sort field cannot be passed as a bound
// value, so it has to be checked against known names before it enters the ORDER BY.
TEST(ListeMessageQuery, SortFieldOnlyFromTheListsOwnFields)
{
    TListeMessageFiltre f;
    f.Trich = QStringLiteral("id; DROP TABLE sms");
    f.Trisens = QStringLiteral("desc");
    const TSmsListQuery q = BuildListeMessageQuery(QStringLiteral("2024/2025"), f);
    EXPECT_FALSE(q.Sql.contains(QStringLiteral("DROP")));
    // An unknown field falls back to the default order, newest first and then by student, instead
    // of producing an error or an unsorted list.
    EXPECT_TRUE(q.Sql.endsWith(QStringLiteral(" ORDER BY local_sent_at DESC, eleve ASC")));

    TListeMessagePersonnelFiltre p;
    p.Trich = QStringLiteral("eleve"); // a student field, not one of the contact list's
    p.Recherche = QStringLiteral("x' OR '1'='1");
    const TSmsListQuery c = BuildListeMessagePersonnelQuery(QStringLiteral("2024/2025"), p);
    // "eleve" is accepted by the student list but refused here, so each list checks against its
    // own fields. The direction was left unset, and the default order still comes out descending.
    EXPECT_TRUE(c.Sql.endsWith(QStringLiteral(" ORDER BY local_sent_at DESC, contact_name ASC")));
    // The quoted condition typed in the search box must not turn up as SQL in the statement.
    EXPECT_FALSE(c.Sql.contains(QStringLiteral("OR '1'")));
}

// "Renvoyer aux échecs" on a selection: each failed SMS (E or Ex, a legacy copy included)
// goes once more, with its text, campaign and subject, to the number the school's records
// hold now; a missing number is counted as in any generation; the rows selected that did
// not fail and the failed rows themselves stay as they are; pressed again, nothing goes twice.
TEST_F(ListeMessageTest, RenvoyerAuxEchecsSendsEachFailedSmsOnceToTheCurrentNumber)
{
    // The records are made to differ from what was sent, so that the source of the new number can
    // be recognised: E03 moves from 677000003 to 677000033, E04 has an empty number, and row 12
    // went to 699100009 while contact 2 holds 699100002.
    test::runSql(YearDatabaseName(year),
                 QStringLiteral(
                     "UPDATE personne SET tel = '677000033' WHERE mat = 'E03';"
                     "INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E04', 'DIKA', 'Paul', '');"
                     "INSERT INTO eleve (mat, idclasse) VALUES ('E04', '6A');"
                     "INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) VALUES (3, 'Rappel', 13, ''), (4, 'Note urgente', 110, '');"
                     "INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, contact_id, objet, local_sent_at, `to`, "
                     "bulk_id, message_id, msg_id, status_name, status_description) VALUES "
                     "(7, 13, 3, 'E02', NULL, 'Réunion', NOW(), '677000002', 'BULK-5', 'MESSAGE-ID-7', 'T1', 'E', 'Refus'),"
                     "(11, 13, 1, 'E04', NULL, 'Réunion', NOW(), '677000004', 'BULK-5', 'MESSAGE-ID-11', 'T1', 'E', 'Refus'),"
                     "(12, 110, 4, NULL, 2, '', NOW(), '699100009', 'BULK-6', 'MESSAGE-ID-12', 'T4', 'Ex', 'Expired');"));
    // Puts back what SetUp does not reset: persons, students and campaigns last for the whole
    // suite. The guard also runs when an ASSERT leaves the test early. Rows that refer to others
    // are deleted before the ones they refer to.
    const auto restore = qScopeGuard([&] {
        test::runSql(YearDatabaseName(year), QStringLiteral("UPDATE personne SET tel = '677000003' WHERE mat = 'E03';"
                                                            "DELETE FROM sms_numero_a_corriger; DELETE FROM eleve WHERE mat = 'E04';"
                                                            "DELETE FROM personne WHERE mat = 'E04';"
                                                            "DELETE FROM sms; DELETE FROM sms_group WHERE id IN (3, 4);"));
    });
    // One string holding the number and state of each SMS before the resend, compared at the end
    // to show that the original rows were not rewritten.
    const QString before = column(QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT_WS('|', id, `to`, status_name, status_description) ORDER BY id) FROM sms")).join(QString());
    auto form = studentList();
    ASSERT_EQ(sorted(listedIds(*form)), (QList<int>{1, 2, 3, 4, 7, 11}));
    QPushButton* button = form->findChild<QPushButton*>(QStringLiteral("BitBtnRenvoyerEchecs"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Renvoyer aux échecs"));

    // Nothing selected.
    form->DBGrid1->clearSelection();
    button->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Aucun message sélectionné."));

    // Everything selected, the confirmation answered No: nothing is stored.
    dialogs->clear();
    form->DBGrid1->selectAll();
    dialogs->answers.push_back(DialogButton::No);
    button->click();
    ASSERT_EQ(dialogs->shown.size(), 1);
    // Of the six selected, rows 3, 4, 7 and 11 failed, while 1 (received) and 2 (waiting) are set
    // aside. The units are worked out again from the texts, one each: the stored counts of rows 3
    // and 4 alone would already add up to 6.
    EXPECT_EQ(dialogs->shown.at(0).text,
              QStringLiteral("4 SMS en échec seront renvoyés (4 unité(s) SMS), chacun au numéro que le dossier de la "
                             "personne porte aujourd'hui.\r\n2 SMS de la sélection ne sont pas en échec : ils sont "
                             "laissés de côté.\r\n\r\nVoulez-vous renvoyer ces SMS ?"));
    // Still the six initial SMS plus the three added above.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM sms")), QStringList{QStringLiteral("9")});

    // Confirmed: counted as any generation (the texts cleaned as a generation stores them).
    dialogs->clear();
    form->DBGrid1->selectAll();
    button->click();
    const QStringList texts = dialogs->texts();
    // Guards the indexes used below: the question comes first, then the counts, then the success
    // message.
    ASSERT_GE(texts.size(), 3) << texts.join(QStringLiteral(" // ")).toStdString();
    // Three stored plus one missing number make up the four announced. E04 was part of the
    // question because the missing number comes to light during the storing.
    EXPECT_TRUE(texts.at(1).startsWith(QStringLiteral("Enregistrés: 3\r\nPrécédemment enregistrés: 0\r\nNuméros de "
                                                      "télphone absents ou incorrects : 1")))
        << texts.at(1).toStdString();
    EXPECT_TRUE(texts.at(2).startsWith(QStringLiteral("Les messages ont été insérés avec succès")));
    // renvoi_de names the failed SMS that each new row repeats. In these rows cle_renvoi is 0
    // where the number changed, as for row 3, and the failed row's id where it is the same, as for
    // 4 and 7. The text is cleaned, "fête" becoming "fete", while the subject keeps its accents.
    EXPECT_EQ(column(QStringLiteral("SELECT CONCAT_WS('|', r.renvoi_de, r.`to`, r.cle_renvoi, r.status_name, r.objet, "
                                    "r.sms_group_id, r.mat_eleve, m.content) FROM sms r JOIN messages m ON m.id = r.msg_id "
                                    "WHERE r.renvoi_de IS NOT NULL ORDER BY r.renvoi_de")),
              (QStringList{QStringLiteral("3|677000033|0|W|Frais|1|E03|Frais impayés a régler"),
                           QStringLiteral("4|677000001|4|W|Fête|1|E01|Bonne fete"),
                           QStringLiteral("7|677000002|7|W|Réunion|3|E02|Réunion lundi a 10h")}));
    // The number missing from the records is listed to be fixed.
    EXPECT_EQ(column(QStringLiteral("SELECT mat_eleve FROM sms_numero_a_corriger")), QStringList{QStringLiteral("E04")});
    // The rows that were there are as they were, and the list shows the new ones.
    EXPECT_EQ(column(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, `to`, status_name, status_description) "
                                    "ORDER BY id) FROM sms WHERE renvoi_de IS NULL"))
                  .join(QString()),
              before);
    // Six student rows plus three resent ones. Row 12 belongs to a contact and is not counted.
    EXPECT_EQ(listedIds(*form).size(), 9);

    // Pressed again on everything: the failed rows already resent do not go twice.
    dialogs->clear();
    // This selection now includes the three new waiting rows, which did not fail and so cannot be
    // resent either.
    form->DBGrid1->selectAll();
    button->click();
    ASSERT_GE(dialogs->shown.size(), 2);
    EXPECT_TRUE(dialogs->shown.at(0).text.contains(
        QStringLiteral("3 SMS de la sélection ont déjà été renvoyés une fois : ils ne le seront pas à nouveau.")))
        << dialogs->shown.at(0).text.toStdString();
    // The question still appears because row 11 has no resent copy and is tried again. It has no
    // number yet, so nothing is stored, and the three earlier copies are reported as already
    // there.
    EXPECT_TRUE(dialogs->shown.at(1).text.startsWith(QStringLiteral(
        "Aucun nouveau SMS n'a été enregistré.\r\n\r\nEnregistrés: 0\r\nPrécédemment enregistrés: 3")))
        << dialogs->shown.at(1).text.toStdString();
    // Nine rows before the resend plus three: the second press added none.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM sms")), QStringList{QStringLiteral("12")});

    // The contacts' list has the same button: the contact's number of now.
    auto contacts = std::make_unique<TFormListeMessagePersonnel>(year);
    contacts->Initialiser();
    contacts->GroupBoxPeriode->setChecked(false);
    dialogs->clear();
    contacts->DBGrid1->selectAll();
    contacts->findChild<QPushButton*>(QStringLiteral("BitBtnRenvoyerEchecs"))->click();
    // Rows 5 and 6 are in other states, so row 12 alone is resent. No answer is queued, and the
    // confirmation is accepted.
    EXPECT_TRUE(dialogs->shown.at(0).text.startsWith(QStringLiteral("1 SMS en échec seront renvoyés (1 unité(s) SMS)")))
        << dialogs->shown.at(0).text.toStdString();
    // The new row carries 699100002 from the contact's record and not the 699100009 of the failed
    // SMS, so cle_renvoi is 0 as for E03.
    EXPECT_EQ(column(QStringLiteral("SELECT CONCAT_WS('|', `to`, contact_id, cle_renvoi) FROM sms WHERE renvoi_de = 12")),
              QStringList{QStringLiteral("699100002|2|0")});
    EXPECT_FALSE(dm->InTransaction());
}

// The 1,000 failed SMS of a class, the list narrowed to the class and to the failed state
// and wholly selected (the grid has fetched only its first rows): each goes once more.
TEST_F(ListeMessageTest, RenvoyerAuxEchecsOnTheThousandFailedSmsOfAClass)
{
    constexpr int kFailed = 1000;
    QStringList personnes, eleves, messages, sms;
    for (int i = 0; i < kFailed; ++i) {
        // Padded to four digits, F0000 to F0999. The shared prefix lets the clean-up find these
        // students with LIKE 'F%' without touching E01 to E03.
        const QString mat = QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0'));
        // The number on record is 67 plus seven digits, while the failed SMS went to 6 plus eight
        // digits. For student 5 these are 670000005 and 600000005, so the final query can tell
        // which one was used.
        personnes.append(QStringLiteral("('%1', 'NOM', 'Eleve %2', '67%3')").arg(mat).arg(i).arg(i, 7, 10, QLatin1Char('0')));
        eleves.append(QStringLiteral("('%1', '5A')").arg(mat));
        // Each SMS gets its own text row although the content is the same, so the resend meets a
        // thousand distinct text ids.
        messages.append(QStringLiteral("('F%1', 'Conseil de classe', '1')").arg(i));
        sms.append(QStringLiteral("(13, 1, '%1', 'Conseil', NOW(), '6%2', 'BULK-F', 'MESSAGE-ID-F%3', 'F%3', 'E')")
                       .arg(mat)
                       .arg(i, 8, 10, QLatin1Char('0'))
                       .arg(i));
    }
    // Four statements with a thousand value groups each, instead of four thousand separate
    // inserts. Persons come before students, and texts before the SMS that use them.
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO personne (mat, nom, pnom, tel) VALUES ") + personnes.join(QLatin1Char(','))
                     + QStringLiteral("; INSERT INTO eleve (mat, idclasse) VALUES ") + eleves.join(QLatin1Char(','))
                     + QStringLiteral("; INSERT INTO messages (id, content, sent) VALUES ") + messages.join(QLatin1Char(','))
                     + QStringLiteral("; INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, objet, local_sent_at, `to`, "
                                      "bulk_id, message_id, msg_id, status_name) VALUES ")
                     + sms.join(QLatin1Char(',')) + QLatin1Char(';'));
    // The texts are left out here because SetUp empties that table before the next test.
    const auto restore = qScopeGuard([&] {
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM sms; DELETE FROM eleve WHERE mat LIKE 'F%';"
                                                            "DELETE FROM personne WHERE mat LIKE 'F%';"));
    });
    auto form = studentList();
    choose(form->ComboBoxClasse, QStringLiteral("5e A"));
    // Row 2's student is also in 5e A, but her SMS is waiting. The state filter removes it and
    // leaves exactly the thousand.
    choose(form->ComboBoxStatut, QStringLiteral("Erreur de transmission"));
    ASSERT_EQ(form->Model()->TotalCount(), kFailed);
    // A condition of the test itself: the model must still hold only part of the rows, or
    // selecting everything would not show that the resend reaches those not yet fetched.
    ASSERT_LT(form->Model()->rowCount(), kFailed);
    form->DBGrid1->selectAll();
    dialogs->clear();
    form->findChild<QPushButton*>(QStringLiteral("BitBtnRenvoyerEchecs"))->click();
    ASSERT_GE(dialogs->shown.size(), 2);
    EXPECT_TRUE(dialogs->shown.at(0).text.startsWith(
        QStringLiteral("1000 SMS en échec seront renvoyés (1000 unité(s) SMS)")))
        << dialogs->shown.at(0).text.toStdString();
    EXPECT_TRUE(dialogs->shown.at(1).text.startsWith(QStringLiteral("Enregistrés: 1000\r\nPrécédemment enregistrés: 0")))
        << dialogs->shown.at(1).text.toStdString();
    // Counts new rows whose number equals the one on record. A resend to the old number would not
    // match the join condition and would lower the count.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM sms r JOIN personne p ON p.mat = r.mat_eleve "
                                    "WHERE r.renvoi_de IS NOT NULL AND r.`to` = p.tel AND r.status_name = 'W'")),
              QStringList{QString::number(kFailed)});
    // COUNT(DISTINCT) skips NULL, so original rows do not count. A thousand different sources for
    // the thousand SMS announced means that none was missed in favour of a duplicate.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(DISTINCT renvoi_de) FROM sms")), QStringList{QString::number(kFailed)});
}

// In English, the button and the confirmation come from the program's English catalogue.
TEST_F(ListeMessageTest, RenvoyerAuxEchecsSpeaksEnglish)
{
    // Installed before the form is built, so that its captions are created in English.
    ASSERT_TRUE(platform::InstallLanguage(platform::Language::English));
    // The language is shared by the whole program. Without this, later tests comparing French
    // texts would fail, even after an early exit from this one.
    const auto french = qScopeGuard([] { platform::InstallLanguage(platform::Language::French); });
    auto form = studentList();
    QPushButton* button = form->findChild<QPushButton*>(QStringLiteral("BitBtnRenvoyerEchecs"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Resend the failed"));
    selectId(*form, 3);
    dialogs->answers.push_back(DialogButton::No);
    button->click();
    // The selected row did fail, so the sentence about rows set aside is absent. One unit is
    // announced although row 3 has a stored count of 2, as it is computed from the text.
    EXPECT_EQ(dialogs->last(), QStringLiteral("1 failed SMS will be sent again (1 SMS unit(s)), each to the number the "
                                              "person's record holds today.\r\n\r\nDo you want to send these SMS again?"));
}

// SMS scheduled for later: the list says when they leave and can show only them; the
// scheduled SMS of the selected rows' bulks are moved to another time or released to the
// next send after a confirmation that names how many; deleting one works as for any
// waiting SMS.
TEST_F(ListeMessageTest, ScheduledSmsAreShownFilteredMovedAndReleased)
{
    // Rows 10 and 11 (bulk BULK-9) and 12 (BULK-10) leave the day after tomorrow at 08:00;
    // row 13's time has passed: it waits as any SMS.
    test::runSql(YearDatabaseName(year), QStringLiteral(R"sql(
INSERT INTO messages (id, content) VALUES ('T10', 'Rappel des frais');
INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, objet, local_sent_at, `to`, bulk_id, message_id, msg_id,
                 status_name, not_before) VALUES
 (10, 13, 1, 'E02', 'Frais', NOW(), '677000012', 'BULK-9', 'MESSAGE-ID-10', 'T10', 'W', CURDATE() + INTERVAL 56 HOUR),
 (11, 13, 1, 'E03', 'Frais', NOW(), '677000013', 'BULK-9', 'MESSAGE-ID-11', 'T10', 'W', CURDATE() + INTERVAL 56 HOUR),
 (12, 13, 1, 'E01', 'Frais', NOW(), '677000014', 'BULK-10', 'MESSAGE-ID-12', 'T10', 'W', CURDATE() + INTERVAL 56 HOUR),
 (13, 13, 1, 'E01', 'Frais', NOW(), '677000015', 'BULK-11', 'MESSAGE-ID-13', 'T10', 'W', NOW() - INTERVAL 1 MINUTE);
)sql"));
    // Taken from the server because the rows use CURDATE(). Midnight plus 56 hours is two days and
    // 8 hours, hence today plus 2 at 08:00 in the expected label.
    const QDate today = GetServerDateTime().date();
    const QString scheduled = QStringLiteral("Programmé pour le ") + today.addDays(2).toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" à 08:00");
    auto form = studentList();
    const int statusColumn = 5; // "Statut"
    // Confirms the column number used by the lambda below, so that a reordered grid fails here
    // with a clear cause.
    ASSERT_EQ(form->Model()->headerData(statusColumn, Qt::Horizontal).toString(), QStringLiteral("Statut"));
    // Returns an empty string for a row that is not listed, which no expected label equals, so a
    // missing row fails the comparison.
    const auto shownState = [&](int id) {
        const int row = int(listedIds(*form).indexOf(id));
        return row < 0 ? QString() : form->Model()->index(row, statusColumn).data().toString();
    };
    EXPECT_EQ(shownState(10), scheduled);
    EXPECT_EQ(shownState(12), scheduled);
    // Row 13 has a time one minute past and row 2 has none. Both read the same, so the label
    // depends on whether the time is still to come and not on its presence.
    EXPECT_EQ(shownState(13), QStringLiteral("Not yet send"));
    EXPECT_EQ(shownState(2), QStringLiteral("Not yet send"));

    auto* programmes = form->findChild<QCheckBox*>(QStringLiteral("CheckBoxProgrammes"));
    auto* when = form->findChild<QDateTimeEdit*>(QStringLiteral("DateTimeEditReprogrammer"));
    auto* move = form->findChild<QPushButton*>(QStringLiteral("BitBtnReprogrammer"));
    auto* release = form->findChild<QPushButton*>(QStringLiteral("BitBtnEnvoyerMaintenant"));
    ASSERT_TRUE(programmes && when && move && release);
    programmes->setChecked(true);
    EXPECT_EQ(sorted(listedIds(*form)), (QList<int>{10, 11, 12}));

    // Builds one line such as "10=05 08:00,11=05 08:00" with "-" for a NULL time, so a single
    // comparison shows which rows moved and which did not.
    const QString times = QStringLiteral("SELECT GROUP_CONCAT(CONCAT(id, '=', COALESCE(DATE_FORMAT(not_before, "
                                         "'%d %H:%i'), '-')) ORDER BY id) FROM sms WHERE id >= 10");
    const auto stored = [&] {
        SqlQuery q(dm->YearSQLConnection(), times);
        q.exec();
        return q.next() ? q.value(0).toString() : QString();
    };
    // Two digits, to match the zero-padded %d of DATE_FORMAT.
    const QString day2 = today.addDays(2).toString(QStringLiteral("dd"));
    const QString day3 = today.addDays(3).toString(QStringLiteral("dd"));
    const QString before = stored();
    // The prefix stops at "13=" because that row's time depends on when the test runs.
    ASSERT_TRUE(before.startsWith(QStringLiteral("10=%1 08:00,11=%1 08:00,12=%1 08:00,13=").arg(day2)))
        << before.toStdString();

    // Row 10's bulk moved to the day after at 09:15, once confirmed: rows 10 and 11.
    selectId(*form, 10);
    when->setDateTime(QDateTime(today.addDays(3), QTime(9, 15)));
    // Assigning replaces the queue, so no answer left by an earlier step can reach this question.
    dialogs->answers = {DialogButton::Cancel};
    move->click();
    ASSERT_EQ(dialogs->shown.size(), 1);
    // One row is selected but two SMS are announced: the change applies to the whole bulk BULK-9,
    // rows 10 and 11.
    EXPECT_TRUE(dialogs->shown[0].text.startsWith(QStringLiteral("2 SMS programmé(s) des lots sélectionnés partiront à "
                                                                 "partir du ")
                                                  + today.addDays(3).toString(QStringLiteral("dd/MM/yyyy"))
                                                  + QStringLiteral(" à 09:15")))
        << dialogs->shown[0].text.toStdString();
    EXPECT_EQ(dialogs->shown[0].defaultButton, DialogButton::No);
    // Cancelling must leave the stored times untouched. The selection also survives, as the second
    // click below acts on the same bulk without selecting again.
    EXPECT_EQ(stored(), before);
    dialogs->clear();
    dialogs->answers = {DialogButton::Ok};
    move->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("SMS reprogrammés : 2"));
    // Rows 10 and 11 have the new day and hour. Row 12, in bulk BULK-10, keeps its own.
    EXPECT_TRUE(stored().startsWith(QStringLiteral("10=%1 09:15,11=%1 09:15,12=%2 08:00,").arg(day3, day2)))
        << stored().toStdString();

    // A time already past is refused before any question.
    dialogs->clear();
    when->setDateTime(QDateTime(today.addDays(-1), QTime(9, 0)));
    move->click();
    // A single box: the refusal itself, with no confirmation before it.
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("déjà passées"))) << dialogs->last().toStdString();

    // Row 12's bulk released to the next send: no longer scheduled.
    dialogs->clear();
    selectId(*form, 12);
    dialogs->answers = {DialogButton::Ok};
    release->click();
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_TRUE(dialogs->shown[0].text.startsWith(QStringLiteral("1 SMS programmé(s) des lots sélectionnés partiront au "
                                                                 "prochain envoi")))
        << dialogs->shown[0].text.toStdString();
    EXPECT_EQ(dialogs->last(), QStringLiteral("SMS libérés pour le prochain envoi : 1"));
    // Releasing clears the time to NULL instead of setting it to now, so the row waits like an SMS
    // that was not scheduled.
    EXPECT_TRUE(stored().contains(QStringLiteral(",12=-,"))) << stored().toStdString();
    // The box for scheduled SMS is still ticked, so row 12 leaves the list as soon as it is
    // released.
    EXPECT_EQ(sorted(listedIds(*form)), (QList<int>{10, 11}));

    // A deleted scheduled SMS is gone with the rest of its kind.
    dialogs->clear();
    selectId(*form, 11);
    dialogs->answers = {DialogButton::Ok};
    form->BitBtnSupprimer->click();
    // Row 10 stays although it shares both bulk and text with row 11: unlike moving or releasing,
    // deletion acts on the selected SMS and not on its bulk.
    EXPECT_EQ(sorted(listedIds(*form)), QList<int>{10});

    // Rows not scheduled: nothing to move.
    programmes->setChecked(false);
    // Unticking the box brings the other rows back. Row 1 could not be selected otherwise.
    dialogs->clear();
    selectId(*form, 1);
    release->click();
    // Row 1's bulk holds no scheduled SMS, so the notice is the sole box shown, without a
    // confirmation for zero messages.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Aucun SMS programmé pour plus tard dans les lots des messages "
                                                           "sélectionnés (ou leur envoi a déjà commencé).")});
}
