// The WhatsApp screens as real widgets: composition, status list with its details and
// deletions, template list; against the private server and the gateway simulator.

#include "whatsapp_fixture.h"

#include "support/progressprobe.h"

#include "app/AccueilU.h"
#include "ui/formutils.h"
#include "app/menuwiring.h"
#include "data/sharedroutines.h"
#include "school/UniteCClasse.h"
#include "sms/NumerosACorriger.h"
#include "sms/forms/GenerationWidgets.h"
#include "whatsapp/WhatsAppGateway.h"
#include "whatsapp/WhatsAppMessage.h"
#include "whatsapp/WhatsAppOccasion.h"
#include "whatsapp/forms/UnitEnvoieMessageWhatsApp.h"
#include "whatsapp/forms/UnitWhatsAppStatusList.h"
#include "whatsapp/WhatsAppRenvoi.h"
#include "whatsapp/forms/UnitWhatsAppTemplateList.h"
#include "platform/translation.h"
#include "ui/CsvExport.h"
#include <QFile>
#include <QTemporaryDir>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QDateTimeEdit>
#include <QTableView>

using namespace parlo;
using gatewaysim::Fault;

namespace {

// Class 6A: E1 and E2 share a parent's phone, E3's first name holds double quotes, E4 has
// no phone. Class 6B: E5. Class 6C: 1,200 students with their own phones.
const char* const kSchool = R"sql(
DELETE FROM configuration; DELETE FROM eleve; DELETE FROM personne; DELETE FROM classe; DELETE FROM niveau;
DELETE FROM section; DELETE FROM langue;
INSERT INTO configuration (nom_fr) VALUES ('Lycée "Les Pins"');
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6A', '6e A', '6E', 1), ('6B', '6e B', '6E', 1),
  ('6C', '6e C', '6E', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E1', 'ABENA', 'Marie', '677000001'),
  ('E2', 'BELLO', 'Jean', '677000001'), ('E3', 'CHOUA', 'Anne "Nana"', ' +237 677 000 003 '), ('E4', 'DJOKO', 'Paul', ' '),
  ('E5', 'EKANI', 'Luc', '677000005');
INSERT INTO eleve (mat, idclasse, exclu) VALUES ('E1', '6A', '0'), ('E2', '6A', '0'), ('E3', '6A', '0'),
  ('E4', '6A', '0'), ('E5', '6B', '0');
INSERT INTO personne (mat, nom, pnom, tel)
  SELECT CONCAT('C', seq), 'ZOA', CONCAT('Eleve ', seq), CONCAT('69', LPAD(seq, 7, '0')) FROM seq_1_to_1200;
INSERT INTO eleve (mat, idclasse, exclu) SELECT CONCAT('C', seq), '6C', '0' FROM seq_1_to_1200;
)sql";

// The school of kSchool is loaded once for the suite, while the template rows go in before each
// test. The helpers drive the screens through their own widgets, so the handlers behind the
// combos, boxes and buttons run as they would for a user. What was sent is then read back from the
// simulator's request log, and what was stored from whatsapp_message.
class WhatsAppScreensTest : public test::WhatsAppFixture {
protected:
    // GoogleTest calls the static function found in the derived class, which hides the inherited
    // one. The base version therefore has to be called by hand, and ahead of the script, which
    // needs the year's database.
    static void SetUpTestSuite()
    {
        WhatsAppFixture::SetUpTestSuite();
        // The script empties its tables before it inserts rows with fixed keys. The numbers of
        // class 6C come from LPAD(seq, 7, '0') behind "69": C1 gets 690000001 and C1200 gets
        // 690001200, so no two of them share a phone.
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kSchool));
    }
    void SetUp() override
    {
        WhatsAppFixture::SetUp();
        // Four approved templates and one inactive one. Other tests count on exactly these rows:
        // the template list expects five, so the table has to be empty when this insert runs.
        // tovia_student_fees_not_access_to_school is approved without being offered by the
        // composition screen, which tells an active template from an offered one.
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("INSERT INTO whatsapp_template (template_name, param_count, expected_param_count, "
                                    "status, inactive_reason) VALUES ('tovia_student_absent', 3, 3, 'APPROVED', NULL), "
                                    "('tovia_student_absent_en', 3, 3, 'APPROVED', NULL), "
                                    "('tovia_parent_meeting', 6, 6, 'APPROVED', NULL), "
                                    "('tovia_student_fees_not_access_to_school', 2, 2, 'APPROVED', NULL), "
                                    "('school_fees_deadline', 6, 6, 'PENDING', 'NOT_APPROVED')"));
    }

    // A composition screen on a class, with a template chosen by its name.
    std::unique_ptr<TFormEnvoieMessageWhatsApp> compose(const QString& templateName, const QString& classe)
    {
        // FormCreate is a separate step after construction and is what reads the templates. A row
        // that a test adds or changes must therefore be in the table before this helper is called,
        // or findData will not find it.
        auto form = std::make_unique<TFormEnvoieMessageWhatsApp>(year);
        form->FormCreate();
        // findData gives -1 for an unknown name. The check is an EXPECT because an ASSERT, which
        // returns without a value, does not compile in a function that returns a pointer. With -1
        // the helper goes on with no template selected, and the failure message names the missing
        // template.
        const int t = form->ComboBoxTemplate->findData(templateName);
        EXPECT_GE(t, 0) << templateName.toStdString();
        form->ComboBoxTemplate->setCurrentIndex(t);
        selectClass(form->ComboBoxClasse, classe);
        return form;
    }
    static void selectClass(QComboBox* combo, const QString& code)
    {
        // The search starts at 1 because entry 0 is the choice without a class: the status list
        // test goes back to it to see all its rows again. The class is compared by its code ("6A")
        // and not by its label ("6e A").
        for (int i = 1; i < combo->count(); ++i) {
            if (ComboObject<TCClasse>(combo, i)->GetCode() == code) {
                combo->setCurrentIndex(i);
                return;
            }
        }
        // FAIL returns from this helper and not from the test, so the caller carries on with the
        // former class still selected.
        FAIL() << "no class " << code.toStdString();
    }
    static void tickAll(TFormEnvoieMessageWhatsApp& form)
    {
        // A real click is used so that the screen's handler ticks the students. A click toggles,
        // so the box must not be fully checked beforehand; otherwise it would untick everybody,
        // which the assertion below catches.
        form.CheckBoxElevesSelectionner->click();
        ASSERT_EQ(form.CheckBoxElevesSelectionner->checkState(), Qt::Checked);
    }
    // Gathers the messages of all posts to a "/send" path, in the order the simulator logged them,
    // whatever bulk they came in. The log covers the whole test, so a test that sends several
    // times gets the earlier messages too, and refused posts count as well.
    QList<QJsonObject> sentMessages()
    {
        QList<QJsonObject> result;
        for (const auto& r : sim.requestLog()) {
            if (!r.path.endsWith(QLatin1String("/send")))
                continue;
            // The body goes through a strict JSON parser, which makes each use of this helper a
            // check that quotes, backslashes and line breaks were escaped. On a parse error the
            // document is null, so the loop below adds nothing and the size checks fail too.
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << r.body.toStdString();
            for (const QJsonValue& m : doc.object().value(QStringLiteral("messages")).toArray())
                result.append(m.toObject());
        }
        return result;
    }
};

// Of the six template rows present here, four are offered: the pending school_fees_deadline and
// the approved tovia_student_fees_not_access_to_school stay out. The test then checks the opening
// state of the screen, the student list and the three refusals of the send button.
TEST_F(WhatsAppScreensTest, OffersTheActiveTemplatesOfTheSixOccasions)
{
    // A template whose name differs from the catalogue's only in letter case is offered.
    test::runSql(YearDatabaseName(year), QStringLiteral("INSERT INTO whatsapp_template (template_name, param_count, "
                                                        "expected_param_count, status) VALUES "
                                                        "('tovia_student_come_late_EN', 4, 4, 'APPROVED')"));
    TFormEnvoieMessageWhatsApp form(year);
    form.FormCreate();
    QStringList items;
    for (int i = 0; i < form.ComboBoxTemplate->count(); ++i)
        items.append(form.ComboBoxTemplate->itemText(i));
    // The order is the screen's own and not that of the rows: the parents' meeting comes first
    // although its row was inserted third.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Reunion des parents"), QStringLiteral("Absence d'un eleve"),
                                  QStringLiteral("Absence d'un eleve (message en anglais)"),
                                  QStringLiteral("Retard d'un eleve (message en anglais)")}));
    EXPECT_EQ(form.NomEtablissement, QStringLiteral("Lycée \"Les Pins\""));
    // Duplicates are allowed when the screen opens, so a test about shared phones has to clear
    // this box itself.
    EXPECT_TRUE(form.CheckBoxAutoriserDoublons->isChecked());
    // isHidden is asked rather than isVisible because the form is not shown here: isVisible would
    // be false for all its children, while isHidden tells what the screen itself has hidden. The
    // first entry, the meeting, needs an hour and has no period.
    EXPECT_FALSE(form.EditHeure->isHidden());
    EXPECT_TRUE(form.RadioGroupPeriode->isHidden());
    // Without a class the whole school is listed: 4 students in 6A, 1 in 6B and 1,200 in 6C, which
    // makes 1,205.
    EXPECT_EQ(form.CheckListBoxEleves->count(), 1205);

    selectClass(form.ComboBoxClasse, QStringLiteral("6A"));
    EXPECT_EQ(form.CheckListBoxEleves->count(), 4);
    // The 13 characters compared are the student's number filled up with spaces to 8 places, then
    // "- ABE", the start of ABENA.
    EXPECT_EQ(form.CheckListBoxEleves->item(0)->text().left(13), QStringLiteral("E1      - ABE"));
    form.CheckListBoxEleves->item(1)->setCheckState(Qt::Checked);
    // One student out of four is ticked, so the "all" box shows the state in between, neither
    // checked nor unchecked.
    EXPECT_EQ(form.CheckBoxElevesSelectionner->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(form.LabelSelection->text(), QStringLiteral("Selection : 1"));

    // Validation, in order.
    form.ButtonEnvoyer->click();
    // The checks are met from the last to the first. Here a template and a student are chosen, so
    // the missing hour and room are what stops the sending.
    EXPECT_EQ(dialogs->last(), QStringLiteral("Vous devez indiquer l'heure et la salle de la reunion."));
    // Hour and room are still empty, yet the refusal is now about the students: that check comes
    // before the one on the meeting's details. With no template either, the refusal below is about
    // the template, which is therefore checked first of all.
    form.CheckListBoxEleves->item(1)->setCheckState(Qt::Unchecked);
    form.ButtonEnvoyer->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Vous devez selectionner au moins un eleve."));
    form.ComboBoxTemplate->setCurrentIndex(-1);
    form.ButtonEnvoyer->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Vous devez selectionner un modele."));
    // Neither the opening of the screen nor the three refused clicks reached the gateway.
    EXPECT_TRUE(sim.requestLog().isEmpty());
}

