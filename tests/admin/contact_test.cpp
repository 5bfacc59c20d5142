// Contacts, groups and memberships as widgets against a year database: validation, the
// loose name rule, deletion rules, adding and removing members, journal rows, and the
// import of the previous year's address book.

#include "admin/UniteContact.h"
#include "admin/UniteContactGroup.h"
#include "admin/UnitListContact.h"
#include "adminfixture.h"
#include "sms/ContactAdmin.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/forms/GenerationWidgets.h"

#include <QLineEdit>
#include <functional>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace parlo;
using platform::DialogButton;
using platform::DialogKind;

namespace {

// Reads the displayed text of column 0 in model order, so a comparison with its result checks the
// sort order as well as the content.
QStringList listed(const TSmsListModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    return names;
}

// Makes the first row whose column 0 equals the text exactly the current one. On a miss, FAIL()
// returns from this helper only: the calling test goes on with whatever row was current before.
void select(QTableView* grid, const QString& text)
{
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, 0).data().toString() == text) {
            grid->setCurrentIndex(grid->model()->index(row, 0));
            return;
        }
    }
    FAIL() << "not listed: " << text.toStdString();
}

} // namespace

// The tests of this suite share one installation and year database, created once. SetUp puts the
// same few rows back before each test, so the ids and names in the expectations can be fixed.
class ContactTest : public test::AdminTest {
protected:
    // Y = 1991: the previous year's database is bd_1990_1991.
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("contact"), QStringLiteral("1991")); }
    // Hides the base class's static function of the same name, so it has to call that one itself
    // or the Installation would never be deleted. The drop also runs when the import test was
    // filtered out, so dropDatabase has to accept a database that doesn't exist.
    static void TearDownTestSuite()
    {
        test::dropDatabase(QStringLiteral("bd_1990_1991"));
        AdminTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        AdminTest::SetUp();
        // Rows that refer to others go first: sms and contactgroup before contact and cgroup. The
        // new rows give each deletion rule its own example: contact 1 belongs to a group, contact
        // 2 has an SMS, contact 3 has neither, and group 2 has no member.
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM contactgroup; DELETE FROM contact; DELETE FROM cgroup;"
                           "DELETE FROM journal;"
                           "INSERT INTO contact (id, name, phone_number) VALUES"
                           " (1, 'Agent Comptable', '699100001'), (2, 'Censeur', '699100002'), (3, 'Econome', '699100003');"
                           "INSERT INTO cgroup (id, name, description) VALUES (1, 'Administration', 'Bureau'), (2, 'Vide', '');"
                           "INSERT INTO contactgroup (contact_id, group_id) VALUES (1, 1);"
                           "INSERT INTO sms (id, id_type_sms, contact_id, `to`, sms_count, status_name)"
                           " VALUES (1, 110, 2, '699100002', 1, 'W');"));
    }
};

