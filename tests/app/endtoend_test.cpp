// The first complete road, driven as a user would: a free-text campaign chosen in the
// message-type chooser, SMS generated for one class, sent by the main window's menu to the
// loopback gateway, their states polled until delivered, and the SMS list showing them
// received.

#include "admin/ListeSMSCommun.h"
#include "admin/UnitListeMessage.h"
#include "app/AccueilU.h"
#include "app/menuwiring.h"
#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "gatewaysimulator.h"
#include "sms/GenerationSMS.h"
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"
#include "sms/forms/UnitEnvoieMessageQuelquonqueEleve.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace parlo;
using platform::DialogButton;
using platform::DialogKind;

namespace {

// One section, one level, two classes: the three students of 6e A are the recipients, the
// student of 6e B must not be reached.
const char* const kSchool = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6A', '6e A', '6E', 1), ('6B', '6e B', '6E', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E1', 'ABENA', 'Marie', '677000001'),
  ('E2', 'BELLO', 'Jean', '677000002'), ('E3', 'CHOUA', 'Anne', '677000003'), ('E4', 'DJOKO', 'Paul', '677000004');
INSERT INTO eleve (mat, idclasse, en_regle, exclu) VALUES ('E1', '6A', '1', '0'), ('E2', '6A', '0', '0'),
  ('E3', '6A', '1', '0'), ('E4', '6B', '1', '0');
INSERT INTO sms_group (id, intitule, info, id_type_sms, sms_mask) VALUES
  (1, 'Réunion des parents', NULL, 13, 'Bonjour ${NOM_ELEVE}, réunion des parents samedi à 9h.');
)sql";

// Readable comparisons: one text a line.
std::string lines(const QStringList& texts) { return texts.join(QLatin1Char('\n')).toStdString(); }

// Picks an entry by its visible text, as a user would, and changes the index so that the screen's
// own handlers run. It returns void because the ASSERT macros require it; a failed one leaves this
// helper, not the calling test.
void select(QWidget& screen, const char* comboName, const QString& text)
{
    auto* combo = screen.findChild<QComboBox*>(QLatin1String(comboName));
    ASSERT_NE(combo, nullptr) << comboName;
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << comboName << ": " << text.toStdString();
    combo->setCurrentIndex(index);
}

