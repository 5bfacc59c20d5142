// The home view of the main window on a known year: its figures (one statement) match the
// lists they open (SMS to students, SMS to staff and contacts, WhatsApp apart), a click opens the list narrowed to its figure, the figures follow a
// command, the balances are asked only on the button, and "Start service" / "Stop Service"
// switch the agent's sending for an administrator only.

#include "admin/NumerosACorrigerU.h"
#include "admin/UnitListeMessage.h"
#include "admin/UnitListeMessagePersonnel.h"
#include "agent/Agent.h"
#include "agent/SuiviAccueil.h"
#include "app/AccueilU.h"
#include "app/TableauSuivi.h"
#include "app/menuwiring.h"
#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sharedroutines.h"
#include "data/sqlquery.h"
#include "data/statementcounter.h"
#include "gatewaysimulator.h"
#include "sms/SMS.h"
#include "sms/SmsGateway.h"
#include "support/installation.h"
#include "support/testenv.h"
#include "whatsapp/WhatsAppStatusQuery.h"
#include "whatsapp/forms/UnitWhatsAppStatusList.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

const char* kSchool = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6A', '6e A', '6E', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E01', 'ABENA', 'Marie', '677000001'), ('E02', 'BELLO', 'Jean', '677000002'),
 ('E03', 'CHOUA', 'Anne', NULL), ('E04', 'DJOKO', 'Paul', '6770A0002'), ('E05', 'EKANI', 'Luc', '67700');
INSERT INTO eleve (mat, idclasse) VALUES ('E01', '6A'), ('E02', '6A'), ('E03', '6A'), ('E04', '6A'), ('E05', '6A');
INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) VALUES (1, 'Réunion des parents', 13, ''),
 (2, 'Conseil de classe', 110, '');
INSERT INTO messages (id, content) VALUES ('T1', 'Réunion lundi à 10h'), ('T2', 'Conseil de classe mardi à 15h');
INSERT INTO contact (id, name, phone_number) VALUES (1, 'NGONO Paul', '699100001'), (2, 'ESSOMBA Luc', '699100002');
)sql";

// Each row says which figure it feeds. "Today" is noon of the server's day.
const char* kMessages = R"sql(
SET @today = CURDATE() + INTERVAL 12 HOUR;
-- Many rows share one (campaign, student, number): they stand for messages of earlier
-- generations, kept as copies (doublon) beside one another.
INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, local_sent_at, `to`, bulk_id, message_id, msg_id,
                 status_name, sent_at, done_at, doublon) VALUES
 (1, 13, 1, 'E01', @today, '677000001', NULL, 'M1', 'T1', 'W', NULL, NULL, 1),                  -- waiting
 (2, 13, 1, 'E02', @today - INTERVAL 9 DAY, '677000002', NULL, 'M2', 'T1', 'W', NULL, NULL, 2),  -- waiting
 (3, 13, 1, 'E01', @today, '677000001', 'B1', 'M3', 'T1', 'C', @today, NULL, 3),                 -- sent today
 (4, 13, 1, 'E02', @today - INTERVAL 1 DAY, '677000002', 'B1', 'M4', 'T1', 'R', @today, @today, 4), -- sent and delivered today
 (5, 13, 1, 'E01', @today - INTERVAL 2 DAY, '677000001', 'B2', 'M5', 'T1', 'R', NULL,
  @today - INTERVAL 1 DAY, 5),                                                                     -- delivered yesterday
 (6, 13, 1, 'E02', @today - INTERVAL 3 DAY, '677000002', 'B3', 'M6', 'T1', 'E', NULL,
  @today - INTERVAL 3 DAY, 6),                                                                     -- failed this week
 (7, 13, 1, 'E01', @today - INTERVAL 10 DAY, '677000001', 'B4', 'M7', 'T1', 'Ex', NULL,
  @today - INTERVAL 10 DAY, 7),                                                                    -- failed long ago
 (8, 13, 1, 'E01', @today, '677000001', 'BU', 'M8', 'T1', 'U', NULL, NULL, 8),                   -- uncertain bulk BU
 (9, 13, 1, 'E02', @today, '677000002', 'BU', 'M9', 'T1', 'U', NULL, NULL, 9),
 (10, 13, 1, 'E05', @today, '67700', 'B5', 'M10', 'T1', 'E', @today, @today, 10),                 -- sent today, refused number
 (16, 13, 1, 'E01', @today - INTERVAL 1 DAY, '677000001', 'B6', 'M16', 'T1', 'C', @today - INTERVAL 1 DAY,
  NULL, 16),                                                                                        -- sent yesterday
 (17, 13, 1, 'E02', @today - INTERVAL 20 DAY, '677000002', 'B7', 'M17', 'T1', 'S', @today - INTERVAL 20 DAY,
  NULL, 17),                                                                                        -- no longer followed
 (18, 13, 1, 'E01', @today - INTERVAL 15 DAY, '677000001', 'B8', 'M18', 'T1', 'C', @today - INTERVAL 15 DAY,
  NULL, 18);                                                                                        -- followed still
