// Hostile texts through the WhatsApp composition screen: students whose names hold every
// text of the corpus, and the same texts typed as the meeting's time and room and as the
// fee's label. Each message is stored with its texts literally and reaches the gateway as
// well-formed JSON carrying them literally, or the screen refuses with its own message.

#include "whatsapp_fixture.h"

#include "school/UniteCClasse.h"
#include "sms/forms/GenerationWidgets.h"
#include "support/hostileinputs.h"
#include "whatsapp/forms/UnitEnvoieMessageWhatsApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace parlo;

namespace {

// One class, 6H, in one level, with one fee of 50000 due in a single instalment. The old rows go
// first because the inserts use fixed keys, which the per-student rows then refer to (class 6H,
// instalment 1).
const char* const kSchool = R"sql(
DELETE FROM configuration; DELETE FROM eleve; DELETE FROM personne; DELETE FROM classe; DELETE FROM niveau;
DELETE FROM section; DELETE FROM langue; DELETE FROM versement; DELETE FROM recu; DELETE FROM tranche_eleve;
DELETE FROM tranche; DELETE FROM frais_niveau; DELETE FROM frais;
INSERT INTO configuration (nom_fr) VALUES ('Lycée de la Paix');
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6H', '6e H', '6E', 1);
INSERT INTO frais (id, libelle, montant, priorite) VALUES (3, 'Scolarité', 50000, 1);
INSERT INTO frais_niveau (id, id_frais, code_niveau, optionnel) VALUES (1, 3, '6E', '0');
INSERT INTO tranche (id, id_frais, libelle, montant) VALUES (1, 3, 'T1', 50000);
)sql";

// The same day as the receipts inserted for the students, '2025-03-12'; change both together.
const QDate kDay(2025, 3, 12);

// What a message is expected to carry; the phone is the key that pairs a student with the stored
// and the received message.
struct Student {
    QString phone;
    QString name; // as the school record holds it: family name, space, first name
};

// The students are created once for the suite, the template rows before each test. A test opens
// one form, then for each corpus text empties whatsapp_message, types the text, ticks every
// student, sends, and compares what the database and the gateway hold.
class WhatsAppHostileInputTest : public test::WhatsAppFixture {
protected:
    // One student per corpus text: the text as family name and as first name, each cut
    // to its column; one receipt of the day each.
    static void SetUpTestSuite()
    {
        WhatsAppFixture::SetUpTestSuite();
        const QString db = YearDatabaseName(year);
        test::runSql(db, QString::fromUtf8(kSchool));
        // The list is static and would otherwise grow if the suite were set up again in the same
        // process, as with repeated runs.
        students.clear();
        int n = 0;
        for (const test::HostileInput& input : test::HostileInputs()) {
            ++n;
            const QString mat = QStringLiteral("H%1").arg(n, 2, 10, QLatin1Char('0'));
            // n = 7 gives mat H07 and phone 677100007, so phones are unique. The name repeats the
            // cuts of the insert below: a text of 200 characters gives 100 + 1 + 150 = 251.
            const Student s{QStringLiteral("6771%1").arg(n, 5, 10, QLatin1Char('0')),
                            input.value.left(100) + QLatin1Char(' ') + input.value.left(150)};
            // The corpus text goes in as bound values, so its quotes and backslashes cannot alter
            // the statement.
            test::ExecAsAdmin(db, QStringLiteral("INSERT INTO personne (mat, nom, pnom, tel) VALUES (:m, :n, :p, :t)"),
                              {{QStringLiteral(":m"), mat},
                               {QStringLiteral(":n"), input.value.left(100)},
                               {QStringLiteral(":p"), input.value.left(150)},
                               {QStringLiteral(":t"), s.phone}});
            // Only the generated mat and number are pasted into this SQL. For n = 7, receipt RH07
            // records 20000 paid of the 50000 due, leaving 30000, and 7 is the id of both the
            // tranche_eleve and the versement row.
            test::runSql(db, QStringLiteral("INSERT INTO eleve (mat, idclasse, exclu) VALUES ('%1', '6H', '0');"
                                            "INSERT INTO tranche_eleve (id, id_tranche, mat_eleve, montant, etat) "
                                            "VALUES (%2, 1, '%1', 50000, 'V');"
                                            "INSERT INTO recu (numero, montant_du_versement, solde, mat_eleve, `date`, etat) "
                                            "VALUES ('R%1', 20000, 30000, '%1', '2025-03-12', 'V');"
                                            "INSERT INTO versement (id, montant, id_tranche_eleve, numero_recu) "
                                            "VALUES (%2, 20000, %2, 'R%1');")
                                 .arg(mat)
                                 .arg(n));
            students.append(s);
        }
    }

