// Hostile texts through the administration screens: contacts (every field and both
// searches), groups (name, description, search), campaigns (title, mask, list search) and
// the message types' masks. Each text is stored and listed literally, cut by its edit, or
// refused with the screen's own message; never a database error.

#include "admin/UniteContact.h"
#include "admin/UniteContactGroup.h"
#include "admin/UniteEditGroupeSMS.h"
#include "admin/UniteGroupeSMS.h"
#include "admin/UnitUpdateTypeSMSMask.h"
#include "adminfixture.h"
#include "sms/forms/GenerationWidgets.h"
#include "support/hostileinputs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace parlo;

namespace {

// Takes the model rather than a form, so the contact, group and campaign lists can share it.
QStringList listed(const TSmsListModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.index(row, 0).data().toString());
    return names;
}

// A plain-text edit keeps all it is given: the column is the only limit.
constexpr int kNoLimit = 1 << 30;

} // namespace

class HostileInputAdminTest : public test::AdminTest {
protected:
    static void SetUpTestSuite() { SetUpAdminSuite(QStringLiteral("hostile")); }

    void SetUp() override
    {
        AdminTest::SetUp();
        // The contactgroup rows link contacts to groups and go before both. One row is seeded in
        // each table: those in cgroup and sms_group give MAX(id) a value to start from, and the
        // contact belongs to no group, which the search by group relies on.
        sql(QStringLiteral("DELETE FROM sms; DELETE FROM contactgroup; DELETE FROM contact; DELETE FROM cgroup;"
                           "DELETE FROM sms_group; DELETE FROM journal;"
                           "INSERT INTO contact (id, name, phone_number) VALUES (1, 'Censeur', '699100002');"
                           "INSERT INTO cgroup (id, name, description) VALUES (1, 'Administration', 'Bureau');"
                           "INSERT INTO sms_group (id, intitule, id_type_sms, info, sms_mask) VALUES"
                           " (1, 'Promo 50%', 15, NULL, '');"));
    }

    // The texts of the dialogs shown since the last clear, questions left out.
    QStringList said()
    {
        QStringList texts;
        // Questions are left out because a confirmation is not a refusal; what remains is compared
        // with the messages a screen is allowed to show.
        for (const auto& entry : dialogs->shown)
            if (entry.kind != platform::DialogKind::Question)
                texts.append(entry.text);
        return texts;
    }

    // One value of a row, nullopt when there is no such row.
    std::optional<QString> stored(const QString& select)
    {
        // Keeps "no row" apart from "a row holding an empty text": the first means the screen
        // refused the input, the second that it stored an empty value.
        const QStringList values = column(select);
        if (values.isEmpty())
            return std::nullopt;
        return values.first();
    }
};

