// Every screen at the sizes of the school's small screens: the suite runs once at 1280 x 800
// and once at 1366 x 768 (the offscreen platform's screen, set by the test's configuration),
// each time in French and in English. Each window must lie within the screen, frame
// included, open at the top of its lists and show its labels, group titles and column titles
// whole; in English, it shows no French but the school's data.

#include "admin/UnitDetailsSMS.h"
#include "admin/UnitListeMessage.h"
#include "admin/UnitStatistiqueSMS.h"
#include "admin/UnitUpdateTypeSMSMask.h"
#include "admin/UniteContact.h"
#include "admin/UniteContactGroup.h"
#include "admin/UniteEditGroupeSMS.h"
#include "admin/adminfixture.h"
#include "app/AccueilU.h"
#include "platform/translation.h"
#include "screens/frenchtexts.h"
#include "settings/ParametresEtablissementU.h"
#include "settings/UnitListeParametres.h"
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"
#include "ui/ScreenFit.h"
#include "whatsapp/forms/UnitEnvoieMessageWhatsApp.h"
#include "whatsapp/forms/UnitWhatsAppStatusList.h"
#include "whatsapp/forms/UnitWhatsAppTemplateList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTextDocument>
#include <functional>
#include <gtest/gtest.h>

using namespace parlo;
using parlo::platform::Language;

namespace {

// Long names, as schools write them, beside the short codes of the other columns.
const char* kData = R"sql(
INSERT INTO langue (id, code, libelle) VALUES (1, 'FR', 'Français');
INSERT INTO section (id, code, libelle, id_langue) VALUES (1, 'ESG', 'Enseignement général', 1);
INSERT INTO niveau (code, nom, ordre, id_section) VALUES ('6E', 'Sixième', 1, 1);
INSERT INTO classe (code, lib, niv, id_langue) VALUES ('6A', '6e A', '6E', 1);
INSERT INTO personne (mat, nom, pnom, tel) VALUES ('E01', 'ABENA ATANGANA MBARGA', 'Marie-Thérèse Christelle', '677000001');
INSERT INTO eleve (mat, idclasse) VALUES ('E01', '6A');
INSERT INTO sms_group (id, intitule, id_type_sms, info, sms_mask) VALUES
 (1, 'Réunion des parents du premier trimestre', 13, NULL, ''),
 (2, 'Rappel des frais de scolarité de la deuxième tranche', 13, NULL,
  'Cher parent, l''élève ${NOM_ELEVE} (${MATRICULE_ELEVE}) de la classe ${CLASSE} est attendu avec vous lundi.'),
 (3, 'Confirmation des versements reçus pendant la semaine de la rentrée', 10, NULL, 'Versement de ${MONTANT} reçu.'),
 (4, 'Rappel aux parents des frais de la deuxième tranche avant les congés', 11, NULL, 'Reste à payer : ${RESTE}.'),
 (5, 'Moyennes et rangs de la première séquence, toutes les classes', 1, '1', 'Moyenne : ${MOYENNE}.'),
 (6, 'Notes du devoir surveillé de mathématiques de la première séquence', 17, '1', 'Note : ${NOTE}.'),
 (7, 'Convocation du personnel enseignant et administratif au conseil de fin de trimestre', 110, NULL, 'Bonjour ${NOM}.');
INSERT INTO contact (id, name, phone_number) VALUES
 (1, 'Monsieur le Surveillant Général du second cycle, bâtiment B', '699100001');
INSERT INTO cgroup (id, name, description) VALUES
 (1, 'Enseignants du département de sciences physiques et de chimie', 'Les professeurs titulaires et vacataires du second cycle');
INSERT INTO contactgroup (contact_id, group_id) VALUES (1, 1);
INSERT INTO frais (id, libelle, montant, priorite) VALUES (1, 'Frais de scolarité deuxième tranche (second cycle)', 75000, 1);
INSERT INTO whatsapp_template (template_name, param_count, expected_param_count, body, status, language_code) VALUES
 ('convocation_reunion_parents_premier_trimestre', 3, 3,
  'Bonjour, vous êtes convié(e) à la réunion des parents le {{1}} à {{2}} en salle {{3}}.', 'APPROVED', 'fr');
INSERT INTO whatsapp_message (id, mat_eleve, `to`, template_name, msg_status, bulk_id, created_at) VALUES
 (1, 'E01', '677000001', 'convocation_reunion_parents_premier_trimestre', 'W', 'WA-2026-12-14-000001', NOW());
INSERT INTO messages (id, content) VALUES ('T1', 'Réunion des parents le lundi 12 à 10h en salle polyvalente');
INSERT INTO sms (id, id_type_sms, sms_group_id, mat_eleve, objet, local_sent_at, `to`, bulk_id, message_id, msg_id,
                 sms_count, status_name, status_description, status_group_name, doublon) VALUES
 (1, 13, 1, 'E01', 'Réunion', NOW(), '677000001', 'BULK-2026-12-14-000001', 'f3c2a1b0-8d7e-4c5b-9a68-1f2e3d4c5b6a',
  'T1', 1, 'R', 'Delivered', 'DELIVERED', 0),
 (2, 13, 2, 'E01', 'Frais', NOW(), '677000001', 'BULK-2026-12-14-000002', 'a9b8c7d6-e5f4-4321-8765-0fedcba98765',
  'T1', 1, 'W', NULL, NULL, 0);
)sql";