// One form goes through five sendings, so the order matters: the rows stored by one step decide
// what the next may store. Class 6A has one student of each sort: E1 with a good number, E2 with
// the same number, E3 with a number to normalise and E4 with a blank one.
TEST_F(WhatsAppScreensTest, AbsenceNoticesPhonesDuplicatesAndOccasions)
{
    auto form = compose(QStringLiteral("tovia_student_absent"), QStringLiteral("6A"));
    // The date is part of the occasion: 12 March 2025 gives tovia_student_absent-20250312. A fixed
    // date lets the reference and the parameters be compared literally, whatever day the test
    // runs.
    form->DateTimePickerDate->setDate(QDate(2025, 3, 12));
    tickAll(*form);
    form->CheckBoxAutoriserDoublons->setChecked(false);
    form->ButtonEnvoyer->click();
    // The students left out are accounted for: E4 has no number, E2 shares E1's.
    EXPECT_EQ(dialogs->last(), QStringLiteral("2 message(s) genere(s) et 1 lot(s) envoye(s).\r\nConsultez le menu WhatsApp > "
                                              "Consulter l'etat des messages pour le suivi.\r\n2 eleve(s) sur 4 laisse(s) de "
                                              "cote : 1 sans numero de telephone, 1 dont le numero a deja recu ce message."));
    // E3's " +237 677 000 003 " goes out and is stored in its national form.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(mat_eleve, ':', `to`, ':', occasion_ref, ':', msg_status) "
                                    "ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("E1:677000001:tovia_student_absent-20250312:C,E3:677000003:tovia_student_absent-20250312:C"));
    // The message at index 1 is E3's, as the messages are posted in the order of their rows. After
    // parsing, the name has its plain double quotes again; the column checked below holds the same
    // array as JSON text, where each quote is preceded by a backslash.
    const QList<QJsonObject> sent = sentMessages();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].value(QStringLiteral("templateParams")).toArray(),
              (QJsonArray{QStringLiteral("CHOUA Anne \"Nana\""), QStringLiteral("12/03/2025"),
                          QStringLiteral("Lycée \"Les Pins\"")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT template_params FROM whatsapp_message WHERE mat_eleve = 'E3'")),
              QStringLiteral("[\"CHOUA Anne \\\"Nana\\\"\",\"12/03/2025\",\"Lycée \\\"Les Pins\\\"\"]"));

    // The same run again stores nothing.
    dialogs->clear();
    // The students are not ticked again: the selection outlives a sending. E1 and E3 already have
    // a row for this occasion, E2 shares E1's number and E4 has none, so nothing is left to store.
    form->ButtonEnvoyer->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Aucun nouveau message : tous les destinataires selectionnes ont deja un "
                                              "message pour cette occasion."));
    // Another date, duplicates allowed: the sibling is served too.
    form->DateTimePickerDate->setDate(QDate(2025, 3, 13));
    // The new date makes a new reference, so E1 and E3 can be written to again, and E2 now gets
    // his own message on the shared number. That makes 3 messages, with E4 alone left out.
    form->CheckBoxAutoriserDoublons->setChecked(true);
    form->ButtonEnvoyer->click();
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("3 message(s) genere(s) et 1 lot(s)")));
    EXPECT_TRUE(dialogs->last().endsWith(QStringLiteral("1 eleve(s) sur 4 laisse(s) de cote : 1 sans numero de telephone.")))
        << dialogs->last().toStdString();
    // The English template is another occasion on the same date.
    form->ComboBoxTemplate->setCurrentIndex(form->ComboBoxTemplate->findData(QStringLiteral("tovia_student_absent_en")));
    // The students have to be ticked again here because the change of template leaves the "all"
    // box unchecked; had it stayed checked, this click would have cleared it. A change of date, as
    // above, keeps the ticks.
    tickAll(*form);
    form->ButtonEnvoyer->click();
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("3 message(s) genere(s)")));
    // The reference carries the full template name with its "_en". The French messages of the same
    // day therefore do not count as earlier ones, and all three students get the English text too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE occasion_ref = "
                                    "'tovia_student_absent_en-20250313' AND template_name = 'tovia_student_absent_en'")),
              QStringLiteral("3"));
    // Its parents read the date in English, as stored and as sent.
    EXPECT_EQ(scalar(QStringLiteral("SELECT template_params FROM whatsapp_message WHERE mat_eleve = 'E3' AND "
                                    "template_name = 'tovia_student_absent_en'")),
              QStringLiteral("[\"CHOUA Anne \\\"Nana\\\"\",\"Thursday 13 March 2025\",\"Lycée \\\"Les Pins\\\"\"]"));

    // Only the pupil without a phone ticked.
    form->CheckBoxElevesSelectionner->click();
    // The click above went from checked to unchecked and so emptied the selection. Item 3 is E4,
    // the fourth name in the list after ABENA, BELLO and CHOUA.
    form->CheckListBoxEleves->item(3)->setCheckState(Qt::Checked);
    form->ButtonEnvoyer->click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Aucun message a generer (numeros de telephone manquants)."));

    // The pupil left out for his missing number is among the numbers to fix, once.
    const QList<TNumberToFix> fix = ListNumbersToFix(year);
    // E4 was left out by several of the sendings above but is listed once. E2 is absent because a
    // shared number is no fault, and E3 because his number could be brought to its national form.
    ASSERT_EQ(fix.size(), 1);
    EXPECT_EQ(fix[0].Name, QStringLiteral("DJOKO Paul (E4)"));
    EXPECT_EQ(fix[0].Classe, QStringLiteral("6e A"));
    // The number is given as the record holds it, a single space, and not trimmed. The class, on
    // the other hand, is given by its label "6e A" and not by its code.
    EXPECT_EQ(fix[0].Number, QStringLiteral(" "));
    EXPECT_EQ(fix[0].Reason, numbers::kMissing);
    EXPECT_EQ(fix[0].Campaign, numbers::kWhatsAppCampaign);
}

