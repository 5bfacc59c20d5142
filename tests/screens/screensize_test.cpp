// Every screen at the sizes of the school's small screens: the suite runs once at 1280 x 800
// and once at 1366 x 768 (the offscreen platform's screen, set by the test's configuration).
// Each window must lie within the screen, frame included, open at the top of its lists and
// show its labels, group titles and column titles whole.

#include "admin/UnitDetailsSMS.h"
#include "admin/UnitListeMessage.h"
#include "admin/UnitStatistiqueSMS.h"
#include "admin/UniteContact.h"
#include "admin/adminfixture.h"
#include "app/AccueilU.h"
#include "settings/ParametresEtablissementU.h"
#include "settings/UnitListeParametres.h"
#include "ui/ScreenFit.h"
#include "whatsapp/forms/UnitWhatsAppTemplateList.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

// Long names, as schools write them, beside the short codes of the other columns.
const char* kData = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6A', '6e A', '6E', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E01', 'ABENA ATANGANA MBARGA', 'Marie-Thérèse Christelle', '677000001');
INSERT INTO eleve (mat, idclasse) VALUES ('E01', '6A');
INSERT INTO sms_group (id, intitule, id_type_sms, sms_mask) VALUES
 (1, 'Réunion des parents du premier trimestre', 13, ''),
 (2, 'Rappel des frais de scolarité de la deuxième tranche', 13, '');
INSERT INTO contact (id, name, phone_number) VALUES
 (1, 'Monsieur le Surveillant Général du second cycle, bâtiment B', '699100001');
INSERT INTO messages (id, content) VALUES ('T1', 'Réunion des parents le lundi 12 à 10h en salle polyvalente');
INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, objet, local_sent_at, `to`, bulk_id, message_id, msg_id,
                 sms_count, status_name, status_description, status_group_name, doublon) VALUES
 (1, 13, 1, 'E01', 'Réunion', NOW(), '677000001', 'BULK-2026-12-14-000001', 'f3c2a1b0-8d7e-4c5b-9a68-1f2e3d4c5b6a',
  'T1', 1, 'R', 'Delivered', 'DELIVERED', 0),
 (2, 13, 2, 'E01', 'Frais', NOW(), '677000001', 'BULK-2026-12-14-000002', 'a9b8c7d6-e5f4-4321-8765-0fedcba98765',
  'T1', 1, 'W', NULL, NULL, 0);
)sql";