// The texts of the fixture above (its quoted values, cut at the fields of the masks): data,
// shown as they are in English; the names of days and months as the English dates write them.
QStringList fixtureTexts()
{
    QStringList texts{QStringLiteral("Parlo Test")};
    // In SQL a doubled quote stands for one inside a value, so the mask with l''élève is matched
    // as a single value, and the loop turns the pair back into one quote.
    static const QRegularExpression quoted(QStringLiteral("'((?:[^']|'')*)'"));
    static const QRegularExpression field(QStringLiteral("\\$\\{[A-Z_]+\\}"));
    // 'Note : ${NOTE}.' gives "Note : " and ".": a screen may show the mask with a value in place
    // of the field, so the pieces around it are what can be found again. A value without a field
    // goes in whole.
    for (auto it = quoted.globalMatch(QString::fromUtf8(kData)); it.hasNext();)
        texts << it.next().captured(1).replace(QStringLiteral("''"), QStringLiteral("'")).split(field);
    const QLocale english(QLocale::English);
    // dayName takes 1 to 7, so from 8 on the seventh day is added again; a repeated text changes
    // nothing, as it is only cut out where found.
    for (int i = 1; i <= 12; ++i)
        texts << english.monthName(i) << english.dayName(std::min(i, 7));
    return texts;
}

// The languages the screens are checked in, French first; English is left installed by
// none of the tests.
const Language kLanguages[] = {Language::French, Language::English};
const char* languageName(Language language) { return language == Language::English ? "English" : "français"; }