// "Envoyer plus tard": the messages are stored waiting with the chosen time and nothing
// is posted, neither by the screen nor by a send before that time. Sent at once outside
// the sending hours, the generation asks first; declined, nothing is stored.
TEST_F(WhatsAppScreensTest, LaterStoresTheMessagesWaitingAndAtOnceOutsideTheHoursAsksFirst)
{
    auto form = compose(QStringLiteral("tovia_student_absent"), QStringLiteral("6A"));
    form->DateTimePickerDate->setDate(QDate(2025, 3, 12));
    form->CheckBoxAutoriserDoublons->setChecked(false);
    tickAll(*form);
    // The two widgets are looked up by object name. findChild gives null when there is no such
    // widget, hence the assertion before they are used.
    auto* later = form->findChild<QRadioButton*>(QStringLiteral("RadioButtonEnvoyerPlusTard"));
    auto* when = form->findChild<QDateTimeEdit*>(QStringLiteral("DateTimeEditEnvoi"));
    ASSERT_TRUE(later && when);
    later->setChecked(true);
    // The day comes from the database server's clock. Tomorrow at 07:30 is more than seven hours
    // ahead even when the test runs just before midnight, so the messages cannot fall due during
    // the test.
    const QDateTime tomorrow(GetServerDateTime().date().addDays(1), QTime(7, 30));
    when->setDateTime(tomorrow);
    dialogs->clear();
    form->ButtonEnvoyer->click();
    // The whole run of dialogs is compared, so it is also proved that no question about the
    // sending hours comes up for a delayed sending. The accented "à" inside the Qt date format is
    // copied as it is; a plain "a" would be read as the am/pm mark.
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("Les messages vont être générés et enregistrés ; ils partiront à partir du ")
                               + tomorrow.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
                               + QStringLiteral(".\r\nConfirmez-vous cette opération ?"),
                           QStringLiteral("2 message(s) WhatsApp généré(s) et programmé(s) : ils partiront à partir du ")
                               + tomorrow.toString(QStringLiteral("dd/MM/yyyy à HH:mm"))
                               + QStringLiteral(".\r\n2 eleve(s) sur 4 laisse(s) de cote : 1 sans numero de telephone, 1 "
                                                "dont le numero a deja recu ce message.")}));
    // Both rows wait in state W with the chosen time in not_before. The marker %1 occurs twice in
    // the expected text and a single arg() call fills both places.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(mat_eleve, ':', msg_status, ':', DATE_FORMAT(not_before, "
                                    "'%d/%m/%Y %H:%i')) ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("E1:W:%1,E3:W:%1").arg(tomorrow.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    // A send of the waiting messages is asked for before their time. Both rows must still be W
    // afterwards, and the simulator must have seen no message.
    whatsapp::MenuSendPending(year);
    EXPECT_TRUE(sentMessages().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'W'")), QStringLiteral("2"));

    // At once, outside the sending hours (which start in an hour): asked, declined.
    const QTime now = GetServerDateTime().time();
    // The guard is set up before the parameter, so the sending hours are lifted again even when an
    // assertion below leaves the test early.
    const auto anyHour = qScopeGuard([this] { setParam(QStringLiteral("PARLO_SEND_WINDOW"), QString()); });
    // The window opens in one hour and closes in two, so the present moment is outside it at
    // whatever time the test runs. addSecs wraps round at midnight: at 22:30 the window is
    // 23:30-00:30.
    setParam(QStringLiteral("PARLO_SEND_WINDOW"), now.addSecs(3600).toString(QStringLiteral("HH:mm")) + QLatin1Char('-')
                                                      + now.addSecs(7200).toString(QStringLiteral("HH:mm")));
    form->findChild<QRadioButton*>(QStringLiteral("RadioButtonEnvoyerMaintenant"))->setChecked(true);
    // A new date is needed here: on 12 March both students already have a message, and the screen
    // would report that there is nothing new instead of asking about the hours.
    form->DateTimePickerDate->setDate(QDate(2025, 3, 13));
    dialogs->clear();
    // The answers are used up in order: Yes to the usual confirmation, then No to the question
    // about the hours. The two rows left in the table are those of the delayed sending, which
    // shows that the question comes before anything is stored.
    dialogs->answers = {platform::DialogButton::Yes, platform::DialogButton::No};
    form->ButtonEnvoyer->click();
    ASSERT_EQ(dialogs->shown.size(), 2);
    EXPECT_TRUE(dialogs->shown[1].text.startsWith(QStringLiteral("Il est "))) << dialogs->shown[1].text.toStdString();
    EXPECT_TRUE(dialogs->shown[1].text.endsWith(QStringLiteral("Envoyer quand même ?")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")), QStringLiteral("2"));
    EXPECT_TRUE(sentMessages().isEmpty());
}

// The room holds a line break and a backslash, two characters that JSON text cannot carry raw.
// sentMessages parses the body strictly, so a missing escape would fail there before the values
// are compared.
TEST_F(WhatsAppScreensTest, MeetingRoomWithANewLineReachesTheGatewayAsValidJson)
{
    auto form = compose(QStringLiteral("tovia_parent_meeting"), QStringLiteral("6B"));
    form->DateTimePickerDate->setDate(QDate(2025, 3, 12));
    // The blanks around the hour are dropped: "17h00" is what the parents read and also what ends
    // the occasion reference.
    form->EditHeure->setText(QStringLiteral(" 17h00 "));
    form->EditSalle->setText(QStringLiteral("Salle\n12\\B"));
    tickAll(*form);
    form->ButtonEnvoyer->click();
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("1 message(s) genere(s) et 1 lot(s)"))) << dialogs->last().toStdString();
    const QList<QJsonObject> sent = sentMessages();
    ASSERT_EQ(sent.size(), 1);
    // The class goes out as its code "6B" and not as its label "6e B". The room comes back from
    // the parser character for character, line break and backslash included.
    EXPECT_EQ(sent[0].value(QStringLiteral("templateParams")).toArray(),
              (QJsonArray{QStringLiteral("EKANI Luc"), QStringLiteral("6B"), QStringLiteral("12/03/2025"),
                          QStringLiteral("17h00"), QStringLiteral("Salle\n12\\B"), QStringLiteral("Lycée \"Les Pins\"")}));
    // A meeting's reference adds the hour to the date, so two meetings on one day are two
    // occasions. The room is not part of it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT occasion_ref FROM whatsapp_message")),
              QStringLiteral("tovia_parent_meeting-20250312-17h00"));
}

