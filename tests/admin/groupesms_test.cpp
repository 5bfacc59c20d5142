// Campaigns and type masks as widgets against a year database: the loose title rule, the
// period controls, field insertion, deletion refused while SMS exist, the journal rows.

#include "admin/UniteEditGroupeSMS.h"
#include "admin/UniteGroupeSMS.h"
#include "admin/UnitListeFieldSMSMask.h"
#include "admin/UnitUpdateTypeSMSMask.h"
#include "adminfixture.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/MessageMoyenne.h"
#include "sms/SmsGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>

using namespace parlo;
using platform::DialogButton;

namespace {

// Titles in the order the grid shows them, read from the model's first column, so one comparison
// covers both the filtering and the sorting.
QStringList listed(const TFormGroupeSMS& form)
{
    QStringList titles;
    for (int row = 0; row < form.Model()->rowCount(); ++row)
        titles.append(form.Model()->index(row, 0).data().toString());
    return titles;
}

} // namespace

// Gives each test the same three campaigns and an empty journal. Rows a test adds to other tables
// are not emptied here, which is why the tests that need students or change a parameter clean up
// after themselves.
class GroupeSMSTest : public test::AdminTest {
protected:
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("groupe")); }

    void SetUp() override
    {
        AdminTest::SetUp();
        // Each campaign serves a case: the first has a stored SMS and so cannot be deleted, the
        // second carries a period number in info, and the third has a percent sign in its title
        // for the search. The journal is emptied so that journal() returns only what the test
        // itself caused.
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM sms_group; DELETE FROM journal;"
                           "INSERT INTO sms_group (id, intitule, id_type_sms, info, sms_mask) VALUES"
                           " (1, 'Réunion des parents', 14, NULL, 'Bonjour'),"
                           " (2, 'Notes séquence 1', 1, '1', ''),"
                           " (3, 'Promo 50%', 15, NULL, '');"
                           "INSERT INTO sms (id, id_type_sms, sms_group_id, `to`, sms_count, status_name)"
                           " VALUES (1, 14, 1, '677000001', 1, 'W');"));
    }

    // A fresh editor in creation mode, not shown, owned by the caller. Building a new one for each
    // case keeps the fields and the result of the previous case from leaking into the next.
    std::unique_ptr<TFormEditGroupeSMS> creationEditor()
    {
        auto editor = std::make_unique<TFormEditGroupeSMS>(session, QStringLiteral("Parlo Test"));
        editor->InitCreation();
        return editor;
    }
};