-- Scheduled for the day after tomorrow: counted apart from what waits for the next send.
INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, contact_id, local_sent_at, `to`, bulk_id, message_id,
                 msg_id, status_name, not_before, doublon) VALUES
 (20, 13, 1, 'E01', NULL, @today, '677000001', 'BS', 'M20', 'T1', 'W', @today + INTERVAL 2 DAY, 20),
 (21, 110, 2, NULL, 2, @today, '699100002', 'BPS', 'P21', 'T2', 'W', @today + INTERVAL 2 DAY, 21);
-- SMS to staff and contacts: counted apart, as they are listed apart.
INSERT INTO sms (id, id_type_sms, sms_group_id, contact_id, local_sent_at, `to`, bulk_id, message_id, msg_id,
                 status_name, sent_at, done_at, doublon) VALUES
 (11, 110, 2, 1, @today, '699100001', NULL, 'P1', 'T2', 'W', NULL, NULL, 1),                     -- waiting
 (12, 110, 2, 1, @today, '699100001', 'BP', 'P2', 'T2', 'C', @today, NULL, 2),                    -- sent today
 (13, 110, 2, 2, @today - INTERVAL 1 DAY, '699100002', 'BP', 'P3', 'T2', 'R', @today, @today, 3), -- sent and delivered today
 (14, 110, 2, 2, @today - INTERVAL 2 DAY, '699100002', 'BQ', 'P4', 'T2', 'E', @today,
  @today, 4),                                                                                       -- sent today and failed
 (15, 110, 2, 1, @today, '699100001', 'BPU', 'P5', 'T2', 'U', NULL, NULL, 5),                     -- uncertain bulk BPU
 (19, 110, 2, 2, @today - INTERVAL 16 DAY, '699100002', 'BR', 'P6', 'T2', 'C', @today - INTERVAL 16 DAY,
  NULL, 6);                                                                                         -- no longer followed
INSERT INTO whatsapp_message (id, mat_eleve, `to`, template_name, msg_status, bulk_id, created_at, sent_at, done_at) VALUES
 (1, 'E01', '677000001', 'reunion', 'W', 'WA', @today, NULL, NULL),
 (2, 'E02', '677000002', 'reunion', 'W', 'WA', @today, NULL, NULL),
 (3, 'E01', '677000001', 'reunion', 'W', 'WB', @today - INTERVAL 20 DAY, NULL, NULL),
 (4, 'E01', '677000001', 'reunion', 'S', 'WC', @today, @today, NULL),                          -- sent today
 (5, 'E02', '677000002', 'reunion', 'R', 'WC', @today, @today, @today),                        -- sent and delivered today
 (6, 'E01', '677000001', 'reunion', 'R', 'WD', @today - INTERVAL 1 DAY, @today - INTERVAL 1 DAY,
  @today + INTERVAL 1 HOUR),                                                                    -- delivered today, sent yesterday
 (7, 'E02', '677000002', 'reunion', 'E', 'WE', @today - INTERVAL 2 DAY, @today - INTERVAL 2 DAY,
  @today - INTERVAL 2 DAY),                                                                     -- failed this week
 (8, 'E02', '677000002', 'reunion', 'E', 'WF', @today - INTERVAL 8 DAY, @today - INTERVAL 8 DAY,
  @today - INTERVAL 8 DAY),                                                                     -- failed long ago
 (9, 'E01', '677000001', 'reunion', 'U', 'WU1', @today, @today, NULL),                         -- two uncertain bulks
 (10, 'E02', '677000002', 'reunion', 'U', 'WU1', @today, @today, NULL),
 (11, 'E02', '677000002', 'reunion', 'U', 'WU2', @today, @today, NULL);
INSERT INTO whatsapp_message (id, mat_eleve, `to`, template_name, msg_status, bulk_id, created_at, not_before) VALUES
 (12, 'E02', '677000002', 'reunion', 'W', 'WS', @today, @today + INTERVAL 2 DAY);                -- scheduled