TEST(EndToEnd, FreeTextSmsForAClassIsGeneratedSentPolledAndListedAsReceived)
{
    test::Installation inst(QStringLiteral("e2e"));
    const QString year = inst.addYear(QStringLiteral("a"), true);
    test::runSql(YearDatabaseName(year), QString::fromUtf8(kSchool));
    TMainDataModule dm;
    inst.connect(dm, year);

    gatewaysim::GatewaySimulator sim;
    ASSERT_TRUE(sim.start());
    TParametre::SetPassphrase(test::kTestPassphrase);
    const QList<std::pair<QString, QString>> parameters{
        {QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo")},
        {QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo")},
        {QStringLiteral("PARLO_SMS_API_BASE_URL"), sim.baseUrl().toString()},
        {QStringLiteral("PARLO_SMS_SENDER_NAME"), QStringLiteral("LYCEE")},
        // The polls below follow one another at once.
        {QStringLiteral("PARLO_MIN_STATUS_CHECK_DELAY"), QStringLiteral("0")},
    };
    for (const auto& [name, value] : parameters)
        TParametre::Update(year, name, value, QImage(), QStringLiteral("CH"), name);

    test::ScopedDialogs dialogs;
    TAccueil accueil;
    accueil.Annee = year;
    accueil.AnneeActive = true;
    accueil.Login = QStringLiteral("admin");
    accueil.ApplicationTitle = QStringLiteral("Parlo");
    WireMainMenu(accueil);

    // "&Nouveau": the campaign in the chooser, the one-SMS-per-number warning accepted
    // (OK), then the student screen it opens: the class, every student, "&Générer les SMS".
    {
        TSelectTypeMessageAEnvoyer chooser(accueil, accueil.ApplicationTitle, &accueil);
        chooser.LoadCampaigns();
        select(chooser, "ComboBoxSmsGroup", QStringLiteral("Réunion des parents"));
        bool generatorShown = false;
        chooser.ShowGenerator = [&](QDialog& generator) {
            generatorShown = true;
            auto* screen = qobject_cast<TUnitEnvoieMessageQuelquonqueEleveForm*>(&generator);
            ASSERT_NE(screen, nullptr);
            select(*screen, "ComboBoxSection", QStringLiteral("Enseignement général"));
            select(*screen, "ComboBoxNiveau", QStringLiteral("Sixième"));
            select(*screen, "ComboBoxClasse", QStringLiteral("6e A"));
            ASSERT_EQ(screen->findChild<QListWidget*>(QStringLiteral("CheckListBoxEleves"))->count(), 3);
            screen->findChild<QCheckBox*>(QStringLiteral("CheckBoxElevesSelectionner"))->click();
            screen->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        };
        dialogs->answers.push_back(DialogButton::Ok);
        chooser.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        ASSERT_TRUE(generatorShown);
    }
    EXPECT_EQ(lines(dialogs->texts()),
              lines({chooser::kConfirmation,
                     QStringLiteral("Campagne : Réunion des parents\r\nDestinataires cochés : 3\r\n\r\n")
                         + generation::kConfirmation,
                     QStringLiteral("Enregistrés: 3\r\nPrécédemment enregistrés: 0\r\nNuméros de télphone "
                                    "absents ou incorrects : 0\r\nNuméros déjà servis dans cette campagne ou plus "
                                    "haut dans la liste (écartés) : 0"),
                     generation::SuccessText(year)}));

    // "&Envoyer les SMS créés": one bulk of three messages, each with its student's name.
    dialogs->clear();
    accueil.action(QStringLiteral("EnvoyerlesSMScrs1"))->trigger();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Envoie des messages terminé\r\nNombre de bloc transmis : 1"));
    QList<gatewaysim::LoggedRequest> posts;
    for (const gatewaysim::LoggedRequest& r : sim.requestLog())
        if (r.method == QLatin1String("POST") && r.path.endsWith(QLatin1String("/send")))
            posts.append(r);
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject bulk = QJsonDocument::fromJson(posts[0].body).object();
    EXPECT_EQ(bulk.value(QStringLiteral("senderID")).toString(), QStringLiteral("LYCEE"));
    QStringList sent;
    for (const QJsonValue& m : bulk.value(QStringLiteral("messages")).toArray())
        sent.append(m[QStringLiteral("to")].toString() + QLatin1Char('|') + m[QStringLiteral("text")].toString());
    sent.sort();
    // The text goes out cleaned of the characters the gateway does not take ("à" → "a").
    const QString text = QStringLiteral("Bonjour %1, réunion des parents samedi a 9h.");
    EXPECT_EQ(lines(sent), lines({QStringLiteral("677000001|") + text.arg(QStringLiteral("ABENA Marie")),
                                  QStringLiteral("677000002|") + text.arg(QStringLiteral("BELLO Jean")),
                                  QStringLiteral("677000003|") + text.arg(QStringLiteral("CHOUA Anne"))}));

    // "&Consulter l'états des SMS" until nothing is left to check; the minimum delay between
    // two polls is not what this road is about.
    const QString upToDate = QStringLiteral("Les statuts des messages sont à jour\r\nAucune vérification à faire.");
    int polls = 0;
    while (!dialogs->texts().contains(upToDate) && polls < 6) {
        accueil.LastCheckLogTime = QDateTime();
        accueil.action(QStringLiteral("ConsulterltatsdesSMS1"))->trigger();
        ++polls;
    }
    EXPECT_TRUE(dialogs->texts().contains(upToDate)) << dialogs->texts().join(QStringLiteral("\n")).toStdString();
    for (const auto& shown : dialogs->shown)
        EXPECT_EQ(shown.kind, DialogKind::Information) << shown.text.toStdString();

    // "&Consulter": the three SMS of the week, received.
    TFormListeMessage list(year, {}, &accueil);
    list.Trich = QStringLiteral("local_sent_at");
    list.Trisens = QStringLiteral("DESC");
    list.Initialiser();
    const TSmsListModel* model = list.Model();
    int eleveColumn = -1;
    int statutColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (title == QStringLiteral("Elève"))
            eleveColumn = c;
        else if (title == QLatin1String("Statut"))
            statutColumn = c;
    }
    ASSERT_GE(eleveColumn, 0);
    ASSERT_GE(statutColumn, 0);
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows.append(model->index(r, eleveColumn).data().toString() + QLatin1Char('|')
                    + model->index(r, statutColumn).data().toString());
    rows.sort();
    EXPECT_EQ(lines(rows), lines({QStringLiteral("E1 -- ABENA Marie|Received"),
                                  QStringLiteral("E2 -- BELLO Jean|Received"),
                                  QStringLiteral("E3 -- CHOUA Anne|Received")}));
    sim.stop();
}

} // namespace