// Titles are compared with their spaces removed and ASCII letters in one case. "  réunion  DES
// parents " and the stored "Réunion des parents" both reduce to "réuniondesparents" and collide,
// whereas "RÉunion des parents" reduces to "rÉuniondesparents", which differs by its accented
// capital and is accepted.
TEST_F(GroupeSMSTest, CreationRefusesLooselyEqualTitles)
{
    struct Case {
        const char* title;
        bool accepted;
    };
    const Case cases[] = {
        {"  réunion  DES parents ", false}, // spaces and ASCII case only
        {"RéUNIONDESPARENTS", false},
        {"RÉunion des parents", true},       // the case of an accented letter counts
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        dialogs->clear();
        auto editor = creationEditor();
        test::AdminTest::choose(editor->ComboBoxTypeSMS, QStringLiteral("Information générale"));
        editor->EditIntitule->setText(QString::fromUtf8(c.title));
        editor->BitBtnValider->click();
        // Rejected is also the result a QDialog starts with, so for a refused title this means
        // that the editor was never accepted, not that it was closed.
        EXPECT_EQ(editor->result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        if (c.accepted) {
            EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->texts().join(u'\n').toStdString();
        } else {
            EXPECT_EQ(dialogs->last(), QString::fromUtf8(c.title).isEmpty()
                                           ? QStringLiteral("Veuillez saisir l'intitulé du groupe de SMS.")
                                           : QStringLiteral("Il existe un groupe portant cet intitulé."));
        }
    }
    // Only the accepted title was added to the three of the fixture, and only that creation left a
    // journal row; the refusals wrote nothing.
    EXPECT_EQ(column(QStringLiteral("SELECT intitule FROM sms_group ORDER BY id")),
              (QStringList{"Réunion des parents", "Notes séquence 1", "Promo 50%", "RÉunion des parents"}));
    EXPECT_EQ(journal(), QStringList{"Ajout d'un nouveau groupe de SMS à envoyer intitulé  RÉunion des parents du type "
                                     "Information générale | Ajout | Gestion des SMS"});
}

TEST_F(GroupeSMSTest, CreationStoresThePeriodNumberOfPeriodTypesOnly)
{
    // With a title but no type, the type is what the editor complains about. The mask stays
    // disabled as long as no type is chosen.
    auto editor = creationEditor();
    editor->EditIntitule->setText(QStringLiteral("Sans type"));
    editor->BitBtnValider->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Veuillez sélectioner le type de SMS."));
    EXPECT_FALSE(editor->MemoMasque->isEnabled());

    struct Case {
        const char* type;
        const char* label; // empty: period hidden
        int numbers;
        const char* info; // "": no number chosen, the campaign is refused
        const char* refusal;
    };
    // The expected info has three meanings: a digit is picked in the list and stored as it is, the
    // "<NULL>" text is how column() renders a NULL for a type without period, and an empty string
    // leaves the number unchosen, so that a refusal is expected.
    const Case cases[] = {
        {"Moyennes séquentielles", "Séquence", 7, "4", ""},
        {"Discipline du trimestre", "Trimestre", 3, "2", ""},
        {"Absences de la séquence", "Séquence", 7, "", "Veuillez sélectionner le numéro de la séquence."},
        {"Discipline du trimestre", "Trimestre", 3, "", "Veuillez sélectionner le numéro du trimestre."},
        {"Félicitations", "", 0, "<NULL>", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto e = creationEditor();
        // isVisible is false for a child whose window is not shown, so without this call the check
        // on the period label would fail for the types that have one.
        e->show();
        test::AdminTest::choose(e->ComboBoxTypeSMS, QString::fromUtf8(c.type));
        EXPECT_EQ(e->LabelPeriode->isVisible(), c.numbers > 0);
        EXPECT_EQ(e->ComboBoxNumero->count(), c.numbers);
        if (c.numbers > 0) {
            EXPECT_EQ(e->LabelPeriode->text(), QString::fromUtf8(c.label));
        }
        // Wrapping in QByteArray compares the characters; comparing the bare pointers would
        // compare addresses.
        if (QByteArray(c.info) != "" && QByteArray(c.info) != "<NULL>")
            e->ComboBoxNumero->setCurrentIndex(e->ComboBoxNumero->findText(QString::fromUtf8(c.info)));
        // A different title for each case keeps the duplicate-title rule out of the way and lets
        // the query below find this case's row alone.
        e->EditIntitule->setText(QStringLiteral("Campagne %1").arg(++n));
        e->MemoMasque->setPlainText(QStringLiteral("Texte ${NOM_ELEVE}"));
        dialogs->clear();
        e->BitBtnValider->click();
        const bool refused = *c.refusal != 0;
        EXPECT_EQ(e->result(), refused ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(dialogs->texts(), refused ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
        // A refused campaign gives no row and thus an empty list, which is distinct from a stored
        // campaign with a NULL info, which gives a list of one "<NULL>".
        EXPECT_EQ(column(QStringLiteral("SELECT info FROM sms_group WHERE intitule = 'Campagne %1'").arg(n)),
                  refused ? QStringList{} : QStringList{QString::fromUtf8(c.info)});
    }
}

// One SMS holds 160 characters here, so 161 make two, and the cost line takes its units per SMS
// from that same count. Choosing another type empties the mask, which brings the counter back to 0
// characters and 0 SMS.
TEST_F(GroupeSMSTest, TypeChangeEmptiesTheMaskAndCounterFollowsIt)
{
    auto editor = creationEditor();
    test::AdminTest::choose(editor->ComboBoxTypeSMS, QStringLiteral("Félicitations"));
    editor->MemoMasque->setPlainText(QString(161, QLatin1Char('a')));
    EXPECT_EQ(editor->LabelCompteur->text(), QStringLiteral("161 Caractère(s)/160, soit 2 SMS"));
    EXPECT_TRUE(editor->LabelCout->text().startsWith(QStringLiteral("2 unités par SMS × 0 destinataire(s)")))
        << editor->LabelCout->text().toStdString();
    test::AdminTest::choose(editor->ComboBoxTypeSMS, QStringLiteral("Information générale"));
    EXPECT_EQ(editor->MemoMasque->toPlainText(), QString());
    EXPECT_EQ(editor->LabelCompteur->text(), QStringLiteral("0 Caractère(s)/160, soit 0 SMS"));
    test::AdminTest::choose(editor->ComboBoxTypeSMS, QStringLiteral("Message au personnel et aux contacts"));
    editor->MemoMasque->setPlainText(QStringLiteral("Bonjour"));
    // For this type the line stops at the price of one SMS and gives neither a number of
    // recipients nor a total.
    EXPECT_EQ(editor->LabelCout->text(), QStringLiteral("1 unités par SMS"));
}

// Under the mask, both mask editors name the characters the sent text will have replaced,
// as the user types; the placeholders' "$" is not one of them (they are filled first).
TEST_F(GroupeSMSTest, MaskEditorsNameTheCharactersTheSentTextReplaces)
{
    // Typed one key at a time, as the keyboard gives them.
    const auto type = [](QWidget* box, const QString& text) {
        // One event per character makes the note follow each keystroke, where setPlainText would
        // replace the whole text in one change. The widget inserts the event's text, so the key
        // code can stay 0.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
    };
    auto editor = creationEditor();
    test::AdminTest::choose(editor->ComboBoxTypeSMS, QStringLiteral("Message au personnel et aux contacts"));
    TFormUpdateTypeSMSMask typeEditor(session, QStringLiteral("Parlo Test"));
    typeEditor.Initialiser();
    test::AdminTest::choose(typeEditor.ComboBoxTypeSMS, QStringLiteral("Moyennes annuelles"));
    struct Screen {
        const char* name;
        QWidget* form;
        QPlainTextEdit* mask;
    };
    // Both editors are expected to have a label of the same object name under the mask, so the
    // same steps run on each.
    const Screen screens[] = {{"campaign editor", editor.get(), editor->MemoMasque},
                              {"type mask editor", &typeEditor, typeEditor.MemoMasque}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        auto* note = screen.form->findChild<QLabel*>(QStringLiteral("LabelCaracteresRemplaces"));
        ASSERT_NE(note, nullptr);
        screen.mask->clear();
        EXPECT_EQ(note->text(), QString());
        type(screen.mask, QStringLiteral("Réunion ${NOM_ELEVE} à 9h"));
        EXPECT_EQ(note->text(), QStringLiteral("Remplacés dans le SMS envoyé : à → a"));
        type(screen.mask, QStringLiteral(", contact@école.cm. Élève à l’heure, 5$ ®"));
        // The second text is typed after the first, so the "à" already there stays at the head of
        // the note and its second occurrence adds nothing. The others follow in order of first
        // appearance. The "$" is listed because of "5$", not because of the placeholder, and "é"
        // and "è" are absent because they are kept.
        EXPECT_EQ(note->text(), QStringLiteral("Remplacés dans le SMS envoyé : à → a, @ → a, É → E, ’ → ', "
                                               "$ → espace, ® supprimé"));
        screen.mask->setPlainText(QStringLiteral("Réunion mardi"));
        EXPECT_EQ(note->text(), QString());
    }
}

// The cost line counts a student whose number the generation would store: blanks and the
// country's prefix ("+237", "00237", "237", from PARLO_PHONE_COUNTRY_CODE) are accepted in
// front of a national number, as the storage accepts them.
TEST_F(GroupeSMSTest, CostLineCountsNumbersWrittenWithTheCountryPrefix)
{
    struct Case {
        const char* number;
        bool under237; // counted with the default code
        bool under33;  // counted once the parameter says 33
    };
    // The first group has nine national digits, with or without blanks, and counts under both
    // codes. A prefix counts only under its own code. The last cases fail under both: eight digits
    // after the prefix, ten digits after it, a letter among the digits, and no number at all.
    const Case cases[] = {
        {"695407880", true, true},         {"  695 407 880 ", true, true},  {"+237 695407880", true, false},
        {"00237695407880", true, false},   {"237695407880", true, false},   {"+237 6954 0788 0", true, false},
        {"+33 695407880", false, true},    {"0033695407880", false, true},  {"+237 69540788", false, false},
        {"2376954078801", false, false},   {"+23769540788A", false, false}, {"", false, false},
    };
    // Runs on every way out of the test, including a failed assertion. The database is shared by
    // the whole suite and SetUp does not restore this parameter, so a code left at 33 would change
    // the count in later tests.
    const auto cleanup = qScopeGuard([this] {
        sql(QStringLiteral("DELETE FROM eleve; DELETE FROM personne;"
                           "UPDATE parametres SET valeur_text = '237' WHERE nom = 'PARLO_PHONE_COUNTRY_CODE';"));
    });
    // The second code is written with its plus sign, so the parameter must be understood with or
    // without it.
    for (const char* code : {"237", "+33"}) {
        sql(QStringLiteral("UPDATE parametres SET valeur_text = '%1' WHERE nom = 'PARLO_PHONE_COUNTRY_CODE'")
                .arg(QLatin1String(code)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(code) + " / \"" + c.number + '"');
            sql(QStringLiteral("DELETE FROM eleve; DELETE FROM personne;"
                               "INSERT INTO personne (mat, nom, tel) VALUES ('E01', 'ABENA', '%1');"
                               "INSERT INTO eleve (mat, idclasse, exclu) VALUES ('E01', '6A', '0');")
                    .arg(QLatin1String(c.number)));
            // Built after the parameter and the student are changed, so nothing read for the
            // previous case can carry over.
            auto editor = creationEditor();
            test::AdminTest::choose(editor->ComboBoxTypeSMS, QStringLiteral("Félicitations"));
            editor->MemoMasque->setPlainText(QStringLiteral("Bravo"));
            const bool counted = QByteArray(code) == "237" ? c.under237 : c.under33;
            // "Bravo" fits in one SMS, so the campaign costs 1 × 1 = 1 unit when the number is
            // accepted and 1 × 0 = 0 when it is not.
            EXPECT_EQ(editor->LabelCout->text(),
                      counted ? QStringLiteral("1 unités par SMS × 1 destinataire(s) = 1 unités pour la campagne")
                              : QStringLiteral("1 unités par SMS × 0 destinataire(s) = 0 unités pour la campagne"));
        }
    }
}

// Under the mask, the text a likely recipient would receive: for a reminder, a student
// granted a reduction when there is one, with his amounts (75 000 before the reduction,
// 60 000 asked for, 34 000 paid); for another student campaign, the first recipient.
TEST_F(GroupeSMSTest, PreviewShowsAStudentGrantedAReductionForAReminder)
{
    // These tables are not emptied by SetUp. Payments and instalments go before the students and
    // persons they refer to.
    const auto cleanup = qScopeGuard([this] {
        sql(QStringLiteral("DELETE FROM versement; DELETE FROM recu; DELETE FROM tranche_eleve; DELETE FROM tranche;"
                           "DELETE FROM eleve; DELETE FROM personne;"));
    });
    // The first student owes the full 75 000 and has paid nothing. The second is asked for 60 000
    // of that instalment and has a receipt of 34 000. As the reduced student comes second, a
    // preview that simply took the first recipient would show the wrong name for the reminder.
    sql(QStringLiteral(
        "INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E01', 'ABENA', 'Marie', '677000001'),"
        " ('E02', 'BELLO', 'Jean', '677000002');"
        "INSERT INTO eleve (mat, idclasse, exclu) VALUES ('E01', '6A', '0'), ('E02', '6A', '0');"
        "INSERT INTO tranche (id, id_frais, libelle, montant) VALUES (1, 1, 'T1', 75000);"
        "INSERT INTO tranche_eleve (id, id_tranche, mat_eleve, montant, etat) VALUES (1, 1, 'E01', 75000, 'V'),"
        " (2, 1, 'E02', 60000, 'V');"
        "INSERT INTO recu (numero, mat_eleve, `date`, etat) VALUES ('R1', 'E02', CURDATE(), 'V');"
        "INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu) VALUES (1, 34000, 2, 'R1');"));
    struct Case {
        const char* type;
        const char* mask;
        QString apercu; // empty: hidden
    };
    // The reminder's amounts follow from the rows above: 75 000 - 60 000 = 15 000 of reduction and
    // 60 000 - 34 000 = 26 000 still due. The last mask has no placeholder, so a preview would
    // only repeat it and the label is hidden.
    const Case cases[] = {
        {"Rappel de date limite de versement",
         "${NOM_ELEVE} doit encore ${MONTANT_RESTE_A_PAYER} FCFA sur ${MONTANT_NET_A_PAYER} FCFA (${MONTANT_A_PAYER} avant "
         "reduction de ${MONTANT_REDUCTION}).",
         "Aperçu : BELLO Jean doit encore 26 000 FCFA sur 60 000 FCFA (75 000 avant reduction de 15 000)."},
        {"Félicitations", "Bravo ${NOM_ELEVE} !", "Aperçu : Bravo ABENA Marie !"},
        {"Félicitations", "Bravo a tous", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        auto editor = creationEditor();
        test::AdminTest::choose(editor->ComboBoxTypeSMS, QString::fromUtf8(c.type));
        editor->MemoMasque->setPlainText(QString::fromUtf8(c.mask));
        EXPECT_EQ(editor->LabelApercu->text(), c.apercu);
        // The editor is never shown in this test, so isVisible would be false in each case;
        // isHidden tells whether the label itself was hidden.
        EXPECT_EQ(!editor->LabelApercu->isHidden(), !c.apercu.isEmpty());
    }
}

// Positions 1 to 3 select "bc" in "abcd". The field goes in at the end of the selection, position
// 3, without replacing the selected text, and the cursor lands just behind it, ready for further
// typing.
TEST_F(GroupeSMSTest, FieldInsertedAfterTheSelection)
{
    QPlainTextEdit memo(QStringLiteral("abcd"));
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);

    TFormListeFieldSMSMask chooser(year, 13, &memo);
    ASSERT_GT(chooser.ListBoxChamps->count(), 0);
    EXPECT_EQ(chooser.ListBoxChamps->currentRow(), 0);
    // The placeholder to insert is kept in the item's user data, apart from the text the list
    // displays.
    const QString field = chooser.ListBoxChamps->item(0)->data(Qt::UserRole).toString();
    EXPECT_TRUE(field.startsWith(QStringLiteral("${")));
    chooser.BitBtnValider->click();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("abc") + field + QStringLiteral("d"));
    EXPECT_EQ(memo.textCursor().position(), 3 + field.size());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);

    // Clearing the selection leaves the list's current row in place, so the refusal shows that the
    // chooser looks at the selection and not at the current row.
    chooser.ListBoxChamps->clearSelection();
    chooser.BitBtnValider->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Pas de sélection"));
}

TEST_F(GroupeSMSTest, EscapeAsksBeforeThrowingAwayWhatWasTyped)
{
    const QString question = QStringLiteral("Les modifications de cette campagne ne sont pas enregistrées.\r\n"
                                            "Voulez-vous fermer sans les enregistrer?");
    // The key is sent to the field that would have the focus. A field that does not use Escape
    // lets it travel up to the dialog, so this exercises the same route as a real key press.
    const auto escape = [](QWidget* focus) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &key);
    };
    // Nothing typed: Escape closes at once.
    auto editor = creationEditor();
    editor->show();
    escape(editor->MemoMasque);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(dialogs->shown.isEmpty());

    // A typed mask: No (the default) keeps the editor and the text, Yes closes.
    editor = creationEditor();
    editor->show();
    choose(editor->ComboBoxTypeSMS, QStringLiteral("Moyennes séquentielles"));
    editor->MemoMasque->setPlainText(QStringLiteral("Cher parent, ${NOM_ELEVE}"));
    // Answers are queued before the action that raises the question, since the dialog is answered
    // at once, inside the call.
    dialogs->answers.push_back(DialogButton::No);
    escape(editor->MemoMasque);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->MemoMasque->toPlainText(), QStringLiteral("Cher parent, ${NOM_ELEVE}"));
    ASSERT_EQ(dialogs->texts(), QStringList{question});
    EXPECT_EQ(dialogs->shown.first().defaultButton, DialogButton::No);
    dialogs->answers.push_back(DialogButton::Yes);
    // The close button asks the same question as Escape, and the Yes queued above lets it close.
    editor->BitBtnFermer->click();
    EXPECT_FALSE(editor->isVisible());

    // Edition: the campaign as opened closes without a question, a changed title asks.
    TFormEditGroupeSMS edition(session, QStringLiteral("Parlo Test"));
    // The values given here are the reference for later changes: nothing differs from them yet, so
    // the first Escape asks nothing.
    edition.InitEdition(2, QStringLiteral("Notes séquence 1"), QStringLiteral("Masque"), 1);
    edition.show();
    dialogs->clear();
    escape(edition.EditIntitule);
    EXPECT_FALSE(edition.isVisible());
    EXPECT_TRUE(dialogs->shown.isEmpty());
    // The same editor is shown again without a new InitEdition, so the changed title is still
    // measured against the values it was opened with.
    edition.show();
    edition.EditIntitule->setText(QStringLiteral("Notes séquence 1 bis"));
    dialogs->answers.push_back(DialogButton::No);
    escape(edition.EditIntitule);
    EXPECT_TRUE(edition.isVisible());
    EXPECT_EQ(dialogs->texts(), QStringList{question});
}