INSERT INTO sms_numero_a_corriger (sms_group_id, mat_eleve, numero, motif, ecarte_le) VALUES
 (1, 'E03', '', 'Numéro absent', @today), (1, 'E04', '6770A0002', 'Numéro contenant des lettres', @today);
UPDATE parametres SET valeur_text = '1' WHERE nom = 'PARLO_AGENT_MAY_SEND';
UPDATE parametres SET valeur_text = '2025-01-02 03:04:05' WHERE nom = 'PARLO_AGENT_LAST_RUN';
)sql";

constexpr TCanalSuivi kEleves = TCanalSuivi::SmsEleves;
constexpr TCanalSuivi kPersonnel = TCanalSuivi::SmsPersonnel;
constexpr TCanalSuivi kWhatsApp = TCanalSuivi::WhatsApp;

struct Figure {
    TCanalSuivi liste;
    TSuivi suivi;
    int value;     // the figure shown
    int listRows;  // the rows of the list it opens (the uncertain figure counts bulks)
};
const Figure kFigures[] = {
    {kEleves, TSuivi::EnAttente, 2, 2},          {kEleves, TSuivi::EnvoyesAujourdhui, 3, 3},
    {kEleves, TSuivi::RemisAujourdhui, 1, 1},    {kEleves, TSuivi::EchecsSeptJours, 2, 2},
    {kEleves, TSuivi::Incertains, 1, 2},         {kPersonnel, TSuivi::EnAttente, 1, 1},
    {kPersonnel, TSuivi::EnvoyesAujourdhui, 3, 3}, {kPersonnel, TSuivi::RemisAujourdhui, 1, 1},
    {kPersonnel, TSuivi::EchecsSeptJours, 1, 1}, {kPersonnel, TSuivi::Incertains, 1, 1},
    {kWhatsApp, TSuivi::EnAttente, 3, 3},        {kWhatsApp, TSuivi::EnvoyesAujourdhui, 2, 2},
    {kWhatsApp, TSuivi::RemisAujourdhui, 2, 2},  {kWhatsApp, TSuivi::EchecsSeptJours, 1, 1},
    {kWhatsApp, TSuivi::Incertains, 2, 3},
    {kEleves, TSuivi::Programmes, 1, 1},         {kPersonnel, TSuivi::Programmes, 1, 1},
    {kWhatsApp, TSuivi::Programmes, 1, 1},
};

const char* nomListe(TCanalSuivi liste)
{
    return liste == kEleves ? "SMS élèves " : liste == kPersonnel ? "SMS personnel " : "WhatsApp ";
}

// Runs Handle on the modal form of type Form as soon as it shows (a polling timer, as the
// form may open after nested event loops), then closes it.
template <class Form, class Handle>
void onModal(Handle handle)
{
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        if (auto* form = qobject_cast<Form*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            handle(*form);
            form->reject();
        }
    });
    timer->start();
}

const QString kAdmin = QStringLiteral("ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES");

class SuiviAccueilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst = std::make_unique<test::Installation>(QStringLiteral("suivi"));
        year = inst->addYear(QStringLiteral("a"), true);
        test::runSql(YearDatabaseName(year), QLatin1String(kSchool));
        test::runSql(YearDatabaseName(year), QLatin1String(kMessages));
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, year);
        ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE sms SET status_description = :d WHERE id = 10"),
                {{QStringLiteral(":d"), smsgateway::kRecipientRefused}});
    }
    void TearDown() override
    {
        accueil.reset();
        dm.reset();
    }
    TAccueil& openAccueil(const QStringList& droits = {})
    {
        accueil = std::make_unique<TAccueil>();
        accueil->Annee = year;
        accueil->AnneeActive = true;
        accueil->Login = QStringLiteral("secretaire");
        accueil->Droits = droits;
        WireMainMenu(*accueil);
        accueil->show();
        return *accueil;
    }
    QString figureText(TCanalSuivi liste, TSuivi suivi) const
    {
        return accueil->TableauSuivi->Bouton(liste, suivi)->text();
    }
    int rows(const TSmsListQuery& q) const
    {
        QSqlQuery query(dm->YearSQLConnection());
        EXPECT_TRUE(query.prepare(q.Sql));
        for (const auto& [name, value] : q.Binds)
            query.bindValue(name, value);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        int n = 0;
        while (query.next())
            ++n;
        return n;
    }

    std::unique_ptr<test::Installation> inst;
    QString year;
    std::unique_ptr<TMainDataModule> dm;
    test::ScopedDialogs dialogs;
    std::unique_ptr<TAccueil> accueil;
};