// Shares one loaded database between the tests and holds the measuring they have in common: a test
// opens a window, faults shows it and returns what does not fit, and the test expects an empty
// list.
class ScreenSizeTest : public test::AdminTest {
protected:
    static void SetUpTestSuite()
    {
        SetUpAdminSuite(QStringLiteral("screens"));
        // The suite's year database has to exist before kData is put into it, and both the data
        // and the screen fitting must be in place before the first window opens.
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kData));
        InstallScreenFit();
    }

    // What is cut in Window once shown: one line per fault, empty when the window is whole.
    static QStringList faults(QWidget* Window)
    {
        // Sizes are settled by the layouts once the window is shown, so nothing is measured before
        // this call and processEvents below, which lets the waiting layout and resize events run.
        Window->show();
        // The main window lays its status bar out once shown.
        if (auto* accueil = qobject_cast<TAccueil*>(Window))
            accueil->Timer3Timer();
        QApplication::processEvents();
        QStringList found;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame the platform reports, or the usual one where it draws none.
        QSize frame = Window->frameGeometry().size() - Window->size();
        // isEmpty is true as soon as one side is zero or less, so a frame reported with a height
        // but no width is replaced by the estimate as well.
        if (frame.isEmpty())
            frame = EstimatedWindowFrame;
        const QSize outer = Window->size() + frame;
        // Two faults are told apart: a window too large for the usable area, and one placed so
        // that it sticks out. With a 16 x 39 px frame, for example, a window 1270 px wide needs
        // 1286 px and fails on a screen of 1280. A window that is too large gives both lines.
        if (outer.width() > area.width() || outer.height() > area.height())
            found << QStringLiteral("fenêtre %1x%2 (cadre compris) > écran %3x%4")
                         .arg(outer.width()).arg(outer.height()).arg(area.width()).arg(area.height());
        if (!area.contains(QRect(Window->pos(), outer)))
            found << QStringLiteral("fenêtre hors de l'écran en %1,%2 (%3x%4)")
                         .arg(Window->x()).arg(Window->y()).arg(outer.width()).arg(outer.height());
        for (const QLabel* label : Window->findChildren<QLabel*>()) {
            // isVisibleTo leaves out what stays hidden inside the window, such as a page not
            // chosen. A wrapped label spreads over several lines and rich text holds tags, so a
            // width measured on one line of raw text would say nothing about them.
            if (!label->isVisibleTo(Window) || label->wordWrap() || label->text().isEmpty()
                || Qt::mightBeRichText(label->text()))
                continue;
            // The width of the text on one line is set against the room inside the label's frame
            // and margins: 120 px of text in 118 px of room is a fault, 118 in 118 is not.
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            if (needed > label->contentsRect().width())
                found << QStringLiteral("étiquette coupée : %1 (%2 px pour %3)")
                             .arg(label->text()).arg(label->contentsRect().width()).arg(needed);
        }
        // A value shown read-only (an identifier, a date) cannot be scrolled by typing: whole.
        for (const QLineEdit* edit : Window->findChildren<QLineEdit*>()) {
            if (!edit->isVisibleTo(Window) || !edit->isReadOnly() || edit->text().isEmpty())
                continue;
            // Set against the whole width of the field, the text must leave 8 px over: 100 px of
            // text needs a field of at least 108.
            const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 8;
            if (needed > edit->width())
                found << QStringLiteral("valeur coupée : %1 (%2 px pour %3)").arg(edit->text()).arg(edit->width()).arg(needed);
        }
        // Buttons, ticks and choices: their text whole beside the indicator.
        for (const QAbstractButton* button : Window->findChildren<QAbstractButton*>()) {
            // The parent is tested first because its own parent is asked for next; that one may be
            // null, which qobject_cast accepts. A widget set in a grid cell has the view's
            // viewport as parent and the view above it, so buttons inside grids are left out here.
            if (!button->isVisibleTo(Window) || button->text().isEmpty() || !button->parentWidget()
                || qobject_cast<const QAbstractItemView*>(button->parentWidget()->parentWidget()))
                continue;
            // sizeHint counts the indicator, icon and margins with the text, so the full widths
            // are compared.
            if (button->width() < button->sizeHint().width())
                found << QStringLiteral("bouton coupé : %1 (%2 px pour %3)")
                             .arg(button->text()).arg(button->width()).arg(button->sizeHint().width());
        }
        // The choice a list box shows (a campaign, a class, a fee) is read without opening it.
        for (const QComboBox* combo : Window->findChildren<QComboBox*>()) {
            if (!combo->isVisibleTo(Window) || combo->currentText().isEmpty())
                continue;
            QStyleOptionComboBox option;
            // The style computes the part of the box left for the text, without the arrow.
            // initFrom fills in only what all widgets share, such as the rectangle and the font
            // metrics, so editable is set by hand before the style is asked.
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            const int needed = combo->fontMetrics().horizontalAdvance(combo->currentText());
            if (needed > field.width())
                found << QStringLiteral("choix coupé : %1 (%2 px pour %3)").arg(combo->currentText()).arg(field.width()).arg(needed);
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
            // wanted is the width the grid would need if each visible column had room for both its
            // title and its cells; the test on cells below depends on it, so it is summed before
            // the second loop.
            int wanted = 0;
            // QTableView makes sizeHintForColumn protected while its base class has it public: the
            // cast to QAbstractItemView only opens access, and the virtual call still reaches the
            // grid's own version.
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    wanted += std::max(header->sectionSizeHint(i), static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(i));
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
                // A cut title is a fault at any width; cut cells only when all columns could fit.
                // With wanted at 900 and a viewport of 1000, a column of 80 px whose cells need
                // 120 is reported; in a viewport of 800 its cells are not.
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
    // The whole screen is compared, not the available area used by faults. PARLO_SCREEN has to be
    // written as "1280x800", without spaces, since the two are compared as text.
    const QSize size = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), expected);
}