TEST_F(GroupeSMSTest, EditionRefusesAnotherCampaignsTitle)
{
    TFormEditGroupeSMS editor(session, QStringLiteral("Parlo Test"));
    editor.InitEdition(2, QStringLiteral("Notes séquence 1"), QStringLiteral("Masque"), 1);
    // Type and period number are fixed once a campaign exists; an edition changes the title, the
    // mask and the language only.
    EXPECT_FALSE(editor.ComboBoxTypeSMS->isEnabled());
    EXPECT_FALSE(editor.ComboBoxNumero->isEnabled());
    EXPECT_EQ(editor.MemoMasque->toPlainText(), QStringLiteral("Masque"));
    editor.EditIntitule->setText(QStringLiteral("reunion des parents")); // not loosely equal: é vs e
    // Without spaces and in lower case this is "promo50%", the same as the third campaign's "Promo
    // 50%", so the editor refuses it although the two are spelt differently.
    editor.EditIntitule->setText(QStringLiteral("PROMO 50 %"));
    editor.BitBtnValider->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Il existe une campagne portant cet intitulé."));

    editor.EditIntitule->setText(QStringLiteral("NOTES séquence 1 bis "));
    editor.MemoMasque->setPlainText(QStringLiteral("Nouveau masque"));
    editor.BitBtnValider->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The loose rule serves the comparison only: the title is stored with its capitals and its
    // trailing space. The period number in info survives the edition.
    EXPECT_EQ(column(QStringLiteral("SELECT CONCAT(intitule, '/', sms_mask, '/', info) FROM sms_group WHERE id = 2")),
              QStringList{"NOTES séquence 1 bis /Nouveau masque/1"});
    EXPECT_EQ(journal(), QStringList{"Modification de ma campagne intitulée  NOTES séquence 1 bis du type Moyennes "
                                     "séquentielles | Ajout | Gestion des SMS"});
}