// Runs on a single form from start to end, so each part relies on what the earlier ones stored:
// the edition and the searches work on five contacts, not on the three of SetUp.
TEST_F(ContactTest, ContactValidationAndLooseNames)
{
    TFormContact form(session, QStringLiteral("Parlo Test"));
    form.LoadList();
    EXPECT_EQ(listed(*form.Model()), (QStringList{"Agent Comptable", "Censeur", "Econome"}));
    form.BitBtnNouveauClick();
    // The form is never shown, so isVisible() would be false for the panel in any state.
    // isVisibleTo asks whether it would appear if the form did.
    EXPECT_TRUE(form.PanelEdition->isVisibleTo(&form));
    EXPECT_FALSE(form.DBGrid1->isEnabled());

    struct Case {
        const char* name;
        const char* phone;
        const char* message; // empty: stored
    };
    // The cases run in this order in the same open panel, and the last two really add a contact. A
    // name made of a blank counts as missing. "agent  COMPTABLE", with two spaces and other
    // capitals, still collides with "Agent Comptable". "+237 69910" is refused because only five
    // digits remain behind the calling code.
    const Case cases[] = {
        {" ", "699100009", "Veuillez saisir le nom de votre contact."},
        {"Surveillant", "", "Veuillez saisir le numéro de téléphone du contact"},
        {"Surveillant", "69910",
         "Numéro de téléphone incorrect.\r\nLe numéro attendu compte 9 chiffres, par exemple 6XXXXXXXX, éventuellement "
         "précédés de +237 ou 00237."},
        {"Surveillant", "+237 69910", "Numéro de téléphone incorrect.\r\nLe numéro attendu compte 9 chiffres, par exemple "
                                      "6XXXXXXXX, éventuellement précédés de +237 ou 00237."},
        {"agent  COMPTABLE", "699100009", "Il existe un contact portant ce Nom."},
        {"Surveillant", "699 100 009", ""},
        {"Planton", "+237 699 100 010", ""}, // the country's calling code in front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a stored contact, which shows no message, would be compared with the
        // refusal left by the case before it.
        dialogs->clear();
        form.EditNom->setText(QString::fromUtf8(c.name));
        form.EditTelephone->setText(QString::fromUtf8(c.phone));
        form.BitBtnValider->click();
        EXPECT_EQ(dialogs->last(), QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(form.PanelEdition->isVisibleTo(&form)); // stays open for the next contact
    EXPECT_EQ(form.EditNom->text(), QString());
    // Planton was added after Surveillant but is listed before it: the grid is sorted by name, not
    // by order of creation.
    EXPECT_EQ(listed(*form.Model()), (QStringList{"Agent Comptable", "Censeur", "Econome", "Planton", "Surveillant"}));
    form.BitBtnFermerPanel->click();
    EXPECT_TRUE(form.DBGrid1->isEnabled());

    // Edition: another contact's name is refused, its own accepted.
    select(form.DBGrid1, QStringLiteral("Econome"));
    form.BitBtnModifier->click();
    EXPECT_EQ(form.EditTelephone->text(), QStringLiteral("699100003"));
    form.EditNom->setText(QStringLiteral("CENSEUR"));
    form.BitBtnValider->click();
    // This text ends in "nom" where the refusal of an addition has "Nom". The two paths have
    // separate messages and the comparison is exact.
    EXPECT_EQ(dialogs->last(), QStringLiteral("Il existe un contact portant ce nom."));
    // Under the loose rule ECONOME equals the name already stored for contact 3, so the duplicate
    // check has to leave out the row being edited.
    form.EditNom->setText(QStringLiteral("ECONOME"));
    form.BitBtnValider->click();
    // A successful edition closes the panel, whereas a successful addition keeps it open.
    EXPECT_FALSE(form.PanelEdition->isVisibleTo(&form));
    EXPECT_EQ(column(QStringLiteral("SELECT name FROM contact WHERE id = 3")), QStringList{"ECONOME"});
    // Exactly three rows: the refused attempts leave no trace in the journal, and the phone
    // numbers appear with their spaces as typed.
    EXPECT_EQ(journal(), (QStringList{"Ajout du contact: Surveillant--699 100 009 | Ajout | Gestion des elements de base",
                                      "Ajout du contact: Planton--+237 699 100 010 | Ajout | Gestion des elements de base",
                                      "Modification du contact d'étude: ECONOME | Modification | Gestion des elements de base"}));

    // Searches: by name or number, by group, wildcards taken literally.
    form.EditRecherche->setText(QStringLiteral("10000"));
    // The matches are 699100001, 699100002 and 699100003. Written without spaces, 699100009 would
    // contain 10000 too and make four, so the count also shows that Surveillant's number is
    // searched with its spaces.
    EXPECT_EQ(listed(*form.Model()).size(), 3);
    form.EditRecherche->setText(QStringLiteral("_"));
    // In a SQL LIKE pattern "_" stands for any one character, so an unescaped search would list
    // every contact.
    EXPECT_EQ(listed(*form.Model()), QStringList{});
    form.EditRecherche->clear();
    form.EditGroupe->setText(QStringLiteral("admin"));
    // "admin" finds "Administration" from a part of its name and in other capitals; contact 1 is
    // the only member of that group. The name search was cleared first, so only the group filter
    // is at work.
    EXPECT_EQ(listed(*form.Model()), QStringList{"Agent Comptable"});
}

// Tries the three contacts of SetUp in turn, each meeting a different outcome: blocked by a
// membership, blocked by an SMS, then confirmed and deleted.
TEST_F(ContactTest, ContactDeletionRules)
{
    TFormContact form(session, QStringLiteral("Parlo Test"));
    form.LoadList();
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"Agent Comptable", "Impossible d'effectuer cette opération\r\nVeuillez retirer ce contact des groupes dont il est membre."},
        {"Censeur", "Impossible d'effectuer cette opération\r\nVeuillez supprimer les SMS liés à ce contact."},
        {"Econome", "Confirmez-vous cette suppression?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(form.DBGrid1, QString::fromUtf8(c.name));
        form.BitBtnSupprimer->click();
        EXPECT_EQ(dialogs->last(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(dialogs->shown.last().defaultButton, DialogButton::No); // the confirmation of Econome's deletion
    // Econome is gone although the dialog's default button is No, so the recording dialogs answer
    // the question with yes. The two refused contacts are still listed.
    EXPECT_EQ(listed(*form.Model()), (QStringList{"Agent Comptable", "Censeur"}));
    EXPECT_EQ(journal(), QStringList{"Suppression du contact: Econome | Suppression | Gestion des elements de base"});
}

// Follows one new group, Enseignants, through creation, the addition of two members and the
// removal of one, then deletes the empty group Vide. The later expectations depend on the earlier
// steps.
TEST_F(ContactTest, GroupsAndMemberships)
{
    TFormContactGroup form(session, QStringLiteral("Parlo Test"));
    // No row is selected before the first deletion: after loading, the current row is the first
    // one, Administration.
    form.LoadList();
    EXPECT_EQ(listed(*form.Model()), (QStringList{"Administration", "Vide"}));

    form.BitBtnSupprimer->click(); // Administration has a member
    EXPECT_EQ(dialogs->last(), QStringLiteral("Impossible d'effectuer cette opération.\r\nIl existe encore des contacts dans ce groupe."));

    form.BitBtnNouveau->click();
    // Blanks are ignored wherever they stand, as are capitals, so " v i d e " collides with
    // "Vide".
    form.EditNom->setText(QStringLiteral(" v i d e "));
    form.BitBtnValider->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Il existe un groupe portant ce nom."));
    // The blanks around an accepted name are dropped: the list below shows plain "Enseignants".
    form.EditNom->setText(QStringLiteral("  Enseignants "));
    form.BitBtnValider->click();
    form.BitBtnFermerPanel->click();
    EXPECT_EQ(listed(*form.Model()), (QStringList{"Administration", "Enseignants", "Vide"}));

    // Adding two contacts, then removing one, through the picker.
    QStringList offered;
    // ShowPicker receives the picker and drives it in place of a user, so it has to be set before
    // the button that opens the picker is clicked. Validating with nothing ticked only gives a
    // warning, looked for near the end of the test, and the same picker can still be used
    // afterwards.
    form.ShowPicker = [&](TFormListContact& picker) {
        offered.clear();
        for (int i = 0; i < picker.CheckListBoxContacts->count(); ++i)
            offered.append(picker.CheckListBoxContacts->item(i)->text());
        picker.BitBtnValider->click(); // nothing ticked
        picker.CheckBoxToutSelectionner->click();
        EXPECT_EQ(picker.CheckBoxToutSelectionner->checkState(), Qt::Checked);
        // Item 0 is Econome, as the offered list shows further down. Unticking it leaves Censeur
        // and Agent Comptable to be added, and moves the "select all" box to its intermediate
        // state.
        picker.CheckListBoxContacts->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(picker.CheckBoxToutSelectionner->checkState(), Qt::PartiallyChecked);
        picker.BitBtnValider->click();
    };
    select(form.DBGrid1, QStringLiteral("Enseignants"));
    form.BitBtnAjouterContacts->click();
    // The picker offers the contacts in the reverse of the order the contact grid shows.
    EXPECT_EQ(offered, (QStringList{"Econome", "Censeur", "Agent Comptable"}));
    EXPECT_EQ(column(QStringLiteral("SELECT C.name FROM contactgroup CG JOIN contact C ON C.id = CG.contact_id "
                                    "JOIN cgroup G ON G.id = CG.group_id WHERE G.name = 'Enseignants' ORDER BY C.name")),
              (QStringList{"Agent Comptable", "Censeur"}));
    select(form.DBGrid1, QStringLiteral("Enseignants"));
    // Column 1 of the group grid holds the number of members, here the two just added.
    EXPECT_EQ(form.Model()->index(form.DBGrid1->currentIndex().row(), 1).data().toString(), QStringLiteral("2"));

    // Replaces the first handler. For a removal the picker offers the group's members only, so
    // Econome is missing and item 0 is now Censeur.
    form.ShowPicker = [&](TFormListContact& picker) {
        offered.clear();
        for (int i = 0; i < picker.CheckListBoxContacts->count(); ++i)
            offered.append(picker.CheckListBoxContacts->item(i)->text());
        picker.CheckListBoxContacts->item(0)->setCheckState(Qt::Checked);
        picker.BitBtnValider->click();
        // The picker takes the removed contact out of its own list: of the two offered, one is
        // left once the removal is validated.
        EXPECT_EQ(picker.CheckListBoxContacts->count(), 1);
    };
    form.BitBtnRetirerContacts->click();
    EXPECT_EQ(offered, (QStringList{"Censeur", "Agent Comptable"}));
    EXPECT_EQ(column(QStringLiteral("SELECT C.name FROM contactgroup CG JOIN contact C ON C.id = CG.contact_id "
                                    "JOIN cgroup G ON G.id = CG.group_id WHERE G.name = 'Enseignants'")),
              QStringList{"Agent Comptable"});
    // One row covers a whole batch, with the names joined in the picker's order. Creating the
    // group Enseignants adds no row of its own.
    EXPECT_EQ(journal(),
              (QStringList{"Ajout des contacts Censeur, Agent Comptable dans le groupe Enseignants | Ajout | Gestion des elements de base",
                           "Retrait des contacts Censeur du groupe Enseignants | Ajout | Gestion des elements de base"}));
    EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Vous devez sélectionner au moins un Contact.")));

    select(form.DBGrid1, QStringLiteral("Vide"));
    dialogs->clear();
    form.BitBtnSupprimer->click();
    // An ASSERT, because at(0) below would be out of range if no dialog had been shown.
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_EQ(dialogs->shown.at(0).defaultButton, DialogButton::No);
    EXPECT_EQ(listed(*form.Model()), (QStringList{"Administration", "Enseignants"}));
}

// Checks the import without an old database, then twice with the same one, then with other
// collations. The blocks build on each other: the repeated run and the collation rounds find the
// contacts already imported.
TEST_F(ContactTest, ImportOfThePreviousYear)
{
    EXPECT_EQ(PreviousYearDatabaseName(year), QStringLiteral("bd_1990_1991"));

    // Makes sure the first import meets a missing database; the call has to end in an error dialog
    // rather than an exception.
    test::dropDatabase(QStringLiteral("bd_1990_1991"));
    ImporterAnciensContacts(year);
    EXPECT_EQ(dialogs->shown.last().kind, DialogKind::Error);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Une erreur est survenue. Opération annulée.\r\n"
                                              "La base de données de l'année précédente (bd_1990_1991) n'existe pas : "
                                              "aucun contact à importer."));

    test::createYearDatabase(QStringLiteral("bd_1990_1991"), false);
    // The old ids differ from the current ones, so rows can't be matched by id. Contact 7 has the
    // number of contact 1 and counts as the same person in spite of its other name, so "Ancien
    // comptable" never appears. "ADMINISTRATION" falls together with "Administration". That leaves
    // Proviseur, Sans numero and Conseil as new.
    test::runSql(QStringLiteral("bd_1990_1991"),
                 QStringLiteral("INSERT INTO contact (id, name, phone_number) VALUES"
                                " (7, 'Ancien comptable', '699100001'), (8, 'Proviseur', '699100008'), (9, 'Sans numero', NULL);"
                                "INSERT INTO cgroup (id, name, description) VALUES (4, 'ADMINISTRATION', 'old'), (5, 'Conseil', 'c');"
                                "INSERT INTO contactgroup (contact_id, group_id) VALUES (7, 5), (8, 4), (8, 5), (7, 4);"));
    const QString memberships = QStringLiteral(
        "SELECT CONCAT(C.name, ' > ', G.name) FROM contactgroup CG JOIN contact C ON C.id = CG.contact_id "
        "JOIN cgroup G ON G.id = CG.group_id ORDER BY C.name, G.name");
    const QStringList expectedContacts{"Agent Comptable", "Censeur", "Econome", "Proviseur", "Sans numero"};
    const QStringList expectedGroups{"Administration", "Conseil", "Vide"};
    // The old year has four memberships. Contact 7 in group 4 becomes Agent Comptable in
    // Administration, which SetUp already stored, so three are added and the total is four.
    const QStringList expectedMemberships{"Agent Comptable > Administration", "Agent Comptable > Conseil",
                                          "Proviseur > Administration", "Proviseur > Conseil"};
    // The first run adds two contacts, a group and three memberships; the second nothing, and says so.
    const QString added[] = {QStringLiteral("Contacts ajoutés : 2, groupes ajoutés : 1, membres ajoutés aux groupes : 3."),
                             QStringLiteral("Contacts ajoutés : 0, groupes ajoutés : 0, membres ajoutés aux groupes : 0.")};
    // Sans numero makes the second run worth checking: its number is NULL, and in SQL NULL = NULL
    // isn't true, so a match on the number alone would add it again each time.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        dialogs->clear();
        ImporterAnciensContacts(year);
        EXPECT_EQ(dialogs->last(), QStringLiteral("Ancien contacts importés avec succès\r\n") + added[run]);
        EXPECT_EQ(column(QStringLiteral("SELECT name FROM contact ORDER BY name")), expectedContacts);
        EXPECT_EQ(column(QStringLiteral("SELECT name FROM cgroup ORDER BY name")), expectedGroups);
        EXPECT_EQ(column(memberships), expectedMemberships);
    }

    // The old year's database in other utf8mb4 collations: the import compares all the same.
    for (const QString& collation : {QStringLiteral("utf8mb4_unicode_ci"), QStringLiteral("utf8mb4_bin")}) {
        SCOPED_TRACE(collation.toStdString());
        // MySQL can refuse to compare columns of different collations, and utf8mb4_bin tells
        // capitals apart, yet "ADMINISTRATION" still has to find "Administration". Intendant gives
        // the first round something to import.
        test::runSql(QStringLiteral("bd_1990_1991"),
                     QStringLiteral("ALTER TABLE contact CONVERT TO CHARACTER SET utf8mb4 COLLATE %1;"
                                    "ALTER TABLE cgroup CONVERT TO CHARACTER SET utf8mb4 COLLATE %1;"
                                    "INSERT INTO contact (id, name, phone_number) VALUES (10, 'Intendant', '699100010');"
                                    "INSERT INTO contactgroup (contact_id, group_id) VALUES (10, 4);")
                         .arg(collation));
        dialogs->clear();
        ImporterAnciensContacts(year);
        // Only the beginning is compared because the counts differ: the first round adds
        // Intendant, the second finds him already there.
        EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Ancien contacts importés avec succès")))
            << dialogs->last().toStdString();
        // Exactly one row in both rounds: the second must recognise the Intendant imported by the
        // first instead of adding another.
        EXPECT_EQ(column(QStringLiteral("SELECT name FROM contact WHERE phone_number = '699100010'")),
                  QStringList{"Intendant"});
        EXPECT_EQ(column(QStringLiteral("SELECT name FROM cgroup ORDER BY name")), expectedGroups);
        EXPECT_TRUE(column(memberships).contains(QStringLiteral("Intendant > Administration")));
        // Frees id 10 in the old database, or the next round's INSERT would hit a duplicate key.
        // The imported copy in the current year stays.
        test::runSql(QStringLiteral("bd_1990_1991"),
                     QStringLiteral("DELETE FROM contactgroup WHERE contact_id = 10; DELETE FROM contact WHERE id = 10;"));
    }
}

// A name another workstation created after this one's check: the database refuses the
// second row and the screen's French message for a duplicate name is raised; a membership
// added twice stays one row.
TEST_F(ContactTest, TheDatabaseRefusesANameCreatedMeanwhile)
{
    // Each case calls a storing function directly, without the form and its own check, and gives
    // the message the resulting exception must carry.
    struct Case {
        const char* name;
        std::function<void()> create;
        const char* message;
    };
    // The first has the name of contact 1 in other capitals and, as a contact not stored yet, the
    // id -1. The second is contact 3 taking the name of contact 2.
    const TCContact copy(-1, QStringLiteral("agent comptable"), QStringLiteral("699100009"), QString(), QString(), QString());
    const TCContact renamed(3, QStringLiteral("CENSEUR"), QStringLiteral("699100003"), QString(), QString(), QString());
    // Building the table runs nothing: the lambdas are called in the loop below, after campaigns
    // 90 and 91 have been inserted. "RENT RéE" then collides with "Rentrée" once blanks and
    // capitals are ignored, just as "Admini stration" does with "Administration".
    const Case cases[] = {
        {"campaign", [&] { InsertCampaign(year, QStringLiteral("admin"), QStringLiteral("rentrée"), 13, QStringLiteral("Libre"), QVariant(), QString()); },
         "Il existe un groupe portant cet intitulé."},
        {"campaign renamed", [&] { UpdateCampaign(year, QStringLiteral("admin"), 91, QStringLiteral("RENT RéE"), QString(), QStringLiteral("Libre")); },
         "Il existe une campagne portant cet intitulé."},
        {"contact", [&] { InsertContact(year, QStringLiteral("admin"), copy); }, "Il existe un contact portant ce Nom."},
        {"contact renamed", [&] { UpdateContact(year, QStringLiteral("admin"), renamed); }, "Il existe un contact portant ce nom."},
        {"group", [&] { InsertGroup(year, QStringLiteral("ADMINISTRATION"), QString()); }, "Il existe un groupe portant ce nom."},
        {"group renamed", [&] { UpdateGroup(year, 2, QStringLiteral("Admini stration"), QString()); }, "Il existe un groupe portant ce nom."},
    };
    sql(QStringLiteral("INSERT INTO sms_group (id, intitule, id_type_sms) VALUES (90, 'Rentrée', 13), (91, 'Autre', 13);"));
    // Joins the names of the three tables into one text, sorted so that row order doesn't matter.
    // The same text after the loop proves that no refused call added or renamed anything.
    const QString before = column(QStringLiteral("SELECT CONCAT(name) FROM contact UNION ALL SELECT name FROM cgroup "
                                                 "UNION ALL SELECT intitule FROM sms_group ORDER BY 1")).join(QLatin1Char(','));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.create();
            ADD_FAILURE() << "created twice";
        } catch (const DuplicateNameError& e) {
            // Only DuplicateNameError is caught; another exception leaves the loop and fails the
            // test.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        // A refused write must not leave its transaction open, or the next case would start inside
        // it.
        EXPECT_FALSE(dm->InTransaction());
    }
    EXPECT_EQ(column(QStringLiteral("SELECT CONCAT(name) FROM contact UNION ALL SELECT name FROM cgroup "
                                    "UNION ALL SELECT intitule FROM sms_group ORDER BY 1")).join(QLatin1Char(',')),
              before);
    // SetUp doesn't empty sms_group, so a test that writes campaigns removes them itself.
    sql(QStringLiteral("DELETE FROM sms_group WHERE id IN (90, 91);"));

    // SetUp already made contact 1 a member of group 1, so this is the second addition and the
    // count must stay at one.
    AddMembers(year, QStringLiteral("admin"), 1, QStringLiteral("Administration"), {{1, QStringLiteral("Agent Comptable")}});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM contactgroup WHERE contact_id = 1 AND group_id = 1")),
              QStringList{QStringLiteral("1")});
}