// A window is built after the language is installed, measured by faults, then read by FrenchTexts
// when the language is English. EXPECT rather than ASSERT lets the remaining screens be checked
// after a faulty one.
TEST_F(ScreenSizeTest, EveryScreenFitsAndShowsItsTextsWhole)
{
    struct Screen {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
    };
    // Entries are functions, so that a window is built anew for each language. f keeps its own
    // type while the entry calls methods QWidget does not have, then goes out as a QWidget owned
    // by the caller.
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
             // The message_id of the first sms row in kData, 36 characters long: a text of real
             // length for the width checks, put in by hand as this screen gets no data module.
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
        {"choix de la campagne",
         [this] {
             auto f = std::make_unique<TSelectTypeMessageAEnvoyer>(session, QStringLiteral("Parlo Test"));
             f->LoadCampaigns();
             // The longest title chosen: the one a small screen could cut.
             int longest = 0;
             // Starts from item 0 and takes a later one only when strictly longer, so the first of
             // equal titles stays. Length is counted in characters, not pixels. With an empty box
             // longest stays 0, no item is chosen, and faults passes over a box without text.
             for (int i = 1; i < f->ComboBoxSmsGroup->count(); ++i)
                 if (f->ComboBoxSmsGroup->itemText(i).size() > f->ComboBoxSmsGroup->itemText(longest).size())
                     longest = i;
             f->ComboBoxSmsGroup->setCurrentIndex(longest);
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"état des messages WhatsApp",
         [] {
             auto f = std::make_unique<TFormWhatsAppStatusList>(year, QStringLiteral("Parlo Test"));
             f->FormShow();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"envoi WhatsApp",
         [] {
             auto f = std::make_unique<TFormEnvoieMessageWhatsApp>(year);
             f->FormCreate();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"groupes de contacts",
         [this] {
             auto f = std::make_unique<TFormContactGroup>(session, QStringLiteral("Parlo Test"));
             f->LoadList();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"masque d'une campagne",
         [this] {
             auto f = std::make_unique<TFormEditGroupeSMS>(session, QStringLiteral("Parlo Test"));
             // The number, title, mask and type are those of campaign 2 in kData, so the screen
             // works on a row that exists and fixtureTexts knows its texts. A change to one has to
             // be made in both.
             f->InitEdition(2, QStringLiteral("Rappel des frais de scolarité de la deuxième tranche"),
                            QStringLiteral("Cher parent, l'élève ${NOM_ELEVE} (${MATRICULE_ELEVE}) de la classe ${CLASSE} "
                                           "est attendu avec vous lundi."),
                            13);
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"masques des types de SMS",
         [this] {
             auto f = std::make_unique<TFormUpdateTypeSMSMask>(session, QStringLiteral("Parlo Test"));
             f->Initialiser();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
    };
    const auto french = qScopeGuard([] { platform::InstallLanguage(Language::French); });
    for (const Language language : kLanguages) {
        SCOPED_TRACE(languageName(language));
        platform::InstallLanguage(language);
        for (const Screen& screen : screens) {
            SCOPED_TRACE(screen.name);
            // Destroyed at the end of each turn, so one window is gone before the next opens or
            // the language changes.
            std::unique_ptr<QWidget> window = screen.open();
            const QStringList found = faults(window.get());
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
            if (language == Language::English) {
                const QStringList left = test::FrenchTexts(window.get(), fixtureTexts());
                EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
            }
        }
    }
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->texts().join(u'\n').toStdString();
}

// The SMS composition screens, opened by the campaign chooser as "Nouveau" opens them.
TEST_F(ScreenSizeTest, EveryCompositionScreenFitsAndShowsItsTextsWhole)
{
    // The numbers are values of id_type_sms in kData: campaigns 1 and 2 have 13, campaign 3 has
    // 10, 4 has 11, 5 has 1, 6 has 17 and 7 has 110. A type added here needs a campaign there, so
    // that the chooser has one to select.
    const struct {
        const char* name;
        int type;
    } generators[] = {
        {"SMS libre aux élèves", 13},     {"confirmation des versements", 10}, {"rappel des frais", 11},
        {"moyennes d'une séquence", 1},   {"notes d'une évaluation", 17},      {"SMS au personnel et aux contacts", 110},
    };
    const auto french = qScopeGuard([] { platform::InstallLanguage(Language::French); });
    for (const Language language : kLanguages) {
        SCOPED_TRACE(languageName(language));
        platform::InstallLanguage(language);
        for (const auto& generator : generators) {
            SCOPED_TRACE(generator.name);
            TSelectTypeMessageAEnvoyer chooser(session, QStringLiteral("Parlo Test"));
            chooser.LoadCampaigns(generator.type);
            ASSERT_TRUE(chooser.SelectedSmsGroup());
            // Without this flag a screen that never opened would pass, since found and left start
            // empty.
            bool shown = false;
            QStringList found;
            QStringList left;
            // The screen is measured inside the callback, while OpenGenerator has it open: it
            // arrives by reference, and nothing of it is kept afterwards but the two lists of
            // texts.
            chooser.ShowGenerator = [&](QDialog& screen) {
                shown = true;
                found = faults(&screen);
                if (language == Language::English)
                    left = test::FrenchTexts(&screen, fixtureTexts());
                screen.hide();
            };
            chooser.OpenGenerator(chooser.SelectedSmsGroup());
            EXPECT_TRUE(shown);
            EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
            EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
        }
    }
    EXPECT_TRUE(dialogs->shown.isEmpty()) << dialogs->texts().join(u'\n').toStdString();
}

} // namespace