    void SetUp() override
    {
        WhatsAppFixture::SetUp();
        // Both templates declare six parameters, the count sendAndCheck requires in each message.
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("INSERT INTO whatsapp_template (template_name, param_count, expected_param_count, "
                                    "status) VALUES ('tovia_parent_meeting', 6, 6, 'APPROVED'), "
                                    "('tovia_student_school_fees_payement', 6, 6, 'APPROVED')"));
    }

    // Returns a form with the template chosen and the date set; the caller still types the texts
    // and ticks the students. A template absent from the list is reported with EXPECT, as ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<TFormEnvoieMessageWhatsApp> compose(const QString& templateName)
    {
        auto form = std::make_unique<TFormEnvoieMessageWhatsApp>(year);
        form->FormCreate();
        const int t = form->ComboBoxTemplate->findData(templateName);
        EXPECT_GE(t, 0) << templateName.toStdString();
        form->ComboBoxTemplate->setCurrentIndex(t);
        form->DateTimePickerDate->setDate(kDay);
        return form;
    }

    // Called again before each send, so the result does not depend on the ticks left by the
    // previous one.
    static void tickAll(TFormEnvoieMessageWhatsApp& form)
    {
        for (int i = 0; i < form.CheckListBoxEleves->count(); ++i)
            form.CheckListBoxEleves->item(i)->setCheckState(Qt::Checked);
    }

    // The messages the gateway received since the log was cleared, by phone; every body
    // must be well-formed JSON.
    QMap<QString, QJsonArray> received()
    {
        // A second message to the same phone would replace the first here, so the map's size
        // counts phones, not messages.
        QMap<QString, QJsonArray> result;
        for (const auto& r : sim.requestLog()) {
            if (!r.path.endsWith(QLatin1String("/send")))
                continue;
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(r.body, &error);
            // A malformed body fails the test but does not stop the loop; it yields no messages,
            // so its phones are missing from the result.
            EXPECT_EQ(error.error, QJsonParseError::NoError) << test::Printable(QString::fromUtf8(r.body));
            for (const QJsonValue& m : doc.object().value(QStringLiteral("messages")).toArray())
                result.insert(m[QStringLiteral("to")].toString(), m[QStringLiteral("templateParams")].toArray());
        }
        return result;
    }

    // The parameters stored for each phone, read back as JSON.
    QMap<QString, QJsonArray> stored()
    {
        QMap<QString, QJsonArray> result;
        // The column name is a reserved word in SQL, hence the backticks.
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT `to`, template_params FROM whatsapp_message"));
        q.exec();
        while (q.next()) {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(q.value(1).toString().toUtf8(), &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << test::Printable(q.value(1).toString());
            result.insert(q.value(0).toString(), doc.array());
        }
        return result;
    }

    // Sends from the screen and checks that each student's message carries its name and
    // the typed text at `position`, in the database and at the gateway; or that the screen
    // refused the text with one of its messages and stored nothing.
    void sendAndCheck(TFormEnvoieMessageWhatsApp& form, int position, const QString& typed, const QString& cutTo,
                      const QStringList& refusals)
    {
        // Both logs are emptied before the click, so the checks see this send only. The caller
        // must have emptied whatsapp_message too, because no row afterwards is read as a refusal.
        dialogs->clear();
        sim.clearLog();
        form.ButtonEnvoyer->click();
        if (scalar(QStringLiteral("SELECT COUNT(*) FROM whatsapp_message")) == QLatin1String("0")) {
            QStringList said;
            // A question is no refusal, so only the other kinds of dialog are compared with the
            // expected messages.
            for (const auto& entry : dialogs->shown)
                if (entry.kind != platform::DialogKind::Question)
                    said.append(entry.text);
            // std::nullopt stands for "nothing stored". Of cutTo, the text the edit field kept,
            // only the length is used.
            EXPECT_TRUE(test::StoredLiterallyOrRefused(typed, std::nullopt, cutTo.size(), said, refusals));
            return;
        }
        EXPECT_EQ(dialogs->last(), QStringLiteral("%1 message(s) genere(s) et 1 lot(s) envoye(s).\r\nConsultez le menu "
                                                  "WhatsApp > Consulter l'etat des messages pour le suivi.")
                                       .arg(students.size()));
        const QMap<QString, QJsonArray> atGateway = received();
        const QMap<QString, QJsonArray> inDatabase = stored();
        // Must hold before the lookups below, which give an empty array for an unknown phone.
        // ASSERT leaves only this helper; the caller goes on running.
        ASSERT_EQ(atGateway.size(), students.size());
        for (const Student& s : students) {
            SCOPED_TRACE(test::Printable(s.name));
            const QJsonArray params = atGateway.value(s.phone);
            ASSERT_EQ(params.size(), 6);
            // Compares the whole arrays, so a parameter changed between storing and sending shows
            // up even where no check below looks at it.
            EXPECT_EQ(inDatabase.value(s.phone), params);
            EXPECT_EQ(params[0].toString(), s.name);
            EXPECT_TRUE(test::StoredLiterallyOrRefused(typed, params[position].toString(), cutTo.size(), {}, {}));
            // The last parameter is the school's name, from the configuration row of kSchool.
            EXPECT_EQ(params[5].toString(), QStringLiteral("Lycée de la Paix"));
        }
    }

    static inline QList<Student> students;
};