// The second bulk of a generation is refused as it stood (it waits again), or meets a
// server error that may come after the gateway took it (uncertain). The warning keeps the
// system's words and tells the numbers on lines of their own.
TEST_F(WhatsAppScreensTest, ARefusedBulkStaysWaiting)
{
    // For each case, state is the msg_status expected for the second bulk, shown is the dialog
    // raised when its post fails, and counted is the end of the final report.
    struct Case {
        const char* name;
        gatewaysim::FaultKind kind;
        int status;
        const char* state;
        const char* shown;
        const char* counted;
    };
    // The two answers differ in what they prove. A 422 says that the bulk was not taken, so its
    // messages can go back to W and be sent later. A 500 leaves that open, so they become U and
    // are not offered as simply waiting.
    const Case cases[] = {
        {"refused", gatewaysim::FaultKind::Status, 422, "W",
         "Erreur durant la transmission du message WhatsApp : \r\nServeur indisponible", "200 message(s) en attente."},
        {"server error", gatewaysim::FaultKind::Replace, 500, "U",
         "Erreur durant la transmission du message WhatsApp : \r\nServeur indisponible\r\nEnvoi incertain : vérifiez "
         "avant de renvoyer.",
         "200 message(s) en envoi incertain : le serveur les a peut-etre recus. Verifiez avant de les renvoyer depuis "
         "WhatsApp > Consulter l'etat des messages WhatsApp."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one database and one simulator. If the rows of the first case stayed,
        // the 1,200 students would already have their message for the same occasion and the second
        // case would generate nothing.
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
        sim.reset();
        dialogs->clear();
        auto form = compose(QStringLiteral("tovia_student_absent"), QStringLiteral("6C"));
        ASSERT_EQ(form->CheckListBoxEleves->count(), 1200);
        tickAll(*form);
        EXPECT_EQ(form->LabelSelection->text(), QStringLiteral("Selection : 1200"));
        // The faults are used up one per request. This delay, left at its default values, lets the
        // first bulk through and takes the first place in the queue, so that the refusal added
        // next meets the second bulk.
        Fault pass;
        pass.kind = gatewaysim::FaultKind::Delay;
        sim.addFault(pass);
        Fault refuse;
        refuse.kind = c.kind;
        refuse.status = c.status;
        refuse.error = QStringLiteral("Serveur indisponible");
        // A replaced answer needs a body of its own. Both cases are meant to end in the same
        // words, "Serveur indisponible", in the dialog.
        refuse.body = c.kind == gatewaysim::FaultKind::Replace ? QByteArray("{\"error\":\"Serveur indisponible\"}")
                                                               : QByteArray();
        sim.addFault(refuse);
        form->ButtonEnvoyer->click();
        // There are three dialogs: the confirmation, one failure and the final report. The 1,200
        // messages made two bulks, of 1,000 and of 200, and "1 lot(s) sur 2" tells that one of
        // them did not go.
        EXPECT_EQ(dialogs->texts(),
                  (QStringList{QStringLiteral("Les messages vont etre generes puis envoyes immediatement.\r\nConfirmez-vous "
                                              "cette operation ?"),
                               QString::fromUtf8(c.shown),
                               QStringLiteral("1200 message(s) genere(s), mais certains n'ont pas pu etre envoyes (1 lot(s) "
                                              "sur 2).\r\nIls restent en attente et peuvent etre renvoyes via le menu "
                                              "WhatsApp > Envoyer les messages WhatsApp en attente.\r\n")
                                   + QString::fromUtf8(c.counted)}));
        // The two counts, 200 in the state of the case and 1,000 accepted, add up to the 1,200
        // generated, so no message was lost or left in a third state.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = '%1'").arg(c.state)),
                  QStringLiteral("200"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'C'")),
                  QStringLiteral("1000"));
    }
}

// Plain functions, tested without the fixture, the database or the gateway. The same input
// structure is changed as the test goes on, so values set earlier stay in it and show which of
// them a reference leaves out.
TEST(WhatsAppOccasion, ReferencesAndParameters)
{
    whatsapp::OccasionInputs in;
    in.Date = QDate(2025, 3, 12);
    in.FraisIds = {QStringLiteral("3"), QStringLiteral("7")};
    in.Annee = QStringLiteral("2024/2025");
    // The reference is the template name, the day as yyyymmdd, then the chosen fees joined by an
    // underscore: 3 and 7 give FRAIS-3_7. Another set of fees on the same day is therefore another
    // occasion.
    EXPECT_EQ(whatsapp::OccasionRef(QStringLiteral("school_fees_deadline_en"), in),
              QStringLiteral("school_fees_deadline_en-20250312-FRAIS-3_7"));
    in.PeriodKind = 1;
    in.PeriodNumber = 2;
    // An average belongs to a period and not to a day: in.Date is still set and does not appear.
    // Kind 1 gives TRI with its number.
    EXPECT_EQ(whatsapp::OccasionRef(QStringLiteral("tovia_student_average"), in), QStringLiteral("tovia_student_average-TRI-2"));
    EXPECT_EQ(whatsapp::PeriodLabel(1, 2, in.Annee), QStringLiteral("Trimestre 2"));
    in.PeriodKind = 2;
    // Kind 2 is the whole year. The period number 2 left in the input is not used, and the slash
    // of 2024/2025 becomes an underscore.
    EXPECT_EQ(whatsapp::OccasionRef(QStringLiteral("tovia_student_average"), in),
              QStringLiteral("tovia_student_average-ANNUEL-2024_2025"));
    EXPECT_EQ(whatsapp::PeriodLabel(2, -1, in.Annee), QStringLiteral("Annee scolaire 2024/2025"));
    // The occasion of a template, whatever the letter case of its name.
    const QList<QPair<QString, QString>> bases{
        {"tovia_student_absent_en", "tovia_student_absent"},
        {"Tovia_Student_Absent", "tovia_student_absent"},
        {"TOVIA_PARENT_MEETING_EN", "tovia_parent_meeting"},
        {"_en", "_en"},
    };
    // The base name is put in lower case and loses a final "_en". A name made of "_en" alone is
    // kept whole, as nothing would remain of it, and it is the one entry here that is not a
    // supported occasion.
    for (const auto& [name, base] : bases) {
        EXPECT_EQ(BaseTemplateName(name), base);
        EXPECT_EQ(whatsapp::IsSupportedOccasion(BaseTemplateName(name)), base != QStringLiteral("_en"));
    }
    EXPECT_EQ(JsonEscape(QStringLiteral("a\"b\\c\nd\x01")), QStringLiteral("a\\\"b\\\\c\\nd\\u0001"));

    // The parameters below use the student's full name and class from this object. The other
    // fields are left empty, or at neutral values, because they do not appear in the results.
    const TCEleve eleve(TCPersonne(QStringLiteral("E1"), QStringLiteral("ABENA"), QStringLiteral("Marie"), QString(),
                                   QStringLiteral("677"), QString()),
                        QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                        QStringLiteral("6A"), QStringLiteral("F"), 0.0, QDate());
    // An average is written with two decimals and a comma, 12.5 giving "12,50", and the rank as
    // place over class size. The order of the array matters, since the template fills its places
    // by position.
    EXPECT_EQ(AverageParams(QStringLiteral("L"), QStringLiteral("Sequence 1"), eleve, 12.5, 3, 40),
              QStringLiteral("[\"ABENA Marie\",\"6A\",\"12,50\",\"3/40\",\"Sequence 1\",\"L\"]"));
    // An average of -1 with rank 0 gives "Non classe" instead of "0/40". The integer part is
    // padded to two digits behind the sign, hence "-01,00".
    EXPECT_EQ(AverageParams(QStringLiteral("L"), QStringLiteral("Sequence 1"), eleve, -1, 0, 40),
              QStringLiteral("[\"ABENA Marie\",\"6A\",\"-01,00\",\"Non classe\",\"Sequence 1\",\"L\"]"));
    // The amount is grouped by thousands. The comma inside "Scolarité, APEE" belongs to the text:
    // the label stays one parameter, so the array keeps its six values.
    EXPECT_EQ(BuildFeesDeadlineParams(QStringLiteral("L"), QStringLiteral("Scolarité, APEE"), eleve, 150000, in.Date),
              QStringLiteral("[\"ABENA Marie\",\"6A\",\"150 000\",\"Scolarité, APEE\",\"12/03/2025\",\"L\"]"));
    // The language comes from the "_en" of the template name: no language is passed, and the date
    // is still written out in English. A late arrival also names the class, which the absence
    // notice below does not.
    EXPECT_EQ(BuildStudentEventParams(QStringLiteral("tovia_student_come_late_en"), QStringLiteral("L"), QString(), in.Date,
                                      QString(), eleve),
              QStringLiteral("[\"ABENA Marie\",\"6A\",\"Wednesday 12 March 2025\",\"L\"]"));
    EXPECT_EQ(BuildStudentEventParams(QStringLiteral("Tovia_Student_Absent"), QStringLiteral("L"), QString(), in.Date,
                                      QString(), eleve),
              QStringLiteral("[\"ABENA Marie\",\"12/03/2025\",\"L\"]"));
    EXPECT_EQ(BuildStudentEventParams(QStringLiteral("autre"), QStringLiteral("L"), QString(), in.Date, QString(), eleve),
              QStringLiteral("[]"));
}

// What the program writes into a parameter for the parents, in the template's language:
// period, rank, numbers and dates; the French ones as they were.
TEST(WhatsAppOccasion, ParametersInTheTemplatesLanguage)
{
    using platform::Language;
    // The ending is recognised in capitals too. A name that is nothing but "_en" has no template
    // in front of it and counts as French, in line with BaseTemplateName, which leaves it whole.
    EXPECT_EQ(whatsapp::TemplateLanguage(QStringLiteral("tovia_student_average_EN")), Language::English);
    EXPECT_EQ(whatsapp::TemplateLanguage(QStringLiteral("tovia_student_average")), Language::French);
    EXPECT_EQ(whatsapp::TemplateLanguage(QStringLiteral("_en")), Language::French);
    struct Period {
        int kind;
        int number;
        const char* french;
        const char* english;
    };
    // The number is -1 for the whole year, where the label is built from the school year and has
    // no number to show. "Sequence 2" is the same word in both languages, so the first row differs
    // in neither.
    for (const Period& p : {Period{0, 2, "Sequence 2", "Sequence 2"}, Period{1, 1, "Trimestre 1", "Term 1"},
                            Period{2, -1, "Annee scolaire 2026/2027", "School year 2026/2027"}}) {
        EXPECT_EQ(whatsapp::PeriodLabel(p.kind, p.number, QStringLiteral("2026/2027"), Language::French),
                  QString::fromUtf8(p.french));
        EXPECT_EQ(whatsapp::PeriodLabel(p.kind, p.number, QStringLiteral("2026/2027"), Language::English),
                  QString::fromUtf8(p.english));
    }

    const TCEleve eleve(TCPersonne(QStringLiteral("E1"), QStringLiteral("ABENA"), QStringLiteral("Marie"), QString(),
                                   QStringLiteral("677"), QString()),
                        QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                        QStringLiteral("Form 1 A"), QStringLiteral("F"), 0.0, QDate());
    // 4 January 2027 is a Monday with one-digit day and month: the French form pads them,
    // 04/01/2027, while the English one writes "Monday 4 January 2027" without a leading zero.
    const QDate monday(2027, 1, 4);
    struct Case {
        const char* what;
        QString french;
        QString english;
        const char* frenchParams;
        const char* englishParams;
    };
    // The calls without a language argument show that French is the default. AverageParams
    // translates the number and the rank but takes the period text as given, so the caller passes
    // "Term 1" already in English. The student events find their language in the template name, in
    // capitals as well.
    const Case cases[] = {
        {"average", AverageParams("L", "Trimestre 1", eleve, 9.5, 3, 40, Language::French),
         AverageParams("L", "Term 1", eleve, 9.5, 3, 40, Language::English),
         R"(["ABENA Marie","Form 1 A","09,50","3/40","Trimestre 1","L"])",
         R"(["ABENA Marie","Form 1 A","09.50","3/40","Term 1","L"])"},
        {"not ranked", AverageParams("L", "Sequence 1", eleve, -1, 0, 40),
         AverageParams("L", "Sequence 1", eleve, -1, 0, 40, Language::English),
         R"(["ABENA Marie","Form 1 A","-01,00","Non classe","Sequence 1","L"])",
         R"(["ABENA Marie","Form 1 A","-01.00","Not ranked","Sequence 1","L"])"},
        {"fees deadline", BuildFeesDeadlineParams("L", "Tuition", eleve, 1234567, monday),
         BuildFeesDeadlineParams("L", "Tuition", eleve, 1234567, monday, Language::English),
         R"(["ABENA Marie","Form 1 A","1 234 567","Tuition","04/01/2027","L"])",
         R"(["ABENA Marie","Form 1 A","1,234,567","Tuition","Monday 4 January 2027","L"])"},
        {"absence", BuildStudentEventParams("tovia_student_absent", "L", QString(), monday, QString(), eleve),
         BuildStudentEventParams("tovia_student_absent_en", "L", QString(), monday, QString(), eleve),
         R"(["ABENA Marie","04/01/2027","L"])", R"(["ABENA Marie","Monday 4 January 2027","L"])"},
        {"meeting", BuildStudentEventParams("tovia_parent_meeting", "L", "10h", monday, "Hall", eleve),
         BuildStudentEventParams("TOVIA_PARENT_MEETING_EN", "L", "10h", monday, "Hall", eleve),
         R"(["ABENA Marie","Form 1 A","04/01/2027","10h","Hall","L"])",
         R"(["ABENA Marie","Form 1 A","Monday 4 January 2027","10h","Hall","L"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.french, QString::fromUtf8(c.frenchParams));
        EXPECT_EQ(c.english, QString::fromUtf8(c.englishParams));
    }
}

TEST_F(WhatsAppScreensTest, StatusListPollsFiltersSortsAndDeletes)
{
    // Three messages sent (the simulator answers C), one in error, one for a student who
    // no longer exists.
    auto form = compose(QStringLiteral("tovia_student_absent"), QStringLiteral("6A"));
    // Duplicates are left allowed, so E1, E2 and E3 get a message and E4, without a number, does
    // not: three rows.
    tickAll(*form);
    form->ButtonEnvoyer->click();
    // These two rows are written directly because the composition screen cannot produce them on
    // demand. Both date from 31 March 2025, at 00:00 and at 10:00, to test the last day of the
    // period filter.
    ExecSql(dm->YearSQLConnection(),
            QStringLiteral("INSERT INTO whatsapp_message (mat_eleve, `to`, template_name, occasion_ref, msg_status, "
                           "errormessage, created_at) VALUES ('E5', '677000005', 'tovia_parent_meeting', 'x', 'E', "
                           "'Numero invalide', '2025-03-31 00:00:00'), ('GONE', '677000666', 'tovia_parent_meeting', 'y', 'R', "
                           "'', '2025-03-31 10:00:00')"));

    TFormWhatsAppStatusList list(year, QStringLiteral("Parlo"));
    // The log is counted afresh at each call. The test compares with the count taken before the
    // list opened, because the log also holds the requests made earlier, during the sending.
    auto statusRequests = [&] {
        int n = 0;
        for (const auto& r : sim.requestLog())
            n += r.method == QLatin1String("GET") && r.path.contains(QLatin1String("/status/")) ? 1 : 0;
        return n;
    };
    const int requestsBefore = statusRequests();
    list.FormShow();
    // The opening shows the stored rows without asking the gateway; "Actualiser" polls it:
    // C becomes S.
    EXPECT_EQ(statusRequests(), requestsBefore);
    EXPECT_EQ(list.LabelNbMessages->text(), QStringLiteral("5 message(s)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'S'")), QStringLiteral("0"));
    // The poll moves the three accepted messages from C to S. The rows in E and R are not changed
    // to S, as the count of 3 shows, and the list still has five rows.
    list.ButtonActualiser->click();
    EXPECT_GT(statusRequests(), requestsBefore);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'S'")), QStringLiteral("3"));
    EXPECT_EQ(list.LabelNbMessages->text(), QStringLiteral("5 message(s)"));
    // Three entries: the choice without a template, then the two templates found among the listed
    // messages.
    EXPECT_EQ(list.ComboBoxModele->count(), 3);

    list.ComboBoxStatut->setCurrentIndex(3); // Envoye
    // The search applies on top of the status filter. Of the three sent rows, E3 with 677000003 is
    // the one that remains; E1 and E2 share 677000001.
    list.EditRecherche->setText(QStringLiteral("3"));
    EXPECT_EQ(list.Model()->rowCount(), 1);
    EXPECT_EQ(list.Model()->Record(0).value(QStringLiteral("matricule")).toString(), QStringLiteral("E3"));
    list.EditRecherche->clear();
    list.ComboBoxStatut->setCurrentIndex(0);

    // The period's last day is included whole.
    list.DateTimePickerDebut->setDate(QDate(2025, 3, 1));
    // The dates are set while the box is unchecked and take effect when it is ticked. Both rows of
    // 31 March must be found: an end bound of 31 March at midnight would lose the one of 10:00.
    // The messages sent during the test fall outside the period.
    list.DateTimePickerFin->setDate(QDate(2025, 3, 31));
    list.CheckBoxPeriode->setChecked(true);
    EXPECT_EQ(list.Model()->rowCount(), 2);
    list.CheckBoxPeriode->setChecked(false);

    // A class filter hides the message of the removed student.
    selectClass(list.ComboBoxClasse, QStringLiteral("6A"));
    // E5's message goes as well, as he is in 6B, which leaves the three messages of 6A.
    EXPECT_EQ(list.Model()->rowCount(), 3);
    list.ComboBoxClasse->setCurrentIndex(0);
    EXPECT_EQ(list.Model()->rowCount(), 5);

    // The list as shown exports to CSV: its titles, then one line per row.
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("whatsapp.csv"));
        // The chooser replaces the file dialog, which would otherwise wait for a user. It captures
        // path by reference, so the previous chooser must be back before this block ends; it is
        // put back right after the export, ahead of the assertion that could leave the test.
        CsvFileChooser previous = SetCsvFileChooser([&](QWidget*, const QString&) { return path; });
        list.BitBtnExporter->click();
        SetCsvFileChooser(std::move(previous));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        // The file begins with the three bytes of the UTF-8 byte order mark, by which spreadsheets
        // recognise the encoding of the accents. Six line ends make one line of titles and five
        // rows, the last row being ended too.
        EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(csv.count("\r\n"), 6);
    }

    // Title clicks: first descending, then ascending.
    list.TitleClick(0);
    EXPECT_EQ(list.Model()->Record(0).value(QStringLiteral("eleve_nom")).toString(), QStringLiteral("EKANI Luc"));
    list.TitleClick(0);
    // The message of the student who no longer exists has no name, and an empty name sorts ahead
    // of ABENA in ascending order.
    EXPECT_EQ(list.Model()->Record(0).value(QStringLiteral("eleve_nom")).toString(), QString());
    EXPECT_EQ(list.Model()->Record(1).value(QStringLiteral("eleve_nom")).toString(), QStringLiteral("ABENA Marie"));

    // Details of the current row.
    TFormWhatsAppMessageDetails details;
    // In ascending order EKANI is the last of the five rows, at index 4. His message is the one in
    // error, so the details have an error text to show.
    details.Fill(list.Model()->Record(4));
    EXPECT_EQ(details.EditEleve->text(), QStringLiteral("EKANI Luc"));
    EXPECT_EQ(details.EditStatut->text(), QStringLiteral("Erreur"));
    EXPECT_EQ(details.MemoErreur->toPlainText(), QStringLiteral("Numero invalide"));
    EXPECT_EQ(details.EditCreeLe->text(), QStringLiteral("31/03/2025 00:00"));
    // A message that was not sent has no sending time, and the field stays empty instead of
    // showing a made-up date.
    EXPECT_EQ(details.EditEnvoyeLe->text(), QString());

    // "Tout supprimer" with the status filter "Erreur": only the listed row goes.
    dialogs->clear();
    // Index 5 is the status "Erreur", index 3 was "Envoye" and 0 lifts the filter. The positions
    // follow the order of the combo, so a status inserted there shifts these numbers.
    list.ComboBoxStatut->setCurrentIndex(5);
    ASSERT_EQ(list.Model()->rowCount(), 1);
    // No answer is queued here, and the question is then taken as accepted. The deletion follows
    // the filter: one row goes and four stay in the table, though the list on screen is empty
    // afterwards.
    list.ButtonToutSupprimer->click();
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("Voulez-vous supprimer tous les messages affiches (1) ?"),
                                             QStringLiteral("Les messages affiches ont ete supprimes.")}));
    // The button chosen beforehand is "No", so that a hasty press on Enter deletes nothing.
    EXPECT_EQ(dialogs->shown.at(0).defaultButton, platform::DialogButton::No);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")), QStringLiteral("4"));
    EXPECT_EQ(list.Model()->rowCount(), 0);
    dialogs->clear();
    // With an empty list the three buttons each give one notice and ask no question.
    list.ButtonToutSupprimer->click();
    list.ButtonDetails->click();
    list.ButtonSupprimer->click();
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("Aucun message a supprimer."),
                                             QStringLiteral("Aucun message selectionne."),
                                             QStringLiteral("Aucun message selectionne.")}));

    // Deleting the selection, after a "No" that keeps everything.
    list.ComboBoxStatut->setCurrentIndex(0);
    list.DBGrid1->selectRow(0);
    dialogs->clear();
    // One "No" is queued, for the first click. The second click finds the row still selected,
    // since its question again speaks of 1 message, and this time the deletion goes through.
    dialogs->answers.push_back(platform::DialogButton::No);
    list.ButtonSupprimer->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")), QStringLiteral("4"));
    list.ButtonSupprimer->click();
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("Voulez-vous supprimer les 1 message(s) selectionne(s) ?"),
                                             QStringLiteral("Voulez-vous supprimer les 1 message(s) selectionne(s) ?"),
                                             QStringLiteral("Les messages selectionnes ont ete supprimes.")}));
    EXPECT_EQ(dialogs->shown.at(0).defaultButton, platform::DialogButton::No);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")), QStringLiteral("3"));
}