TEST_F(GroupeSMSTest, ListSearchesAndDeletesOnlyCampaignsWithoutSms)
{
    TFormGroupeSMS form(session, QStringLiteral("Parlo Test"));
    // The sort column and direction are set before Initialiser, which loads the list with them.
    form.Trich = QStringLiteral("intitule_groupe");
    form.Trisens = QStringLiteral("ASC");
    form.Initialiser();
    EXPECT_EQ(listed(form), (QStringList{"Notes séquence 1", "Promo 50%", "Réunion des parents"}));
    // Setting the text filters at once, without a button. The percent sign and the underscore are
    // searched as plain characters: as SQL wildcards, "_" would match all three titles instead of
    // none.
    form.EditRecherche->setText(QStringLiteral("50%"));
    EXPECT_EQ(listed(form), QStringList{"Promo 50%"});
    form.EditRecherche->setText(QStringLiteral("_"));
    EXPECT_EQ(listed(form), QStringList{});
    // Switching to the filter by type drops the search text from the filter, and with no type
    // chosen yet all three campaigns are back.
    form.RadioTypeSMS->setChecked(true);
    EXPECT_EQ(listed(form).size(), 3);
    test::AdminTest::choose(form.ComboBoxTypeSMS, QStringLiteral("Convocation des parents"));
    EXPECT_EQ(listed(form), QStringList{"Réunion des parents"});

    // The one campaign listed is the fixture's first, which has a stored SMS, so the refusal comes
    // and the row stays.
    form.BitBtnSupprimer->click();
    EXPECT_EQ(dialogs->last(),
              QStringLiteral("Impossible d'effectuer cette opération\r\nDes SMS de ce groupe ont déjà été transmis."));

    test::AdminTest::choose(form.ComboBoxTypeSMS, QStringLiteral("Information générale"));
    dialogs->answers.push_back(DialogButton::No);
    form.BitBtnSupprimer->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Confirmez-vous cette suppression?"));
    EXPECT_EQ(dialogs->shown.last().defaultButton, DialogButton::No);
    EXPECT_EQ(listed(form), QStringList{"Promo 50%"});
    // No answer is queued for this second click, yet the campaign goes: the recording dialogs do
    // not fall back on the No that is the question's default button. The journal then holds one
    // row, so the refused and the declined deletions left none.
    form.BitBtnSupprimer->click();
    EXPECT_EQ(listed(form), QStringList{});
    EXPECT_EQ(journal(), QStringList{"Suppression du groupe de SMS Promo 50% | Suppression | Gestion des SMS"});

    dialogs->clear();
    // The deletion above emptied the list, so there is no row to edit and the button reports it
    // instead of opening an editor.
    form.BitBtnModifier->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Impossible d'effectuer cette opération\r\nsur un ensemble de données vide."));
}