// Types each text into both fields at once. The helper checks the time, parameter 3; the room,
// parameter 4, is checked here.
TEST_F(WhatsAppHostileInputTest, MeetingTimeAndRoomWithHostileStudentNames)
{
    auto form = compose(QStringLiteral("tovia_parent_meeting"));
    ASSERT_EQ(form->CheckListBoxEleves->count(), students.size());
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
        form->EditHeure->setText(input.value);
        form->EditSalle->setText(input.value);
        // The time is kept in the occasion's reference, after "tovia_parent_meeting-yyyyMMdd-".
        if (test::EditKeepsMoreThanColumn(form->EditHeure->text().trimmed(), 255 - 30, "meeting time"))
            continue;
        tickAll(*form);
        sendAndCheck(*form, 3, input.value, form->EditHeure->text(),
                     {QStringLiteral("Vous devez indiquer l'heure et la salle de la reunion.")});
        // Also catches an ASSERT that ended sendAndCheck early. The failure state lasts for the
        // whole test, so after one failure the room is not checked for later texts either.
        if (HasFailure())
            continue;
        const QMap<QString, QJsonArray> atGateway = received();
        // Empty when the screen refused the text, in which case there is no room to read.
        // Otherwise one message is enough, as the same room was typed for all students.
        if (!atGateway.isEmpty()) {
            EXPECT_TRUE(test::StoredLiterallyOrRefused(input.value, atGateway.first()[4].toString(),
                                                       form->EditSalle->text().size(), {}, {}));
        }
    }
}

// Only one field is typed here, and it arrives as parameter 3, so sendAndCheck covers the whole
// case and no check follows it.
TEST_F(WhatsAppHostileInputTest, FeeLabelWithHostileStudentNames)
{
    auto form = compose(QStringLiteral("tovia_student_school_fees_payement"));
    ASSERT_EQ(form->CheckListBoxEleves->count(), students.size());
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        test::runSql(YearDatabaseName(year), QStringLiteral("DELETE FROM whatsapp_message;"));
        form->EditLibelleFrais->setText(input.value);
        tickAll(*form);
        sendAndCheck(*form, 3, input.value, form->EditLibelleFrais->text(),
                     {QStringLiteral("Vous devez indiquer le libelle du frais concerne.")});
    }
}

} // namespace