TEST_F(WhatsAppScreensTest, StatusListOpensWithoutTheGatewayAndReportsItDownOnActualiser)
{
    TWhatsAppMessageList messages{std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("E1"), -1, QStringLiteral("677000001"),
                                                                     QStringLiteral("tovia_student_absent"),
                                                                     QStringLiteral("[]"), QStringLiteral("o"))};
    TWhatsAppMessage::SaveAll(year, messages, 10);
    // State C gives "Actualiser" something to ask the gateway about.
    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE whatsapp_message SET msg_status = 'C'"));
    // The gateway is stopped before the list is built, so the absence of dialogs after FormShow
    // proves that the opening depends on the database alone.
    sim.stop();
    TFormWhatsAppStatusList list(year, QStringLiteral("Parlo"));
    list.FormShow();
    EXPECT_TRUE(dialogs->shown.empty());
    EXPECT_EQ(list.LabelNbMessages->text(), QStringLiteral("1 message(s)"));
    list.ButtonActualiser->click();
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Une erreur est survenue. Operation annulee.\r\n")));
    // The failed poll leaves the stored row on screen: the user loses the fresh state but not the
    // list.
    EXPECT_EQ(list.LabelNbMessages->text(), QStringLiteral("1 message(s)"));
}

// A message whose post may have reached the gateway is shown as uncertain and posted
// again only when the user chooses it, after a confirmation that says the risk.
TEST_F(WhatsAppScreensTest, StatusListPostsUncertainMessagesAgainOnlyWhenChosen)
{
    TWhatsAppMessageList messages{std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("E1"), -1, QStringLiteral("677000001"),
                                                                     QStringLiteral("tovia_student_absent"),
                                                                     QStringLiteral("[\"A\",\"B\",\"C\"]"),
                                                                     QStringLiteral("o"))};
    TWhatsAppMessage::SaveAll(year, messages, 10);
    // The state is set directly in the table; no post has been made, so the count of posts below
    // starts from zero.
    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE whatsapp_message SET msg_status = 'U'"));
    TFormWhatsAppStatusList list(year, QStringLiteral("Parlo"));
    list.FormShow();
    // Index 6 of the status combo is the uncertain sending.
    list.ComboBoxStatut->setCurrentIndex(6);
    ASSERT_EQ(list.Model()->rowCount(), 1);
    EXPECT_EQ(list.Model()->Record(0).value(QStringLiteral("statut")).toString(),
              QStringLiteral("Envoi incertain : vérifiez avant de renvoyer"));
    auto posts = [&] {
        int n = 0;
        for (const auto& r : sim.requestLog())
            n += r.method == QLatin1String("POST") ? 1 : 0;
        return n;
    };
    list.DBGrid1->selectRow(0);
    dialogs->clear();
    // The first click is declined: nothing may be posted and the state must stay U. The second
    // click has no queued answer and is taken as accepted, which gives exactly one post and state
    // C.
    dialogs->answers.push_back(platform::DialogButton::No);
    list.ButtonRenvoyer->click();
    EXPECT_EQ(posts(), 0);
    ASSERT_EQ(dialogs->shown.size(), 1);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("le meme message deux fois"))) << dialogs->last().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT msg_status FROM whatsapp_message")), QStringLiteral("U"));

    list.DBGrid1->selectRow(0);
    list.ButtonRenvoyer->click();
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT msg_status FROM whatsapp_message")), QStringLiteral("C"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("1 message(s) renvoye(s) ; nombre de lots acceptes par le serveur : 1."));
}