TEST_F(HostileInputAdminTest, ContactFieldsAndSearches)
{
    TFormContact form(session, QStringLiteral("Parlo Test"));
    form.LoadList();
    // The messages that count as a proper refusal on this screen. Any change to their wording in
    // the form has to be repeated here.
    const QStringList refusals{QStringLiteral("Il existe un contact portant ce Nom."),
                               QStringLiteral("Numéro de téléphone incorrect.\r\nLe numéro attendu compte 9 chiffres, "
                                              "par exemple 6XXXXXXXX, éventuellement précédés de +237 ou 00237."),
                               QStringLiteral("Veuillez saisir le nom de votre contact."),
                               QStringLiteral("Veuillez saisir le numéro de téléphone du contact")};
    int n = 0;
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        ++n;
        // Every field of a new contact holds the text, its phone a valid number.
        const QString phone = QStringLiteral("6992%1").arg(n, 5, 10, QLatin1Char('0'));
        dialogs->clear();
        form.BitBtnNouveau->click();
        form.EditNom->setText(input.value);
        form.EditTelephone->setText(phone);
        form.EditEmail->setText(input.value);
        form.EditWhatsApp->setText(input.value);
        form.MemoAdresse->setPlainText(input.value);
        const QString address = form.MemoAdresse->toPlainText(); // CR LF kept as one line break
        // Ends the round early when an edit holds more than its column can take. The panel is
        // closed first so that the next round starts from the same state.
        if (test::EditKeepsMoreThanColumn(form.EditNom->text(), 255, "contact name")
            || test::EditKeepsMoreThanColumn(form.EditEmail->text(), 255, "contact e-mail")
            || test::EditKeepsMoreThanColumn(form.EditWhatsApp->text(), 50, "contact WhatsApp number")
            || test::EditKeepsMoreThanColumn(address, 500, "contact address")) {
            form.BitBtnFermerPanel->click();
            continue;
        }
        form.BitBtnValider->click();
        const QString row = QStringLiteral(" FROM contact WHERE phone_number = '%1'").arg(phone);
        EXPECT_TRUE(test::StoredLiterallyOrRefused(input.value, stored(QStringLiteral("SELECT name") + row),
                                                   form.EditNom->maxLength(), said(), refusals));
        // The other fields are checked only if the row exists. A refusal was already judged with
        // the name, so the message lists are passed empty here.
        if (stored(QStringLiteral("SELECT name") + row)) {
            EXPECT_TRUE(test::StoredLiterallyOrRefused(input.value, stored(QStringLiteral("SELECT email_address") + row),
                                                       form.EditEmail->maxLength(), {}, {}));
            EXPECT_TRUE(test::StoredLiterallyOrRefused(input.value, stored(QStringLiteral("SELECT whatsapp_number") + row),
                                                       form.EditWhatsApp->maxLength(), {}, {}));
            // Compared with the text as the memo gave it back, since its line breaks may differ
            // from those of the input.
            EXPECT_TRUE(test::StoredLiterallyOrRefused(address, stored(QStringLiteral("SELECT address") + row), 500, {}, {}));
        }
        // The text as a phone number.
        dialogs->clear();
        // The name is now plain and numbered, because it is what the row is looked up by; the
        // phone field is the one under test. BitBtnNouveau is not pressed again between the two
        // attempts.
        form.EditNom->setText(QStringLiteral("Téléphone %1").arg(n));
        form.EditTelephone->setText(input.value);
        form.BitBtnValider->click();
        EXPECT_TRUE(test::StoredLiterallyOrRefused(
            input.value, stored(QStringLiteral("SELECT phone_number FROM contact WHERE name = 'Téléphone %1'").arg(n)),
            form.EditTelephone->maxLength(), said(), refusals));
        form.BitBtnFermerPanel->click();
        // isVisibleTo asks whether the panel would show if the form did. The form itself is not
        // shown in this test, so isVisible() would be false whatever the panel's state.
        EXPECT_EQ(form.PanelEdition->isVisibleTo(&form), false);
    }
    // Shown literally: every stored name is listed as stored.
    const QStringList names = column(QStringLiteral("SELECT name FROM contact"));
    // Looks for each name separately, so the order of the list does not matter.
    for (const QString& name : names)
        EXPECT_TRUE(listed(*form.Model()).contains(name)) << test::Printable(name);

    // Both searches take every text literally.
    dialogs->clear();
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT name, phone_number FROM contact ORDER BY name"));
        q.exec();
        QStringList expected;
        // The expected rows are worked out from the text read back from the edit, which may have
        // cut the input; that is the text the form searches for.
        form.EditRecherche->setText(input.value);
        while (q.next())
            if (q.value(0).toString().contains(form.EditRecherche->text(), Qt::CaseInsensitive)
                || q.value(1).toString().contains(form.EditRecherche->text()))
                expected.append(q.value(0).toString());
        QStringList got = listed(*form.Model());
        // Both sides are sorted the same way, because the database collation may order accents and
        // symbols differently from QStringList.
        got.sort();
        expected.sort();
        EXPECT_EQ(got, expected) << "searching " << test::Printable(form.EditRecherche->text());
        // Emptied before the search by group, so that the two criteria are not combined. No
        // contact is in a group, so that search must come back empty.
        form.EditRecherche->clear();
        form.EditGroupe->setText(input.value);
        EXPECT_EQ(listed(*form.Model()), QStringList{});
        form.EditGroupe->clear();
    }
    EXPECT_EQ(said(), QStringList{});
}

TEST_F(HostileInputAdminTest, GroupNamesDescriptionsAndSearch)
{
    TFormContactGroup form(session, QStringLiteral("Parlo Test"));
    form.LoadList();
    const QStringList refusals{QStringLiteral("Il existe un groupe portant ce nom."),
                               QStringLiteral("Veuillez saisir le nom du groupe.")};
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        dialogs->clear();
        // Remembers the highest id so that the new row can be found as the one above it. Looking
        // it up by name would not work for a name that was cut or refused.
        const QString before = column(QStringLiteral("SELECT MAX(id) FROM cgroup")).value(0);
        form.BitBtnNouveau->click();
        form.EditNom->setText(input.value);
        form.MemoDescription->setPlainText(input.value);
        const QString description = form.MemoDescription->toPlainText();
        if (test::EditKeepsMoreThanColumn(form.EditNom->text(), 255, "group name")
            || test::EditKeepsMoreThanColumn(description, 500, "group description")) {
            form.BitBtnFermerPanel->click();
            continue;
        }
        form.BitBtnValider->click();
        // With only the seeded group, the first round looks for id > 1. After a refusal no such
        // row exists and stored() gives nullopt.
        const QString row = QStringLiteral(" FROM cgroup WHERE id > %1").arg(before.toInt());
        EXPECT_TRUE(test::StoredLiterallyOrRefused(input.value, stored(QStringLiteral("SELECT name") + row),
                                                   form.EditNom->maxLength(), said(), refusals));
        if (stored(QStringLiteral("SELECT name") + row)) {
            EXPECT_TRUE(test::StoredLiterallyOrRefused(description, stored(QStringLiteral("SELECT description") + row), 500,
                                                       {}, {}));
        }
        form.BitBtnFermerPanel->click();
    }
    const QStringList names = column(QStringLiteral("SELECT name FROM cgroup"));
    // Makes sure at least one input was stored beside the seeded group; otherwise the searches
    // below would prove very little.
    EXPECT_GT(names.size(), 1);
    dialogs->clear();
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        QStringList got;
        form.EditRecherche->setText(input.value);
        got = listed(*form.Model());
        got.sort();
        // The names are read once before the loop, as searching changes nothing in the table, and
        // the expected matches are picked from that list.
        QStringList expected = test::Containing(names, form.EditRecherche->text());
        expected.sort();
        EXPECT_EQ(got, expected) << "searching " << test::Printable(form.EditRecherche->text());
    }
    EXPECT_EQ(said(), QStringList{});
}