// Every figure in one statement, each equal to what the list it opens holds.
TEST_F(SuiviAccueilTest, FiguresInOneStatementMatchTheirLists)
{
    const quint64 before = ExecutedStatements();
    const TSuiviAccueil suivi = LireSuiviAccueil(year);
    EXPECT_EQ(ExecutedStatements() - before, 1u);

    for (const Figure& f : kFigures) {
        SCOPED_TRACE(nomListe(f.liste) + SuiviLibelle(f.suivi).toStdString());
        EXPECT_EQ(suivi.De(f.liste).Valeur(f.suivi), f.value);
        if (f.liste == kEleves) {
            TListeMessageFiltre filtre;
            filtre.Suivi = f.suivi;
            EXPECT_EQ(rows(BuildListeMessageQuery(year, filtre)), f.listRows);
        } else if (f.liste == kPersonnel) {
            TListeMessagePersonnelFiltre filtre;
            filtre.Suivi = f.suivi;
            EXPECT_EQ(rows(BuildListeMessagePersonnelQuery(year, filtre)), f.listRows);
        } else {
            TWhatsAppStatusFiltre filtre;
            filtre.Suivi = f.suivi;
            EXPECT_EQ(rows(BuildWhatsAppStatusQuery(year, filtre)), f.listRows);
        }
    }
    EXPECT_EQ(suivi.NumerosACorriger, 3); // two left out at generation, one refused by the gateway
    // In progress, created more than 15 days ago: their state is no longer asked for, the
    // home view counts them and each list says so on their rows only.
    EXPECT_EQ(suivi.SuiviArrete, 2);
    const auto stopped = [&](const TSmsListQuery& q) {
        QSqlQuery query(dm->YearSQLConnection());
        EXPECT_TRUE(query.prepare(q.Sql));
        for (const auto& [name, value] : q.Binds)
            query.bindValue(name, value);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        QStringList rows;
        while (query.next())
            if (!query.value(QStringLiteral("suivi")).toString().isEmpty())
                rows.append(query.value(QStringLiteral("id")).toString() + QLatin1Char(' ')
                            + query.value(QStringLiteral("suivi")).toString());
        return rows;
    };
    EXPECT_EQ(stopped(BuildListeMessageQuery(year, {})), QStringList{"17 Suivi arrêté (plus de 15 jours)"});
    EXPECT_EQ(stopped(BuildListeMessagePersonnelQuery(year, {})), QStringList{"19 Suivi arrêté (plus de 15 jours)"});
    EXPECT_EQ(TSMS::GetNotCompletedBulkId(year).contains(QStringLiteral("B7")), false);
    EXPECT_EQ(TSMS::GetNotCompletedBulkId(year).contains(QStringLiteral("B8")), true);
    const QDate today = GetServerDateTime().date();
    EXPECT_EQ(suivi.DerniereMiseAJour, QDateTime(today, QTime(13, 0)));
    EXPECT_TRUE(suivi.AgentPeutEnvoyer);
    EXPECT_EQ(suivi.DernierPassageAgent, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
}

// The view shows the figures below the upper banner without covering either banner, and a
// click opens the list narrowed to the figure.
TEST_F(SuiviAccueilTest, ShownUnderTheBannerAndOpensTheNarrowedLists)
{
    TAccueil& w = openAccueil();
    ASSERT_TRUE(w.TableauSuivi->isVisible());
    for (const Figure& f : kFigures)
        EXPECT_EQ(figureText(f.liste, f.suivi), QString::number(f.value)) << TTableauSuivi::NomBouton(f.liste, f.suivi).toStdString();
    EXPECT_EQ(w.TableauSuivi->ButtonNumerosACorriger->text(), QStringLiteral("3"));
    EXPECT_TRUE(w.TableauSuivi->LabelSuiviArrete->isVisible());
    EXPECT_TRUE(w.TableauSuivi->LabelSuiviArrete->text().startsWith(QStringLiteral("2 SMS encore en cours")))
        << w.TableauSuivi->LabelSuiviArrete->text().toStdString();
    EXPECT_TRUE(w.TableauSuivi->LabelAgent->isVisible());
    EXPECT_TRUE(w.TableauSuivi->LabelAgent->text().contains(QStringLiteral("02/01/2025 à 03:04")));
    const QRect panel = w.TableauSuivi->geometry();
    EXPECT_FALSE(panel.intersects(QRect(panel.x(), w.Label1->y(), panel.width(), w.Label1->sizeHint().height())));
    EXPECT_FALSE(panel.intersects(QRect(panel.x(), w.Label2->y(), panel.width(), w.Label2->sizeHint().height())));

    // SMS failed this week: the student list without its period, narrowed to the 2 failures.
    int listed = -1;
    bool periode = true;
    onModal<TFormListeMessage>([&](TFormListeMessage& form) {
        listed = form.Model()->TotalCount();
        periode = form.GroupBoxPeriode->isChecked();
    });
    w.TableauSuivi->Bouton(kEleves, TSuivi::EchecsSeptJours)->click();
    EXPECT_EQ(listed, 2);
    EXPECT_FALSE(periode);

    // Staff and contacts' SMS sent today, one of them failed since: the contact list without
    // its period, the 3 of them.
    listed = -1;
    periode = true;
    onModal<TFormListeMessagePersonnel>([&](TFormListeMessagePersonnel& form) {
        listed = form.Model()->TotalCount();
        periode = form.GroupBoxPeriode->isChecked();
    });
    w.TableauSuivi->Bouton(kPersonnel, TSuivi::EnvoyesAujourdhui)->click();
    EXPECT_EQ(listed, 3);
    EXPECT_FALSE(periode);

    // WhatsApp waiting: the status list narrowed to the 3 waiting messages.
    QString label;
    onModal<TFormWhatsAppStatusList>([&](TFormWhatsAppStatusList& form) { label = form.LabelNbMessages->text(); });
    w.TableauSuivi->Bouton(kWhatsApp, TSuivi::EnAttente)->click();
    EXPECT_EQ(label, QStringLiteral("3 message(s)"));

    // The numbers to fix.
    int numeros = -1;
    onModal<TFormNumerosACorriger>([&](TFormNumerosACorriger& form) { numeros = form.GridNumeros->model()->rowCount(); });
    w.TableauSuivi->ButtonNumerosACorriger->click();
    EXPECT_EQ(numeros, 3);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(QLatin1Char('|')).toStdString();
}

// A command run from the menu is followed by a refresh, in one statement.
TEST_F(SuiviAccueilTest, RefreshedAfterACommand)
{
    TAccueil& w = openAccueil();
    EXPECT_EQ(figureText(kEleves, TSuivi::EnAttente), QStringLiteral("2"));
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, local_sent_at, `to`, message_id, "
                                "msg_id, status_name) VALUES (13, 1, 'E01', NOW(), '677000001', 'M11', 'T1', 'W')"));
    // A command (here an item left without its function, which only says so) refreshes the
    // figures when it ends.
    w.setMenuHandler(QStringLiteral("Listing1"), {});
    w.action(QStringLiteral("Listing1"))->trigger();
    EXPECT_EQ(figureText(kEleves, TSuivi::EnAttente), QStringLiteral("3"));

    const quint64 before = ExecutedStatements();
    w.RafraichirSuivi();
    EXPECT_LE(ExecutedStatements() - before, 2u);
}