TEST_F(GroupeSMSTest, TypeMaskEditorSavesMaskAndSubscription)
{
    TFormUpdateTypeSMSMask form(session, QStringLiteral("Parlo Test"));
    form.Initialiser();
    test::AdminTest::choose(form.ComboBoxTypeSMS, QStringLiteral("Moyennes annuelles"));
    EXPECT_TRUE(form.MemoMasque->toPlainText().startsWith(QStringLiteral("Cher parent")));

    // A mask of blanks counts as empty and raises the question. Answering No abandons the whole
    // save, so the ticked subscription box is not stored either and the column still reads 0.
    form.MemoMasque->setPlainText(QStringLiteral("  "));
    form.CheckBoxSouscription->setChecked(true);
    dialogs->answers.push_back(DialogButton::No);
    form.BitBtnEnregistrer->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Le masque pour ce type de message est vide.\r\n"
                                              "Voulez-vous quand même enregistrer les modifications?"));
    EXPECT_EQ(column(QStringLiteral("SELECT require_subscription FROM type_sms WHERE id = 3")), QStringList{"0"});

    form.MemoMasque->setPlainText(QStringLiteral("Moyenne ${MOYENNE_ELEVE}"));
    form.BitBtnEnregistrer->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Le type de SMS a été modifié avec succès."));
    EXPECT_EQ(column(QStringLiteral("SELECT CONCAT(sms_mask, '/', require_subscription) FROM type_sms WHERE id = 3")),
              QStringList{"Moyenne ${MOYENNE_ELEVE}/1"});
    // After saving, the editor stays on the same type with the new values in its fields. The
    // single journal row below belongs to this save; the abandoned one wrote nothing.
    EXPECT_EQ(form.ComboBoxTypeSMS->currentText(), QStringLiteral("Moyennes annuelles"));
    EXPECT_EQ(form.MemoMasque->toPlainText(), QStringLiteral("Moyenne ${MOYENNE_ELEVE}"));
    EXPECT_TRUE(form.CheckBoxSouscription->isChecked());
    EXPECT_EQ(journal(), QStringList{"Modification du masque des messages pour les SMS de type Moyennes annuelles | "
                                     "Modification | Gestion des SMS"});
}

