// The establishment settings form against a year database of the private server: its
// checks in their order, the year code check, the locked logo of a year that is not the
// active one, picture files and the update of the establishment row.

#include "app/AccueilU.h"
#include "app/menuwiring.h"
#include "data/ConfigurationEtablissement.h"
#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "settings/ParametresEtablissementU.h"
#include "settings/UnitListeParametres.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace parlo;

namespace {

// Puts the table back to one known row, whatever an earlier test saved or deleted. The ages are
// NULL on purpose, so that the form has to supply its own limits, and fax isn't set, so a value
// found there later comes from a save.
const char* kConfiguration = R"sql(
DELETE FROM configuration;
INSERT INTO configuration (nom_fr, nom_en, devise_fr, devise_en, civilite_responsable, nom_responsable,
  prefixe_qualite_responsable, qualite_responsable, telephone, adresse, localisation, ville, prefixe_region,
  region, code_etablissement, age_min, age_max)
VALUES ('Lycée de Test', 'Test High School', 'Travail', 'Work', 'Mme', 'NGONO Alice', 'La', 'Proviseur',
  '222000000', 'BP 12', 'Quartier Centre', 'Yaoundé', 'du', 'Centre', 'LT001', NULL, NULL);
)sql";

// Two year databases are created once for the suite, one active and one not, and their
// configuration row is rewritten before each test. Tests open the screen through form(), reach its
// widgets by object name with edit() and button(), click as a user would, then read the result
// back with column(), past the form. Messages and sounds go to recorders, so no test waits for a
// person.
class Etablissement : public ::testing::Test {
protected:
    // Held by pointer so that the databases are created and removed with the suite and not with
    // the program's static objects.
    static inline test::Installation* inst = nullptr;
    static inline QString active;
    static inline QString archive;

    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("i12etab"));
        active = inst->addYear(QStringLiteral("a"), true);
        archive = inst->addYear(QStringLiteral("b"), false);
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }

    void SetUp() override
    {
        // Both years are reset, because a test may open either one and the databases outlive the
        // single test.
        for (const QString& y : {active, archive})
            test::runSql(YearDatabaseName(y), QString::fromUtf8(kConfiguration));
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, active);
        // setSoundPlayer hands back the player it replaces; it is kept so that TearDown can put it
        // back for the other suites.
        previousSounds = platform::setSoundPlayer(std::make_unique<test::RecordingSounds>());
    }
    void TearDown() override
    {
        platform::setSoundPlayer(std::move(previousSounds));
        // The module is released while the installation it is connected to still exists, since the
        // latter is deleted only after the last test.
        dm.reset();
    }

    // Builds the screen and fills it from the stored row, ready to be saved: without the session
    // text set below, each save would be refused for its format. The form isn't shown; the clicks
    // work on it all the same.
    std::unique_ptr<TParametresEtablissementF> form(const QString& year, bool anneeActive, const QImage& logo = {})
    {
        auto f = std::make_unique<TParametresEtablissementF>(year, anneeActive, logo);
        f->Remplir();
        // The suite's year codes are longer than a real one; the session edit shows the year
        // code as far as its 9 characters go.
        EXPECT_TRUE(year.startsWith(f->EditSession->text()));
        f->EditSession->setText(QStringLiteral("2023/2024"));
        return f;
    }
    QLineEdit* edit(QWidget* f, const char* name)
    {
        auto* e = f->findChild<QLineEdit*>(QLatin1String(name));
        // An expectation and not an assertion, because the fatal assertions of GoogleTest can only
        // be used in functions that return void. The name is printed, so a renamed widget is easy
        // to find.
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    QPushButton* button(QWidget* f, const char* name)
    {
        auto* b = f->findChild<QPushButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Reads one column of the stored row. The table name is qualified with the year, so one
    // connection serves both databases. A table without a row gives a text of its own, which can't
    // be mistaken for an empty column; name is put into the statement as it stands and must be a
    // column name.
    QString column(const QString& year, const QString& name)
    {
        SqlQuery q(dm->YearSQLConnection(),
                   QStringLiteral("SELECT ") + name + QStringLiteral(" FROM ") +
                       YearTable(year, QStringLiteral("configuration")));
        q.exec();
        return q.next() ? q.value(0).toString() : QStringLiteral("<aucune ligne>");
    }

    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
    test::ScopedDialogs dialogs;
};

TEST_F(Etablissement, OpensWithTheStoredRowAndDefaults)
{
    auto f = form(active, true);
    EXPECT_EQ(edit(f.get(), "EditNomEtablissementFrancais")->text(), QStringLiteral("Lycée de Test"));
    EXPECT_EQ(edit(f.get(), "EditDeviseFrancias")->text(), QStringLiteral("Travail"));
    // Both ages are NULL in the stored row, so 8 and 30 are the form's own defaults.
    EXPECT_EQ(edit(f.get(), "JvValidateEditAgeMin")->text(), QStringLiteral("8"));
    EXPECT_EQ(edit(f.get(), "JvValidateEditAgeMax")->text(), QStringLiteral("30"));
    EXPECT_EQ(f->findChild<QComboBox*>(QStringLiteral("ComboBoxCiviliteResponsableEtablissement"))->currentText(),
              QStringLiteral("Mme"));
    EXPECT_EQ(f->findChild<QComboBox*>(QStringLiteral("ComboBoxPrefixeDepartement"))->currentText(),
              QStringLiteral("du"));
    EXPECT_EQ(edit(f.get(), "EditDeviseAnglais")->maxLength(), 100);
    EXPECT_EQ(edit(f.get(), "EditTelephone")->maxLength(), 50);
    EXPECT_EQ(edit(f.get(), "EditCodeCentre")->maxLength(), 9);
    // What can be typed in the editable lists fits their columns.
    EXPECT_EQ(f->ComboBoxPrefixeRegion->lineEdit()->maxLength(), 20);
    EXPECT_EQ(f->ComboBoxCiviliteResponsableEtablissement->lineEdit()->maxLength(), 50);
    // An absent logo and signature show the blank picture shipped with the program.
    ASSERT_FALSE(TParametresEtablissementF::BlankPicture().isNull());
    EXPECT_EQ(f->Logo(), TParametresEtablissementF::BlankPicture());
    EXPECT_EQ(f->Signature(), TParametresEtablissementF::BlankPicture());
    EXPECT_FALSE(f->findChild<QLabel*>(QStringLiteral("ImageLogo"))->pixmap().isNull());
}

TEST_F(Etablissement, ChecksAreCollectedInOrder)
{
    const QString devise = QStringLiteral("La dévise de l'établissement est obligatoire.");
    const QString localisation = QStringLiteral("La localisation de l'établissement est obligatoire.");
    // A blank address has two wordings: this one when it is the only fault, the next one when the
    // localisation is missing as well. The whole text is compared, so the two can't be exchanged.
    const QString adresseSeule = QStringLiteral("L'adressee de l'établissement est obligatoire.");
    const QString adresse = QStringLiteral("L'adresse de l'établissement est obligatoire.");
    const QString ville = QStringLiteral("La Ville est obligatoire.");
    const QString session = QStringLiteral("La session est obligatoire.");
    const QString ages = QStringLiteral("Age minimal et/ou maximal incorrect. L'âge doit être supérieur à 0 et l'âge "
                                        "maximal doit être strictement supérieur à l'âge minimal.");
    const QString format = QStringLiteral("Session incorrecte. Entrer une valeure au format YYYY/YYYY.");
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> edits;
        QStringList messages;
    };
    // Each case lists its edits and the messages in the order the form must give them. In the
    // first, a motto of one space counts as missing, the town is empty, and a minimum age of 40
    // exceeds the default maximum of 30, hence three messages. An empty session gives two, since
    // it is both missing and badly formed.
    const std::vector<Case> cases = {
        {"motto, town and ages", {{"EditDeviseAnglais", " "}, {"EditVille", ""}, {"JvValidateEditAgeMin", "40"}},
         {devise, ville, ages}},
        {"address alone", {{"EditAdresse", "  "}}, {adresseSeule}},
        {"address after the localisation", {{"EditLocalisation", ""}, {"EditAdresse", ""}}, {localisation, adresse}},
        {"age 0", {{"JvValidateEditAgeMin", "0"}}, {ages}},
        {"max equal to min", {{"JvValidateEditAgeMin", "12"}, {"JvValidateEditAgeMax", "12"}}, {ages}},
        {"max empty", {{"JvValidateEditAgeMax", ""}}, {ages}},
        {"two years apart", {{"EditSession", "2023/2025"}}, {format}},
        {"dash", {{"EditSession", "2023-2024"}}, {format}},
        {"letters", {{"EditSession", "2023/20a4"}}, {format}},
        {"session empty", {{"EditSession", ""}}, {session, format}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->clear();
        // A new form for each case, so that the edits of one don't carry over to the next.
        auto f = form(active, true);
        for (const auto& [name, text] : c.edits)
            edit(f.get(), name)->setText(QLatin1String(text));
        button(f.get(), "BitBtnEnregistrer")->click();
        EXPECT_NE(f->result(), QDialog::Accepted);
        // All the faults of a case must come in a single dialog. This is an assertion because the
        // next line takes the first element of the list.
        ASSERT_EQ(dialogs->shown.size(), 1);
        EXPECT_EQ(dialogs->shown.first().kind, platform::DialogKind::Error);
        // Joining with a carriage return and line feed checks the order as well as the wording.
        EXPECT_EQ(dialogs->last(), c.messages.join(QStringLiteral("\r\n")));
        // The row isn't reset between cases, so a save let through by mistake shows here; the
        // first case, for instance, would have replaced Work with its blank motto.
        EXPECT_EQ(column(active, QStringLiteral("devise_en")), QStringLiteral("Work")) << "nothing saved";
    }

    EXPECT_TRUE(CheckSession(QStringLiteral("2023/2024")));
    // Each text breaks one rule: years two apart, a wrong separator, a year of three digits, a
    // leading space, signs, and years in reverse. "+203/+204" is the subtle one: it has nine
    // characters, the slash in the middle and two consecutive numbers, so only a check of each
    // digit refuses it.
    for (const char* refused : {"2023/2025", "2023-2024", "2023/202", " 2023/2024", "+203/+204", "2024/2023"})
        EXPECT_FALSE(CheckSession(QLatin1String(refused))) << refused;
}

TEST_F(Etablissement, SavesTheRowInOneUpdate)
{
    QTemporaryDir dir;
    const QString logoFile = dir.filePath(QStringLiteral("logo.bmp"));
    // The sides differ, so the size read back after the save identifies this picture and would
    // reveal exchanged dimensions.
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(Qt::green);
    ASSERT_TRUE(logo.save(logoFile, "BMP"));

    auto f = form(active, true);
    // The spaces around the motto are there to be removed: the stored text must begin with D and
    // end with l.
    edit(f.get(), "EditDeviseFrancias")->setText(QStringLiteral("  Discipline - Travail "));
    edit(f.get(), "EditDeviseAnglais")->setText(QStringLiteral("Discipline - Work"));
    // This edit must have no effect. The save leaves the name of the establishment alone, which
    // the check on nom_fr below confirms.
    edit(f.get(), "EditNomEtablissementFrancais")->setText(QStringLiteral("Autre nom"));
    edit(f.get(), "JvValidateEditAgeMin")->setText(QStringLiteral("10"));
    // Quotes and a backslash are the characters that break a badly built SQL text; they must come
    // back from the table unchanged.
    edit(f.get(), "EditFax")->setText(QStringLiteral("it's \"quoted\" \\"));
    // Stands in for the file chooser, which would otherwise wait for a user. It refers to
    // logoFile, which is declared before the form and so outlives it.
    f->ChoisirFichier = [&] { return logoFile; };
    button(f.get(), "BitBtnChargerLogo")->click();
    EXPECT_TRUE(dialogs->texts().isEmpty());
    button(f.get(), "BitBtnEnregistrer")->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();

    EXPECT_EQ(column(active, QStringLiteral("devise_fr")), QStringLiteral("Discipline - Travail"));
    EXPECT_EQ(column(active, QStringLiteral("devise_en")), QStringLiteral("Discipline - Work"));
    EXPECT_EQ(column(active, QStringLiteral("nom_fr")), QStringLiteral("Lycée de Test")) << "not written here";
    EXPECT_EQ(column(active, QStringLiteral("fax")), QStringLiteral("it's \"quoted\" \\"));
    EXPECT_EQ(column(active, QStringLiteral("age_min")), QStringLiteral("10"));
    // Nobody typed this value: the column was NULL, the form showed 30, and the save stores what
    // the form shows.
    EXPECT_EQ(column(active, QStringLiteral("age_max")), QStringLiteral("30"));
    const TConfigurationEtablissement saved = LoadConfigurationEtablissement(active);
    EXPECT_EQ(saved.Logo.size(), QSize(30, 20));
    // No signature was chosen, and loading the saved row gives the blank picture, equal to the one
    // the form displays.
    EXPECT_EQ(saved.SignatureResponsable, TParametresEtablissementF::BlankPicture());
    // The save must leave no transaction open on the connection, or later work would become part
    // of it.
    EXPECT_FALSE(dm->InTransaction());
    // The login banners read the mottos from the establishment parameters.
    EXPECT_EQ(TParametre::GetParamValueText(active, QStringLiteral("KOLVAR_SCHOOL_DEVISE_FR"), {}),
              QStringLiteral("Discipline - Travail"));
    EXPECT_EQ(TParametre::GetParamValueText(active, QStringLiteral("KOLVAR_SCHOOL_DEVISE_EN"), {}),
              QStringLiteral("Discipline - Work"));
    EXPECT_EQ(TParametre::GetParamValueText(active, QStringLiteral("KOLVAR_SCHOOL_CITY"), {}), QStringLiteral("Yaoundé"));
    EXPECT_EQ(TParametre::GetParamValueText(archive, QStringLiteral("KOLVAR_SCHOOL_DEVISE_FR"), {}), QString())
        << "another year's parameters are left alone";

    // An empty table receives the row instead of the save doing nothing.
    test::runSql(YearDatabaseName(active), QStringLiteral("DELETE FROM configuration;"));
    // The new form is built and filled before the old one is destroyed by the assignment.
    f = form(active, true);
    // With no stored row there is nothing to fill these fields from, so the six texts are typed
    // in. The ages come from the form's defaults and the session from form(), which is enough for
    // the checks to accept the save.
    for (const auto& [name, text] : {std::pair{"EditDeviseFrancias", "D"}, {"EditDeviseAnglais", "M"},
                                     {"EditLocalisation", "L"}, {"EditTelephone", "T"}, {"EditAdresse", "A"},
                                     {"EditVille", "V"}})
        edit(f.get(), name)->setText(QLatin1String(text));
    button(f.get(), "BitBtnEnregistrer")->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(column(active, QStringLiteral("ville")), QStringLiteral("V"));
}

TEST_F(Etablissement, EmptyCivilityAndPrefixesStayEmpty)
{
    // Stored empty, each list shows it empty and a save keeps it so; a list never set
    // (NULL) offers its first choice.
    const QStringList columns{"civilite_responsable", "prefixe_qualite_responsable", "qualite_responsable",
                              "prefixe_region", "prefixe_departement"};
    // The columns are set to empty texts and not to NULL, since the form treats the two
    // differently.
    test::runSql(YearDatabaseName(active),
                 QStringLiteral("UPDATE configuration SET civilite_responsable = '', prefixe_qualite_responsable = '',"
                                " qualite_responsable = '', prefixe_region = '', prefixe_departement = '';"));
    auto f = form(active, true);
    for (const char* name : {"ComboBoxCiviliteResponsableEtablissement", "ComboBoxPrefixeQualiteResponsableEtablissement",
                             "ComboBoxQualiteResponsableEtablissement", "ComboBoxPrefixeRegion", "ComboBoxPrefixeDepartement"}) {
        auto* combo = f->findChild<QComboBox*>(QLatin1String(name));
        ASSERT_NE(combo, nullptr) << name;
        EXPECT_EQ(combo->currentText(), QString()) << name;
    }
    // Saved without touching a list, to show that opening and saving alone don't replace an empty
    // choice with the first one.
    button(f.get(), "BitBtnEnregistrer")->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    for (const QString& c : columns)
        EXPECT_EQ(column(active, c), QString()) << c.toStdString();
}

TEST_F(Etablissement, YearThatIsNotActiveLocksTheLogoAndTheSave)
{
    // Both the year and the flag are given here: the archive year, opened as not active.
    auto f = form(archive, false);
    EXPECT_FALSE(button(f.get(), "BitBtnEnregistrer")->isEnabled());
    EXPECT_FALSE(button(f.get(), "BitBtnChargerLogo")->isEnabled());
    EXPECT_FALSE(button(f.get(), "BitBtnSupprimerLogo")->isEnabled());
    // The signature buttons stay usable in such a year; only the two logo buttons and the save are
    // locked.
    EXPECT_TRUE(button(f.get(), "BitBtnChargerSignature")->isEnabled());
    ASSERT_TRUE(button(f.get(), "BitBtnSupprimerSignature")->isEnabled());

    // The same buttons in the active year, so the test can't pass merely because they are disabled
    // everywhere.
    auto g = form(active, true);
    EXPECT_TRUE(button(g.get(), "BitBtnEnregistrer")->isEnabled());
    EXPECT_TRUE(button(g.get(), "BitBtnChargerLogo")->isEnabled());
}

TEST_F(Etablissement, PictureFilesAreChecked)
{
    QTemporaryDir dir;
    const QString grande = dir.filePath(QStringLiteral("grande.bmp"));
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    const QString petite = dir.filePath(QStringLiteral("signature.bmp"));
    // The size is chosen to pass the limit by a little. Qt writes this format as a BMP of 24 bits
    // per pixel: 420 x 3 = 1260 bytes per line, times 420 lines, makes 529200 bytes, against the
    // 512 x 1024 = 524288 allowed. The size check below guards this reckoning.
    QImage big(420, 420, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(grande, "BMP"));
    ASSERT_GT(QFileInfo(grande).size(), 524288);
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::black);
    ASSERT_TRUE(small.save(png, "PNG"));
    ASSERT_TRUE(small.save(petite, "BMP"));
    // Its 8 x 8 size tells it apart from the 16 x 16 pictures, so the checks can see which logo
    // the form fell back to.
    QImage loginLogo(8, 8, QImage::Format_RGB32);
    loginLogo.fill(Qt::yellow);

    const QString taille = QStringLiteral("La taille de l'image ne doit pas dépasser 512 Ko.");
    const QString format = QStringLiteral("Format de l'image incorrect.\rVeuillez entrer une image ayant l'extension .bmp"
                                          "\rLes images .png, .jpg et .jpeg sont aussi acceptées.");
    // The extension is an accepted one but the content is plain text, so the refusal has to come
    // from reading the picture and not from its name.
    const QString faux = dir.filePath(QStringLiteral("faux.png"));
    {
        // The inner block closes the file at its end, which writes the buffered text to disk
        // before the form reads it.
        QFile f(faux);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pas une image");
    }
    auto f = form(active, true, loginLogo);
    for (const auto& [file, message] : {std::pair{grande, taille}, {faux, format}}) {
        SCOPED_TRACE(file.toStdString());
        dialogs->clear();
        // The function refers to the loop's own variable, so it is valid for this pass only. The
        // next pass, or the PNG step after the loop, replaces it before another click uses it.
        f->ChoisirFichier = [&] { return file; };
        // A refused logo reverts to the login logo, a refused signature to the blank picture.
        button(f.get(), "BitBtnChargerSignature")->click();
        EXPECT_EQ(f->Signature(), TParametresEtablissementF::BlankPicture());
        button(f.get(), "BitBtnChargerLogo")->click();
        EXPECT_EQ(f->Logo().size(), loginLogo.size());
        // One message per button, signature first and then logo, with the same wording for both.
        EXPECT_EQ(dialogs->texts(), (QStringList{message, message}));
    }
    // A PNG logo is taken as well.
    dialogs->clear();
    // The refusals above left the form usable: the same window now accepts a valid file.
    f->ChoisirFichier = [&] { return png; };
    button(f.get(), "BitBtnChargerLogo")->click();
    EXPECT_EQ(f->Logo().size(), QSize(16, 16));
    EXPECT_TRUE(dialogs->texts().isEmpty());
    f->ChoisirFichier = [&] { return petite; };
    button(f.get(), "BitBtnChargerSignature")->click();
    EXPECT_EQ(f->Signature().size(), QSize(16, 16));
    dialogs->clear();
    // The answers are used in order. The first click on delete meets No and the 16 x 16 signature
    // stays; the second meets Yes and the blank picture replaces it.
    dialogs->answers = {platform::DialogButton::No, platform::DialogButton::Yes};
    button(f.get(), "BitBtnSupprimerSignature")->click();
    EXPECT_EQ(f->Signature().size(), QSize(16, 16));
    button(f.get(), "BitBtnSupprimerSignature")->click();
    EXPECT_EQ(f->Signature(), TParametresEtablissementF::BlankPicture());
    // Both clicks must have asked, including the one that was refused.
    EXPECT_EQ(dialogs->texts(), (QStringList(2, QStringLiteral("Confirmez-vous la suppression de la signature?"))));
}