// A campaign into which SMS were stored after the screen's check is not deleted: the
// deleting transaction finds them.
TEST_F(ContactTest, ACampaignHoldingSmsIsNotDeleted)
{
    // Campaign 92 holds one SMS and campaign 93 none, so the same call has to throw for the first
    // and delete the second.
    sql(QStringLiteral("INSERT INTO sms_group (id, intitule, id_type_sms) VALUES (92, 'Pleine', 13), (93, 'Vide', 13);"
                       "INSERT INTO sms (sms_group_id, mat_eleve, `to`) VALUES (92, 'M1', '699000001');"));
    EXPECT_THROW(DeleteCampaign(year, QStringLiteral("admin"), 92, QStringLiteral("Pleine")), CampaignNotEmptyError);
    DeleteCampaign(year, QStringLiteral("admin"), 93, QStringLiteral("Vide"));
    // GROUP_CONCAT puts the remaining ids in one text: "92,93" if nothing had been deleted, and
    // NULL, which column() turns into "<NULL>", if both had.
    EXPECT_EQ(column(QStringLiteral("SELECT GROUP_CONCAT(id) FROM sms_group WHERE id IN (92, 93)")),
              QStringList{QStringLiteral("92")});
    sql(QStringLiteral("DELETE FROM sms WHERE sms_group_id = 92; DELETE FROM sms_group WHERE id = 92;"));
}