TEST_F(HostileInputAdminTest, CampaignTitlesMasksAndSearch)
{
    const QStringList refusals{QStringLiteral("Il existe un groupe portant cet intitulé."),
                               QStringLiteral("Veuillez saisir l'intitulé du groupe de SMS.")};
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        dialogs->clear();
        const int before = column(QStringLiteral("SELECT MAX(id) FROM sms_group")).value(0).toInt();
        TFormEditGroupeSMS editor(session, QStringLiteral("Parlo Test"));
        editor.InitCreation();
        // The type comes first: the mask is disabled until one is chosen, and a change of type
        // empties it.
        choose(editor.ComboBoxTypeSMS, QStringLiteral("Information générale"));
        editor.EditIntitule->setText(input.value);
        editor.MemoMasque->setPlainText(input.value);
        const QString mask = editor.MemoMasque->toPlainText();
        if (test::EditKeepsMoreThanColumn(editor.EditIntitule->text(), 255, "campaign title"))
            continue;
        editor.BitBtnValider->click();
        const QString row = QStringLiteral(" FROM sms_group WHERE id > %1").arg(before);
        EXPECT_TRUE(test::StoredLiterallyOrRefused(input.value, stored(QStringLiteral("SELECT intitule") + row),
                                                   editor.EditIntitule->maxLength(), said(), refusals));
        if (stored(QStringLiteral("SELECT intitule") + row)) {
            // The mask is checked against the memo's own text and without a length limit, unlike
            // the title, which its edit may cut.
            EXPECT_TRUE(test::StoredLiterallyOrRefused(mask, stored(QStringLiteral("SELECT sms_mask") + row), kNoLimit, {}, {}));
        }
    }

    TFormGroupeSMS list(session, QStringLiteral("Parlo Test"));
    list.Initialiser();
    const QStringList titles = column(QStringLiteral("SELECT intitule FROM sms_group"));
    QStringList shown = listed(*list.Model());
    shown.sort();
    QStringList all = titles;
    all.sort();
    // With no search text the list must show every stored title unchanged, before the searches are
    // tried one by one.
    EXPECT_EQ(shown, all);
    dialogs->clear();
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        list.EditRecherche->setText(input.value);
        QStringList got = listed(*list.Model());
        got.sort();
        QStringList expected = test::Containing(titles, list.EditRecherche->text());
        expected.sort();
        EXPECT_EQ(got, expected) << "searching " << test::Printable(list.EditRecherche->text());
    }
    EXPECT_EQ(said(), QStringList{});
}

TEST_F(HostileInputAdminTest, MessageTypeMasks)
{
    TFormUpdateTypeSMSMask form(session, QStringLiteral("Parlo Test"));
    form.Initialiser();
    choose(form.ComboBoxTypeSMS, QStringLiteral("Information générale"));
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        dialogs->clear();
        form.MemoMasque->setPlainText(input.value);
        const QString mask = form.MemoMasque->toPlainText();
        form.BitBtnEnregistrer->click();
        // A success message may appear here, so dialogs as such are not a failure; one of the
        // Error kind is.
        for (const auto& entry : dialogs->shown)
            EXPECT_NE(entry.kind, platform::DialogKind::Error) << test::Printable(entry.text);
        // Each save overwrites the same type_sms row, so a save that did not happen would leave
        // the previous input's mask there and show up as a difference. The list of refusals is
        // empty because this screen is expected to refuse no text.
        EXPECT_TRUE(test::StoredLiterallyOrRefused(mask, stored(QStringLiteral("SELECT sms_mask FROM type_sms WHERE id = 15")),
                                                   kNoLimit, said(), {}));
    }
}