class ScreenSizeTest : public test::AdminTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpAdminSuite(QStringLiteral("screens"));
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kData));
        InstallScreenFit();
    }

    // What is cut in Window once shown: one line per fault, empty when the window is whole.
    static QStringList faults(QWidget* Window)
    {
        Window->show();
        // The main window lays its status bar out once shown.
        if (auto* accueil = qobject_cast<TAccueil*>(Window))
            accueil->Timer3Timer();
        QApplication::processEvents();
        QStringList found;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame the platform reports, or the usual one where it draws none.
        QSize frame = Window->frameGeometry().size() - Window->size();
        if (frame.isEmpty())
            frame = EstimatedWindowFrame;
        const QSize outer = Window->size() + frame;
        if (outer.width() > area.width() || outer.height() > area.height())
            found << QStringLiteral("fenêtre %1x%2 (cadre compris) > écran %3x%4")
                         .arg(outer.width()).arg(outer.height()).arg(area.width()).arg(area.height());
        if (!area.contains(QRect(Window->pos(), outer)))
            found << QStringLiteral("fenêtre hors de l'écran en %1,%2 (%3x%4)")
                         .arg(Window->x()).arg(Window->y()).arg(outer.width()).arg(outer.height());
        for (const QLabel* label : Window->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(Window) || label->wordWrap() || label->text().isEmpty()
                || Qt::mightBeRichText(label->text()))
                continue;
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (needed > label->contentsRect().width())
                found << QStringLiteral("étiquette coupée : %1 (%2 px pour %3)")
                             .arg(label->text()).arg(label->contentsRect().width()).arg(needed);
        }
        // A value shown read-only (an identifier, a date) cannot be scrolled by typing: whole.
        for (const QLineEdit* edit : Window->findChildren<QLineEdit*>()) {
            if (!edit->isVisibleTo(Window) || !edit->isReadOnly() || edit->text().isEmpty())
                continue;
            const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 8;
            if (needed > edit->width())
                found << QStringLiteral("valeur coupée : %1 (%2 px pour %3)").arg(edit->text()).arg(edit->width()).arg(needed);
        }
        for (const QGroupBox* box : Window->findChildren<QGroupBox*>()) {
            if (box->isVisibleTo(Window) && box->fontMetrics().horizontalAdvance(box->title()) > box->width())
                found << QStringLiteral("titre de cadre coupé : ") + box->title();
        }
        for (const QTableView* grid : Window->findChildren<QTableView*>()) {
            if (!grid->isVisibleTo(Window) || !grid->model())
                continue;
            if (grid->verticalScrollBar()->value() != 0)
                found << grid->objectName() + QStringLiteral(" ne s'ouvre pas en haut de sa liste");
            const QHeaderView* header = grid->horizontalHeader();
            int wanted = 0;
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    wanted += std::max(header->sectionSizeHint(i), static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(i));
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
                if (header->sectionSize(i) < header->sectionSizeHint(i))
                    found << QStringLiteral("titre de colonne coupé : ") + title;
                // When the grid has room for every column whole, no cell is cut.
                if (wanted <= grid->viewport()->width() && header->sectionSize(i) < static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(i))
                    found << QStringLiteral("cellules coupées dans la colonne ") + title;
            }
        }
        return found;
    }
};

TEST_F(ScreenSizeTest, RunsAtTheSizeItWasStartedFor)
{
    // The screen set by the suite's configuration, or this run proves nothing.
    const QString expected = qEnvironmentVariable("PARLO_SCREEN");
    ASSERT_FALSE(expected.isEmpty()) << "PARLO_SCREEN is not set";
    const QSize size = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), expected);
}

TEST_F(ScreenSizeTest, EveryScreenFitsAndShowsItsTextsWhole)
{
    struct Screen {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
    };
    const Screen screens[] = {
        {"fenêtre principale", [] { return std::make_unique<TAccueil>(); }},
        {"paramètres de l'établissement",
         [] {
             auto f = std::make_unique<TParametresEtablissementF>(year, true, QImage());
             f->Remplir();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"liste des SMS",
         [] {
             auto f = std::make_unique<TFormListeMessage>(year);
             f->Trich = QStringLiteral("local_sent_at");
             f->Trisens = QStringLiteral("DESC");
             f->Initialiser();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"détails d'un SMS",
         [] {
             auto f = std::make_unique<TFormDetailsSMS>();
             f->EditIdentifiantMessage->setText(QStringLiteral("f3c2a1b0-8d7e-4c5b-9a68-1f2e3d4c5b6a"));
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"contacts",
         [this] {
             auto f = std::make_unique<TFormContact>(session, QStringLiteral("Parlo Test"));
             f->LoadList();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"statistiques",
         [this] {
             auto f = std::make_unique<TFormStatistiqueSMS>(session, QStringLiteral("Parlo Test"));
             f->Initialiser();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"modèles WhatsApp",
         [] {
             auto f = std::make_unique<TFormWhatsAppTemplateList>(year);
             f->LoadTemplateGrid();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"paramètres",
         [] {
             auto f = std::make_unique<TFormListeParametres>(year, QStringLiteral("admin"));
             f->prefix = QStringLiteral("PARLO_");
             f->Trich = QStringLiteral("nom");
             f->Trisens = QStringLiteral("ASC");
             f->rafraichgrid();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        std::unique_ptr<QWidget> window = screen.open();
        const QStringList found = faults(window.get());
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
}

} // namespace