// The two items of the "Paramètres" menu open their screens for the session's year.
TEST_F(Etablissement, MenuItemsOpenTheSettingsScreens)
{
    TAccueil accueil;
    // The year, login and title are set before any item is triggered, because the settings screens
    // open for this year and build their titles from the application title.
    accueil.Annee = active;
    accueil.AnneeActive = true;
    accueil.Login = QStringLiteral("admin");
    accueil.ApplicationTitle = QStringLiteral("parlo - Lycée de Test");
    WireMainMenu(accueil);
    struct Case {
        const char* item;
        QString title;
        const char* screen;
    };
    const Case cases[] = {
        {"Modifierlesparamtres1", QStringLiteral("parlo - Lycée de Test - Gestion des paramètres"), "FormListeParametres"},
        {"Paramtresglobauxdeltablissement1", QStringLiteral("parlo - Lycée de Test - Modification des paramètres globaux."),
         "ParametresEtablissementF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QString shownTitle;
        QString shownName;
        // Starts at -1, a count no list can have, so a screen that was never reached differs from
        // an empty list.
        int rows = -1;
        // Queued before trigger(), which doesn't return while the modal screen is open. The timer
        // fires in that screen's event loop, notes what is needed and closes it.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Without a modal window the names stay empty and the comparisons below fail, instead
            // of a null pointer being used.
            if (!modal)
                return;
            // Title, name and row count are copied before close(), as the screen may no longer
            // exist once trigger() returns.
            shownTitle = modal->windowTitle();
            shownName = modal->objectName();
            if (auto* liste = qobject_cast<TFormListeParametres*>(modal))
                rows = liste->RowCount();
            modal->close();
        });
        accueil.action(QLatin1String(c.item))->trigger();
        EXPECT_EQ(shownName, QLatin1String(c.screen));
        EXPECT_EQ(shownTitle, c.title);
        if (shownName == QLatin1String("FormListeParametres")) {
            // More than ten rows shows that the list was really loaded from the year's parameters
            // and not just opened.
            EXPECT_GT(rows, 10);
        }
    }
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
}

} // namespace