// A user working in English reads the states in English, and the uncertain messages he
// chooses are still the ones posted again.
TEST_F(WhatsAppScreensTest, StatusListInEnglishNamesTheStatesAndPostsTheUncertainOnesAgain)
{
    TWhatsAppMessageList messages;
    for (const char* mat : {"E1", "E2"})
        messages.append(std::make_shared<TWhatsAppMessage>(-1, QLatin1String(mat), -1, QStringLiteral("677000001"),
                                                           QStringLiteral("tovia_student_absent"),
                                                           QStringLiteral("[\"A\",\"B\",\"C\"]"), QLatin1String(mat)));
    // The last argument is the number of messages per bulk. With 1, the two messages are in bulks
    // of their own, and E1's can be posted without E2's.
    TWhatsAppMessage::SaveAll(year, messages, 1);
    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE whatsapp_message SET msg_status = IF(mat_eleve = 'E1', 'U', 'W')"));
    // The language is set for the whole program. The guard is created before the change, so the
    // later tests find French again even if the installation or a later assertion fails.
    const auto french = qScopeGuard([] { platform::InstallLanguage(platform::Language::French); });
    ASSERT_TRUE(platform::InstallLanguage(platform::Language::English));
    TFormWhatsAppStatusList list(year, QStringLiteral("Parlo"));
    list.FormShow();
    ASSERT_EQ(list.Model()->rowCount(), 2);
    QStringList states;
    for (int row = 0; row < 2; ++row)
        states.append(list.Model()->Record(row).value(QStringLiteral("statut")).toString());
    // Sorted because the order of the two rows in the list is not what is tested.
    states.sort();
    EXPECT_EQ(states, (QStringList{"Uncertain sending: check before sending again", "Waiting"}));
    // Both rows are selected, but E2 is waiting and not uncertain, so it stays W. The choice must
    // therefore rest on the stored state and not on a French label, which this list does not show.
    list.DBGrid1->selectAll();
    list.ButtonRenvoyer->click();
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(mat_eleve, ':', msg_status) ORDER BY mat_eleve) "
                                    "FROM whatsapp_message")),
              QStringLiteral("E1:C,E2:W"));
}

// Messages whose answer was lost while the gateway had in fact received them: their
// re-post is answered "already received", which the list says as it is and which makes
// them followed again; "Actualiser" asks the gateway about those still uncertain.
TEST_F(WhatsAppScreensTest, StatusListSettlesUncertainMessagesTheGatewayHas)
{
    // Without a minimum delay, and without the time of an earlier check of the uncertain messages,
    // nothing should put off the questions that "Actualiser" has to ask at the end of the test.
    setParam(QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0"));
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("DELETE FROM parametres WHERE nom = 'PARLO_WHATSAPP_UNCERTAIN_CHECKED_AT';"));
    auto options = sim.options();
    // In manual mode the simulated deliveries move on when the test says so, which keeps the
    // states from changing between two steps.
    options.progression = gatewaysim::Progression::Manual;
    sim.setOptions(options);
    TWhatsAppMessageList messages;
    // The size of the list is read before each append, so the numbers are 677000010 and 677000011.
    for (const char* mat : {"E1", "E5"})
        messages.append(std::make_shared<TWhatsAppMessage>(-1, QLatin1String(mat), -1,
                                                           QStringLiteral("6770000%1").arg(messages.size() + 10),
                                                           QStringLiteral("tovia_student_absent"),
                                                           QStringLiteral("[\"A\",\"B\",\"C\"]"), QStringLiteral("o")));
    TWhatsAppMessage::SaveAll(year, messages, 1);
    // The connection is cut on two posts, one per bulk as there is one message in each. The
    // gateway has the messages but the program gets no answer, so both rows become U.
    Fault reset;
    reset.kind = gatewaysim::FaultKind::Reset;
    reset.method = QStringLiteral("POST");
    reset.count = 2;
    sim.addFault(reset);
    SendPendingWhatsAppBulks(year);
    ASSERT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("U,U"));
    // The deliveries advance in the simulator while the rows here still say U. The program learns
    // of it at the last poll, which finds both in state R.
    sim.advanceDeliveries(2);

    TFormWhatsAppStatusList list(year, QStringLiteral("Parlo"));
    list.FormShow();
    list.ComboBoxStatut->setCurrentIndex(6);
    ASSERT_EQ(list.Model()->rowCount(), 2);
    list.DBGrid1->selectRow(0);
    // Which of the two messages is on top is not fixed, so the bulk to follow is read from the row
    // that was selected.
    const QString bulk = scalar(QStringLiteral("SELECT bulk_id FROM whatsapp_message WHERE id = %1")
                                    .arg(list.Model()->Record(0).value(QStringLiteral("id")).toLongLong()));
    dialogs->clear();
    list.ButtonRenvoyer->click();
    ASSERT_EQ(scalar(QStringLiteral("SELECT msg_status FROM whatsapp_message WHERE bulk_id = '%1'").arg(bulk)),
              QStringLiteral("C"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("0 message(s) renvoye(s) ; nombre de lots acceptes par le serveur : 0.\r\n1 "
                                              "message(s) etaient deja recus par le serveur (1 lot(s)) : ils ne lui ont "
                                              "pas ete envoyes une seconde fois et leur etat sera suivi."))
        << dialogs->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dialogs->texts().join(QLatin1Char('|')).contains(QStringLiteral("Erreur")))
        << dialogs->texts().join(QLatin1Char('|')).toStdString();
    // The list still filters on the uncertain state: the settled message, now C, has left it and
    // the other one remains.
    EXPECT_EQ(list.Model()->rowCount(), 1);

    // The other one, and the one just settled, get their states from the gateway.
    dialogs->clear();
    list.ButtonActualiser->click();
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->last().toStdString();
    // "Actualiser" asks about both sorts, the one still uncertain and the one now followed, so the
    // uncertain list is empty and both rows end in state R.
    EXPECT_EQ(list.Model()->rowCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
              QStringLiteral("R,R"));
}

// Inactive templates are listed too, with the reason in their row. The rows come sorted by name,
// which is why school_fees_deadline, inserted last, is read at index 0.
TEST_F(WhatsAppScreensTest, TemplateListShowsActiveTemplatesAndSynchronises)
{
    TFormWhatsAppTemplateList form(year);
    form.LoadTemplateGrid();
    ASSERT_EQ(form.Model()->rowCount(), 5);
    EXPECT_EQ(form.Model()->Record(0).value(QStringLiteral("modele")).toString(), QStringLiteral("school_fees_deadline"));
    EXPECT_EQ(form.Model()->Record(0).value(QStringLiteral("raison_inactivite")).toString(), QStringLiteral("NOT_APPROVED"));
    // Row 2 is tovia_student_absent. Its inactive_reason is NULL in the table and the list shows
    // it as "Actif".
    EXPECT_EQ(form.Model()->Record(2).value(QStringLiteral("raison_inactivite")).toString(), QStringLiteral("Actif"));
    form.ButtonActualiser->click();
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Synchronisation des modeles WhatsApp terminee.")));
    // The simulator's sub-account: the school occasions and one pending template.
    EXPECT_EQ(form.Model()->rowCount(), 14);
    // The first row read NOT_APPROVED before the synchronisation and "Actif" now.
    EXPECT_EQ(form.Model()->Record(0).value(QStringLiteral("raison_inactivite")).toString(), QStringLiteral("Actif"));
}

TEST_F(WhatsAppScreensTest, MainWindowMenuSendsPendingBulksAndShowsTheBalance)
{
    TAccueil accueil;
    accueil.Annee = year;
    accueil.ApplicationTitle = QStringLiteral("Parlo");
    // The window is built without its usual start, so the year and the title are set by hand
    // before the menu is wired. The actions are then found by name and triggered without the
    // window being shown.
    WireMainMenu(accueil);
    TWhatsAppMessageList messages{std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("E1"), -1, QStringLiteral("677000001"),
                                                                     QStringLiteral("tovia_student_absent"),
                                                                     QStringLiteral("[\"a\",\"b\",\"c\"]"),
                                                                     QStringLiteral("o"))};
    TWhatsAppMessage::SaveAll(year, messages, 10);
    accueil.action(QStringLiteral("EnvoyerlesmessagesWhatsAppenattente1"))->trigger();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Envoi des messages WhatsApp termine. Nombre de lots transmis : 1"));
    sim.setWhatsAppBalance(250);
    accueil.action(QStringLiteral("SoldeWhatsApp1"))->trigger();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Solde WhatsApp restant : 250 message(s)."));
    // The missing token comes last because it would stop the other two commands. The one message
    // has already gone by then, so the error is given even with nothing waiting.
    setParam(QStringLiteral("PARLO_WHATSAPP_API_TOKEN"), QString());
    accueil.action(QStringLiteral("EnvoyerlesmessagesWhatsAppenattente1"))->trigger();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Erreur.\r\nLe jeton d'authentification WhatsApp n'est pas configure."));
}