// A campaign's language, picked in the editor (French by default), is stored with it and
// writes the ranks of its messages; the mask stays as the school wrote it.
TEST_F(GroupeSMSTest, TheCampaignsLanguageIsKeptAndWritesItsRanks)
{
    auto editor = creationEditor();
    QComboBox* langue = editor->findChild<QComboBox*>(QStringLiteral("ComboBoxLangueCampagne"));
    ASSERT_NE(langue, nullptr);
    EXPECT_EQ(langue->currentText(), QStringLiteral("Français"));
    choose(editor->ComboBoxTypeSMS, QStringLiteral("Information générale"));
    editor->EditIntitule->setText(QStringLiteral("Results"));
    editor->MemoMasque->setPlainText(QStringLiteral("Rang : ${RANG}"));
    choose(langue, QStringLiteral("English"));
    editor->BitBtnValider->click();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << dialogs->last().toStdString();
    // The fixture inserts its campaigns without a language, and they read "fr"; only the campaign
    // created with English chosen reads "en".
    EXPECT_EQ(column(QStringLiteral("SELECT CONCAT(intitule, '/', langue) FROM sms_group ORDER BY id")),
              (QStringList{"Réunion des parents/fr", "Notes séquence 1/fr", "Promo 50%/fr", "Results/en"}));
    // The number is read back and not assumed, because deleting rows does not restart a table's
    // automatic numbering and earlier tests may have created campaigns.
    const int id = column(QStringLiteral("SELECT id FROM sms_group WHERE intitule = 'Results'")).value(0).toInt();
    const int type = column(QStringLiteral("SELECT id_type_sms FROM sms_group WHERE id = %1").arg(id)).value(0).toInt();

    // The campaigns as the generation reads them write the rank in their language.
    TMoyenneEleve eleve;
    eleve.Moyenne = 12.5;
    eleve.Rang = 21;
    // This value brings out the tie mark, "(tie)" in English and "ex" in French. The language also
    // decides the ordinal and the decimal sign: 21st and 12.50 against 21ème and 12,50.
    eleve.SameMoy = 2;
    struct Case {
        int campaign;
        const char* rank;
    };
    for (const Case& c : {Case{id, "Rang : 21st (tie), 12.50"}, Case{2, "Rang : 21ème ex, 12,50"}}) {
        const auto campaign = TSmsGroup::FindById(year, c.campaign);
        ASSERT_NE(campaign, nullptr);
        EXPECT_EQ(FillMaskMoyenne(QStringLiteral("Rang : ${RANG}, ${MOYENNE_ELEVE}"), QStringLiteral("6A"), eleve,
                                  TStatClasse(), 0,
                                  QString(), campaign->GetLangue()),
                  QString::fromUtf8(c.rank));
    }

    // Edition opens on the stored language; a change of title keeps it, a change of
    // language is a change of the campaign.
    {
        TFormEditGroupeSMS edition(session, QStringLiteral("Parlo Test"));
        edition.InitEdition(id, QStringLiteral("Results"), QStringLiteral("Rang : ${RANG}"), type);
        EXPECT_EQ(edition.ComboBoxLangueCampagne->currentText(), QStringLiteral("English"));
        // Loading the stored English must not count as a change, or closing an untouched campaign
        // would ask about unsaved work.
        EXPECT_FALSE(edition.Modifie());
        edition.EditIntitule->setText(QStringLiteral("Results of term 1"));
        edition.BitBtnValider->click();
        ASSERT_EQ(edition.result(), QDialog::Accepted) << dialogs->last().toStdString();
    }
    {
        TFormEditGroupeSMS edition(session, QStringLiteral("Parlo Test"));
        // The title, the empty mask and the type match the stored row, so the language picked
        // below is the only difference that Modifie can report.
        edition.InitEdition(2, QStringLiteral("Notes séquence 1"), QString(), 1);
        EXPECT_EQ(edition.ComboBoxLangueCampagne->currentText(), QStringLiteral("Français"));
        choose(edition.ComboBoxLangueCampagne, QStringLiteral("English"));
        EXPECT_TRUE(edition.Modifie());
        edition.BitBtnValider->click();
        ASSERT_EQ(edition.result(), QDialog::Accepted) << dialogs->last().toStdString();
    }
    // Another change without a language (another screen) keeps the campaign's.
    UpdateCampaign(year, QStringLiteral("admin"), 1, QStringLiteral("Réunion des parents"), QStringLiteral("Bonjour"),
                   QStringLiteral("Information générale"));
    // The first campaign went through UpdateCampaign without a language and keeps "fr". The second
    // now has "en" from its own edition, and the renamed one still has the "en" it was created
    // with.
    EXPECT_EQ(column(QStringLiteral("SELECT CONCAT(intitule, '/', langue) FROM sms_group ORDER BY id")),
              (QStringList{"Réunion des parents/fr", "Notes séquence 1/en", "Promo 50%/fr", "Results of term 1/en"}));
}