// While the window is shown, the figures are read again on a timer (what the agent or
// another workstation did shows without a command); hidden, the window reads nothing.
TEST_F(SuiviAccueilTest, RefreshedOnATimerWhileShown)
{
    TAccueil& w = openAccueil();
    ASSERT_TRUE(w.TimerSuivi->isActive());
    EXPECT_EQ(w.TimerSuivi->interval(), TAccueil::kIntervalleSuiviMs);
    EXPECT_EQ(figureText(kEleves, TSuivi::EnAttente), QStringLiteral("2"));
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, local_sent_at, `to`, message_id, "
                                "msg_id, status_name) VALUES (13, 1, 'E01', NOW(), '677000001', 'M11', 'T1', 'W')"));
    // The minute made short for the test.
    w.TimerSuivi->setInterval(20);
    const QDeadlineTimer deadline(10000);
    while (figureText(kEleves, TSuivi::EnAttente) != QLatin1String("3") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(figureText(kEleves, TSuivi::EnAttente), QStringLiteral("3"));

    w.hide();
    EXPECT_FALSE(w.TimerSuivi->isActive());
    w.show();
    EXPECT_TRUE(w.TimerSuivi->isActive());
}

// Activation reaches a shown window through the event queue: whether the window becomes
// (or stops being) the active one within a few seconds, events processed meanwhile.
bool activeWithin(const QWidget& window, bool active = true)
{
    const QDeadlineTimer deadline(5000);
    while (window.isActiveWindow() != active && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return window.isActiveWindow() == active;
}

// Showing the window reads the figures once, the activation that follows adds no read;
// coming back to the window after another one reads them again.
TEST_F(SuiviAccueilTest, ReadOnceWhenShownAgainWhenTheUserComesBack)
{
    const quint64 before = ExecutedStatements();
    TAccueil& w = openAccueil();
    ASSERT_TRUE(activeWithin(w));
    EXPECT_EQ(ExecutedStatements() - before, 1u);
    EXPECT_EQ(figureText(kEleves, TSuivi::EnAttente), QStringLiteral("2"));

    // Another window (a screen, another program) takes the focus; meanwhile an SMS is
    // stored by another workstation.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(activeWithin(w, false));
    test::runSql(YearDatabaseName(year),
                 QStringLiteral("INSERT INTO sms (id_type_sms, sms_group_id, mat_eleve, local_sent_at, `to`, message_id, "
                                "msg_id, status_name) VALUES (13, 1, 'E01', NOW(), '677000001', 'M11', 'T1', 'W')"));
    EXPECT_EQ(figureText(kEleves, TSuivi::EnAttente), QStringLiteral("2"));
    const quint64 away = ExecutedStatements();
    w.activateWindow();
    ASSERT_TRUE(activeWithin(w));
    EXPECT_EQ(figureText(kEleves, TSuivi::EnAttente), QStringLiteral("3"));
    EXPECT_EQ(ExecutedStatements() - away, 1u);
}

// The balances are asked on the button only, never when the window shows.
TEST_F(SuiviAccueilTest, BalancesOnlyOnTheButton)
{
    gatewaysim::GatewaySimulator sim;
    ASSERT_TRUE(sim.start());
    TParametre::SetPassphrase(test::kTestPassphrase);
    for (const auto& [name, value] : QList<std::pair<QString, QString>>{
             {QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("demo")},
             {QStringLiteral("PARLO_SMS_API_PASSWORD"), QStringLiteral("demo")},
             {QStringLiteral("PARLO_SMS_API_BASE_URL"), sim.baseUrl().toString()}})
        TParametre::Update(year, name, value, QImage(), QStringLiteral("CH"), name);
    TAccueil& w = openAccueil();
    w.RafraichirSuivi();
    EXPECT_TRUE(sim.requestLog().isEmpty());
    w.TableauSuivi->ButtonConsulterSoldes->click();
    EXPECT_FALSE(sim.requestLog().isEmpty());
    sim.stop();
}

// "Start service" / "Stop Service": enabled for an administrator only, they set whether the
// agent may send, and the checked item tells which is current.
TEST_F(SuiviAccueilTest, ServiceItemsSwitchTheAgentsSending)
{
    const QString may = agent::kMaySendParameter;
    const auto stored = [&] { return TParametre::GetParamValueText(year, may, QStringLiteral("?")); };
    {
        TAccueil& w = openAccueil({QStringLiteral("SMS_ENVOI")});
        EXPECT_FALSE(w.action(QStringLiteral("Startservice1"))->isEnabled());
        EXPECT_FALSE(w.action(QStringLiteral("StopService1"))->isEnabled());
        w.ChangerEnvoiAgent(false); // reached without the menu: refused, nothing stored
        EXPECT_EQ(stored(), QStringLiteral("1"));
    }
    TAccueil& w = openAccueil({kAdmin});
    QAction* start = w.action(QStringLiteral("Startservice1"));
    QAction* stop = w.action(QStringLiteral("StopService1"));
    ASSERT_TRUE(start->isEnabled());
    ASSERT_TRUE(stop->isEnabled());
    EXPECT_TRUE(start->isChecked());
    EXPECT_FALSE(stop->isChecked());
    const struct {
        QAction* item;
        const char* value;
    } steps[] = {{stop, "0"}, {stop, "0"}, {start, "1"}};
    for (const auto& step : steps) {
        step.item->trigger();
        EXPECT_EQ(stored(), QLatin1String(step.value));
        EXPECT_EQ(start->isChecked(), QLatin1String(step.value) == QLatin1String("1"));
        EXPECT_EQ(stop->isChecked(), QLatin1String(step.value) == QLatin1String("0"));
    }
}

} // namespace