// The gateway commands of the main window show a modal progress window with each bulk,
// with "Annuler" before each post: stopping posts nothing more, the result says so and the
// bulks not posted wait for the next send.
TEST_F(WhatsAppScreensTest, GatewayCommandsShowTheirProgress)
{
    TAccueil accueil;
    accueil.Annee = year;
    accueil.ApplicationTitle = QStringLiteral("Parlo");
    WireMainMenu(accueil);
    TWhatsAppMessageList messages;
    for (int i = 1; i <= 3; ++i)
        messages.append(std::make_shared<TWhatsAppMessage>(-1, QStringLiteral("E%1").arg(i), -1,
                                                           QStringLiteral("67700000%1").arg(i),
                                                           QStringLiteral("tovia_student_absent"),
                                                           QStringLiteral("[\"a\",\"b\",\"c\"]"), QStringLiteral("o")));
    // One message per bulk gives three bulks, hence the "sur 3" in the labels.
    TWhatsAppMessage::SaveAll(year, messages, 1);
    {
        // The probe records the progress windows of the command; each command below gets a new
        // one, so that labels do not mix.
        test::ProgressProbe probe;
        // The stop is asked for when the label of the second bulk appears. That label comes before
        // the post, so one bulk has gone and two have not.
        probe.cancelWhen([](const QString& label) { return label == QStringLiteral("Envoi du lot 2 sur 3..."); });
        accueil.action(QStringLiteral("EnvoyerlesmessagesWhatsAppenattente1"))->trigger();
        EXPECT_EQ(probe.names, QStringList{QStringLiteral("GatewayProgressDialog")});
        for (const char* label : {"Envoi du lot 1 sur 3...", "Envoi du lot 2 sur 3..."})
            EXPECT_TRUE(probe.labels.contains(QString::fromUtf8(label)))
                << label << " in " << probe.labels.join(QStringLiteral(" | ")).toStdString();
        // This comparison works both ways: all the labels of a sending offered "Annuler", and no
        // other label did.
        EXPECT_EQ(probe.cancellable, probe.labels.filter(QStringLiteral("Envoi du lot")));
        EXPECT_TRUE(probe.cancelled);
        EXPECT_EQ(dialogs->last(), QStringLiteral("Envoi des messages WhatsApp termine. Nombre de lots transmis : 1\r\n"
                                                  "Envoi arrêté à votre demande : 1 bloc(s) transmis sur 3 ; les autres "
                                                  "restent en attente."));
        // The stopped bulks stay in W and not in U, since they were not posted. The next command
        // therefore sends them without a question about a double message, and reports two bulks.
        EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(msg_status ORDER BY id) FROM whatsapp_message")),
                  QStringLiteral("C,W,W"));
    }
    {
        test::ProgressProbe probe;
        accueil.action(QStringLiteral("EnvoyerlesmessagesWhatsAppenattente1"))->trigger();
        EXPECT_EQ(dialogs->last(), QStringLiteral("Envoi des messages WhatsApp termine. Nombre de lots transmis : 2"));
    }
    test::ProgressProbe probe;
    sim.setWhatsAppBalance(250);
    accueil.action(QStringLiteral("SoldeWhatsApp1"))->trigger();
    EXPECT_TRUE(probe.labels.contains(QStringLiteral("Consultation du solde WhatsApp...")));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Solde WhatsApp restant : 250 message(s)."));
    // No progress window may stay open after the commands: being modal, it would block the main
    // window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The composition screen shows each recipient while it builds the messages (with
// "Annuler"), then the bulks it sends (with "Annuler" before each post); stopping during
// the build stores and sends nothing.
TEST_F(WhatsAppScreensTest, GenerationProgressAndStopBeforeStoring)
{
    // With two messages per bulk, the three messages of 6A make two bulks, of 2 and of 1.
    setParam(QStringLiteral("PARLO_WHATSAPP_MAX_MESSAGES_PER_BULK"), QStringLiteral("2"));
    {
        auto form = compose(QStringLiteral("tovia_student_absent"), QStringLiteral("6A"));
        tickAll(*form);
        test::ProgressProbe probe;
        // The stop falls on the third of four recipients, when the first ones have already been
        // handled. The empty table shows that rows are not written as they are built but after the
        // whole list is done.
        probe.cancelWhen([](const QString& label) {
            return label.startsWith(QStringLiteral("Préparation des messages : destinataire 3 /"));
        });
        form->ButtonEnvoyer->click();
        EXPECT_TRUE(probe.cancelled);
        EXPECT_EQ(dialogs->last(),
                  QStringLiteral("Génération annulée : aucun message WhatsApp n'a été enregistré ni envoyé."));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")), QStringLiteral("0"));
        EXPECT_TRUE(sim.requestLog().isEmpty());
    }
    // The same class and template serve again. This works because the stopped run left no row that
    // would count as an earlier message for the occasion.
    auto form = compose(QStringLiteral("tovia_student_absent"), QStringLiteral("6A"));
    tickAll(*form);
    test::ProgressProbe probe;
    form->ButtonEnvoyer->click();
    // One window serves both stages, the preparation and the sending.
    EXPECT_EQ(probe.names, QStringList{QStringLiteral("ProgressDialogGeneration")});
    // The total is 4, the number of ticked students, and not the 3 messages that come out: E4 is
    // counted although he has no number.
    for (const char* label : {"Préparation des messages : destinataire 1 / 4", "Préparation des messages : destinataire 4 / 4"})
        EXPECT_TRUE(probe.cancellable.contains(QString::fromUtf8(label))) << label;
    for (const char* label : {"Envoi du lot 1 sur 2...", "Envoi du lot 2 sur 2..."}) {
        EXPECT_TRUE(probe.labels.contains(QString::fromUtf8(label))) << label;
        EXPECT_TRUE(probe.cancellable.contains(QString::fromUtf8(label))) << label;
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE msg_status = 'C'")), QStringLiteral("3"));
}

TEST_F(WhatsAppScreensTest, FeesListsBalancesAndReceipts)
{
    // The data is made to give known balances. E1 owes 50,000 and 10,000 and has paid 50,000:
    // 10,000 left. E5 owes 50,000 and has paid 20,000: 30,000 left, as the 5,000 of R3, a receipt
    // in state A, do not count. E3's instalment is itself in state A, so he owes nothing.
    test::runSql(YearDatabaseName(year), QStringLiteral(R"sql(
DELETE FROM versement; DELETE FROM recu; DELETE FROM tranche_eleve; DELETE FROM tranche; DELETE FROM frais_niveau;
DELETE FROM frais;
INSERT INTO frais (id, libelle, montant, priorite) VALUES (3, 'Scolarité', 50000, 2), (7, 'APEE', 10000, 1),
  (9, 'Cantine', 20000, 3);
INSERT INTO frais_niveau (id, id_frais, code_niveau, optionnel) VALUES (1, 3, '6E', '0'), (2, 7, '6E', '0'),
  (3, 9, '6E', '1');
INSERT INTO tranche (id, id_frais, libelle, montant) VALUES (1, 3, 'T1', 50000), (2, 7, 'T1', 10000);
INSERT INTO tranche_eleve (id, id_tranche, mat_eleve, montant, etat) VALUES (1, 1, 'E1', 50000, 'V'),
  (2, 2, 'E1', 10000, 'V'), (3, 1, 'E5', 50000, 'V'), (4, 1, 'E3', 50000, 'A');
INSERT INTO recu (numero, montant_du_versement, solde, mat_eleve, `date`, etat) VALUES
  ('R1', 50000, 10000, 'E1', '2025-03-12', 'V'), ('R2', 20000, 30000, 'E5', '2025-03-12', 'V'),
  ('R3', 5000, 0, 'E5', '2025-03-12', 'A'), ('R4', 1000, 0, 'GONE', '2025-03-12', 'V');
INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu) VALUES (1, 50000, 1, 'R1'), (2, 20000, 3, 'R2'),
  (3, 5000, 3, 'R3');
)sql"));
    QStringList fees;
    for (const auto& f : LoadWhatsAppFrais(year, 0, QStringLiteral("6E")))
        fees.append(f->GetLibelle());
    // "Cantine" is missing because it is optional for the level. Without a level, as below, the
    // two compulsory fees are found again.
    EXPECT_EQ(fees, (QStringList{QStringLiteral("Scolarité"), QStringLiteral("APEE")}));
    EXPECT_EQ(LoadWhatsAppFrais(year, 1, QString()).size(), 2);

    TWhatsAppRecipientFiltre filtre;
    // The 1,200 students of 6C have matricules in C and owe nothing, so they would fill the list
    // of those in order. They are left out of the comparison.
    auto balances = [&](TStatutReglement statut) {
        QStringList result;
        for (const TFraisEleveChoice& c : LoadWhatsAppStudentsWithBalance(year, filtre, {3, 7}, statut))
            if (!c.CEleve->GetMatricule().startsWith(QLatin1Char('C')))
                result.append(c.CEleve->GetMatricule() + QLatin1Char('=') + QString::number(c.Solde));
        return result;
    };
    EXPECT_EQ(balances(TStatutReglement::PasEnRegle),
              (QStringList{QStringLiteral("E1=10000"), QStringLiteral("E5=30000")}));
    // Students with no instalment at all count as being in order, with a balance of 0.
    EXPECT_EQ(balances(TStatutReglement::EnRegle),
              (QStringList{QStringLiteral("E2=0"), QStringLiteral("E3=0"), QStringLiteral("E4=0")}));

    QStringList receipts;
    for (const auto& r : LoadWhatsAppReceipts(year, filtre, QDate(2025, 3, 12)))
        receipts.append(r->GetNumero());
    // All four receipts bear this date. R3 is left out for its state A, and R4 because its student
    // GONE is not in the school.
    EXPECT_EQ(receipts, (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));

    // The payment confirmation on the screen: one receipt ticked.
    auto form = std::make_unique<TFormEnvoieMessageWhatsApp>(year);
    // The row is added after the form is built but before FormCreate, which is the step that reads
    // the templates.
    test::runSql(YearDatabaseName(year), QStringLiteral("INSERT INTO whatsapp_template (template_name, param_count, "
                                                        "expected_param_count, status) VALUES "
                                                        "('tovia_student_school_fees_payement', 6, 6, 'APPROVED')"));
    form->FormCreate();
    form->ComboBoxTemplate->setCurrentIndex(form->ComboBoxTemplate->findData(QStringLiteral("tovia_student_school_fees_payement")));
    form->DateTimePickerDate->setDate(QDate(2025, 3, 12));
    // For this template the list that normally holds the students holds the receipts of the chosen
    // day, here R1 and R2.
    ASSERT_EQ(form->CheckListBoxEleves->count(), 2);
    EXPECT_EQ(form->CheckListBoxEleves->item(0)->text(), QStringLiteral("R1, E1, ABENA Marie, 50 000"));
    form->CheckListBoxEleves->item(0)->setCheckState(Qt::Checked);
    form->ButtonEnvoyer->click();
    // The fee label is typed by the user and cannot be found from the receipt, so the sending is
    // refused while it is empty.
    EXPECT_EQ(dialogs->last(), QStringLiteral("Vous devez indiquer le libelle du frais concerne."));
    form->EditLibelleFrais->setText(QStringLiteral("Scolarité"));
    form->ButtonEnvoyer->click();
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("1 message(s) genere(s) et 1 lot(s)"))) << dialogs->last().toStdString();
    // The two amounts are those of the receipt R1: 50 000 paid and 10 000 still due after it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT template_params FROM whatsapp_message")),
              QStringLiteral("[\"ABENA Marie\",\"6A\",\"50 000\",\"Scolarité\",\"10 000\",\"Lycée \\\"Les Pins\\\"\"]"));

    // The fee deadline reminder: the compulsory fees of the class's level, the students who
    // still owe on the ticked fees, their balance and the fees in the reference.
    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE whatsapp_template SET inactive_reason = NULL, status = "
                                                    "'APPROVED' WHERE template_name = 'school_fees_deadline'"));
    // The template was inactive until the update above, which has to come before this call because
    // the screen reads its templates when it is created.
    auto deadline = compose(QStringLiteral("school_fees_deadline"), QStringLiteral("6A"));
    deadline->DateTimePickerDate->setDate(QDate(2025, 3, 31));
    ASSERT_EQ(deadline->CheckListBoxFrais->count(), 2);
    // No student is listed before a fee is ticked, since the balances are worked out on the ticked
    // fees.
    EXPECT_EQ(deadline->CheckListBoxEleves->count(), 0);
    deadline->CheckListBoxFrais->item(0)->setCheckState(Qt::Checked);
    deadline->CheckListBoxFrais->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(deadline->GetSelectedFraisIds(), QStringLiteral("3, 7"));
    // Ticking the fees reloads the students. In 6A one still owes: E1 has paid "Scolarité" in full
    // but not the 10,000 of "APEE". E5 owes too but is in 6B.
    ASSERT_EQ(deadline->CheckListBoxEleves->count(), 1);
    EXPECT_TRUE(deadline->CheckListBoxEleves->item(0)->text().endsWith(QStringLiteral(", 10 000")));
    tickAll(*deadline);
    deadline->ButtonEnvoyer->click();
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("1 message(s) genere(s) et 1 lot(s)"))) << dialogs->last().toStdString();
    // The same two fees appear in two forms: their ids, 3_7, in the reference that marks the
    // occasion, and their labels in the text the parents read.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(occasion_ref, ' ', template_params) FROM whatsapp_message WHERE "
                                    "template_name = 'school_fees_deadline'")),
              QStringLiteral("school_fees_deadline-20250331-FRAIS-3_7 [\"ABENA Marie\",\"6A\",\"10 000\",\"Scolarité, "
                             "APEE\",\"31/03/2025\",\"Lycée \\\"Les Pins\\\"\"]"));
}

} // namespace

// "Renvoyer aux echecs" in the status list: each failed message of the selection goes once
// more, at once, with a new message id, the same template, parameters and occasion, to the
// number the school's records hold now; a person without a number is counted; the failed
// rows stay as they are, and none goes twice.
TEST_F(WhatsAppScreensTest, StatusListGivesFailedMessagesOneSecondChance)
{
    const QString params = QStringLiteral("[\"ABENA Marie\",\"12/03/2025\",\"Lycee\"]");
    auto message = [&](const char* mat, const char* to) {
        return std::make_shared<TWhatsAppMessage>(-1, QLatin1String(mat), -1, QLatin1String(to),
                                                  QStringLiteral("tovia_student_absent"), params,
                                                  QStringLiteral("absence-2025-03-12"));
    };
    // Each message has its role. E1 failed on an old number and his record now holds 677000001; E5
    // failed on the number he still has; E4 failed and his record has no number; E2 did not fail
    // and must be left aside.
    TWhatsAppMessageList messages{message("E1", "699999991"), message("E5", "677000005"), message("E4", "699999994"),
                                  message("E2", "677000002")};
    ASSERT_EQ(TWhatsAppMessage::SaveAll(year, messages, 10), 4);
    ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE whatsapp_message SET msg_status = IF(mat_eleve = 'E2', 'R', "
                                                    "'E'), errormessage = 'Numero inconnu'"));
    QList<qlonglong> ids;
    for (const QString& id : scalar(QStringLiteral("SELECT GROUP_CONCAT(id) FROM whatsapp_message")).split(QLatin1Char(',')))
        ids.append(id.toLongLong());
    // This reading is made before the resending and kept on purpose. It plays the part of a second
    // workstation whose view is out of date when it is used at the end.
    const TWhatsAppEchecs stale = LireWhatsAppEchoues(year, ids);
    ASSERT_EQ(stale.Echecs.size(), 3);
    TFormWhatsAppStatusList list(year, QStringLiteral("Parlo"));
    list.FormShow();
    ASSERT_EQ(list.Model()->rowCount(), 4);
    QPushButton* button = list.findChild<QPushButton*>(QStringLiteral("ButtonRenvoyerEchecs"));
    ASSERT_NE(button, nullptr);
    list.DBGrid1->selectAll();
    dialogs->clear();
    button->click();
    // Two dialogs, the question and the result. Of the four selected rows three are in error, and
    // of those three E4 has no number, so two messages go, in one bulk.
    ASSERT_EQ(dialogs->shown.size(), 2) << dialogs->texts().join(QStringLiteral(" // ")).toStdString();
    EXPECT_EQ(dialogs->shown.at(0).text,
              QStringLiteral("3 message(s) WhatsApp en erreur seront renvoyes une fois, avec le meme modele et les memes "
                             "parametres, au numero que le dossier de la personne porte aujourd'hui.\r\n1 message(s) de "
                             "la selection ne sont pas en erreur : ils sont laisses de cote.\r\n\r\nVoulez-vous renvoyer "
                             "ces messages ?"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("2 message(s) renvoye(s) ; nombre de lots acceptes par le serveur : 1.\r\n"
                                              "Numeros absents : 1"));
    // The new messages, sent at once, to the numbers of now.
    const QList<QJsonObject> sent = sentMessages();
    ASSERT_EQ(sent.size(), 2);
    QStringList to;
    for (const QJsonObject& m : sent) {
        to.append(m.value(QStringLiteral("to")).toString());
        EXPECT_EQ(m.value(QStringLiteral("templateName")).toString(), QStringLiteral("tovia_student_absent"));
        // The compact form has no blanks between the values, so the parameters can be compared
        // with the stored text byte for byte.
        EXPECT_EQ(QJsonDocument(m.value(QStringLiteral("templateParams")).toArray()).toJson(QJsonDocument::Compact),
                  params.toUtf8());
    }
    EXPECT_EQ(to, (QStringList{QStringLiteral("677000001"), QStringLiteral("677000005")}));
    // renvoi_de leads from each new row back to the failed one. The three 1s say that the
    // parameters are equal, that the message id differs and that cle_occasion is empty, although
    // occasion_ref is copied. CONCAT_WS skips NULL values, so an unset column would shorten the
    // line and fail the comparison.
    EXPECT_EQ(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', r.mat_eleve, r.`to`, r.occasion_ref, "
                                    "r.template_params = f.template_params, r.external_msg_id <> f.external_msg_id, "
                                    "r.cle_occasion IS NULL, r.msg_status) ORDER BY r.id) FROM whatsapp_message r "
                                    "JOIN whatsapp_message f ON f.id = r.renvoi_de")),
              QStringLiteral("E1|677000001|absence-2025-03-12|1|1|1|C,E5|677000005|absence-2025-03-12|1|1|1|C"));
    // The failed rows are as they were.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message WHERE renvoi_de IS NULL AND msg_status = 'E' "
                                    "AND errormessage = 'Numero inconnu'")),
              QStringLiteral("3"));

    // A workstation that read the failed messages before: nothing goes twice.
    const TWhatsAppRenvoiResult again = StoreWhatsAppRenvois(year, stale.Echecs, 10);
    // The old list still names three failures. The two already sent again are counted as Previous,
    // E4 as Absent, and nothing is stored.
    EXPECT_EQ(again.Stored, 0);
    EXPECT_EQ(again.Previous, 2);
    EXPECT_EQ(again.Absent, 1);
    // Six rows: the four first ones and the two second chances. The insert tried below reuses the
    // renvoi_de of one of these two with a new message id, so the repeated link to the failed row
    // is what the database has to refuse.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")), QStringLiteral("6"));
    // And the database itself refuses a second chance of the same failed row.
    EXPECT_THROW(ExecSql(dm->YearSQLConnection(),
                         QStringLiteral("INSERT INTO whatsapp_message (template_name, external_msg_id, renvoi_de) "
                                        "SELECT 't', 'WA-MSG-X', renvoi_de FROM whatsapp_message WHERE renvoi_de IS NOT NULL LIMIT 1")),
                 DatabaseError);
}
