// Hostile texts through the settings screens: every text field of the establishment form
// and the value of a text parameter. Each text is stored literally, cut by its edit, or
// refused with the screen's own message; never a database error.

#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "settings/ModifValeurParametreTexte.h"
#include "settings/ParametresEtablissementU.h"
#include "settings/UnitListeParametres.h"
#include "support/hostileinputs.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace parlo;

namespace {

// Both tests share one installation and one year database, built once for the suite, while the
// data module, the sound player and the dialog recorder are made anew for each test. Rows saved by
// one test stay for the next; this does no harm here because one test reads back the configuration
// table and the other a single row of parametres.
class SettingsHostileInputTest : public ::testing::Test {
protected:
    static inline test::Installation* inst = nullptr;
    static inline QString year;

    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("hostileset"));
        year = inst->addYear(QStringLiteral("a"), true);
        // The configuration table is emptied and given one row because value() takes the first row
        // of a SELECT that has no WHERE. The added parameter has display '1' and the PARLO_
        // prefix, so the list in the second test can select it by name.
        test::runSql(YearDatabaseName(year),
                     QStringLiteral("DELETE FROM configuration; INSERT INTO configuration (nom_fr, devise_fr, devise_en, "
                                    "localisation, adresse, ville) VALUES ('Lycée', 'Travail', 'Work', 'Centre', 'BP 1', "
                                    "'Yaoundé');"
                                    "INSERT INTO parametres (nom, valeur_text, description, type_param, display) VALUES "
                                    "('PARLO_TEST_TEXTE', 'x', 'Texte de test', 'CH', '1');"));
    }
    static void TearDownTestSuite()
    {
        delete inst;
        inst = nullptr;
    }

    void SetUp() override
    {
        dm = std::make_unique<TMainDataModule>();
        inst->connect(*dm, year);
        TParametre::SetPassphrase(test::kTestPassphrase);
        // setSoundPlayer returns the player it replaces; it is kept so that TearDown can hand it
        // back.
        previousSounds = platform::setSoundPlayer(std::make_unique<test::RecordingSounds>());
    }
    void TearDown() override
    {
        platform::setSoundPlayer(std::move(previousSounds));
        dm.reset();
    }

    // Returns nullopt when the query gives no row, so a missing row stays distinct from a NULL or
    // empty column, which comes back as an empty string.
    std::optional<QString> value(const QString& select)
    {
        SqlQuery q(dm->YearSQLConnection(), select);
        q.exec();
        if (!q.next())
            return std::nullopt;
        return q.value(0).toString();
    }

    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
    test::ScopedDialogs dialogs;
};

TEST_F(SettingsHostileInputTest, EstablishmentFields)
{
    struct Field {
        const char* edit;
        const char* column;
    };
    // Pairs the object name of an edit with the column it is saved to. findChild compares names
    // exactly, so the spelling has to be the form's own.
    const Field fields[] = {
        {"EditNomEtablissementAnglais", "nom_en"}, {"EditDeviseFrancias", "devise_fr"},
        {"EditDeviseAnglais", "devise_en"},        {"EditResponsableEtablissement", "nom_responsable"},
        {"EditBoitePostale", "boite_postale"},     {"EditTelephone", "telephone"},
        {"EditFax", "fax"},                        {"EditAdresse", "adresse"},
        {"EditLocalisation", "localisation"},      {"EditVille", "ville"},
        {"EditRegionFr", "region"},                {"EditRegionEn", "region_en"},
        {"EditDepartementFr", "departement"},      {"EditDepartementEn", "departement_en"},
        {"EditCodeEtablissement", "code_etablissement"}, {"EditCodeCentre", "code_centre"},
    };
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        dialogs->clear();
        TParametresEtablissementF form(year, true, QImage());
        form.Remplir();
        form.EditSession->setText(QStringLiteral("2023/2024"));
        for (const Field& f : fields) {
            auto* e = form.findChild<QLineEdit*>(QLatin1String(f.edit));
            ASSERT_NE(e, nullptr) << f.edit;
            // QLineEdit cuts the text at its maxLength, which is why the check below is given that
            // length as well as the full input.
            e->setText(input.value);
        }
        form.findChild<QPushButton*>(QStringLiteral("BitBtnEnregistrer"))->click();
        // One click saves all sixteen edits, so the save must succeed with the same text in every
        // one of them. The dialog texts are printed on failure to show what was refused.
        EXPECT_EQ(form.result(), QDialog::Accepted) << test::Printable(dialogs->texts().join(QLatin1Char('|')));
        for (const Field& f : fields) {
            SCOPED_TRACE(f.column);
            EXPECT_TRUE(test::StoredLiterallyOrRefused(
                input.value, value(QStringLiteral("SELECT %1 FROM configuration").arg(QLatin1String(f.column))),
                form.findChild<QLineEdit*>(QLatin1String(f.edit))->maxLength(), dialogs->texts(), {}));
        }
    }
}

TEST_F(SettingsHostileInputTest, TextParameterValue)
{
    for (const test::HostileInput& input : test::HostileInputs()) {
        SCOPED_TRACE(input.name);
        dialogs->clear();
        TFormListeParametres list(year, QStringLiteral("admin"));
        list.ApplicationTitle = QStringLiteral("Parlo Test");
        list.prefix = QStringLiteral("PARLO_");
        list.Trich = QStringLiteral("nom");
        list.Trisens = QStringLiteral("ASC");
        list.rafraichgrid();
        ASSERT_TRUE(list.SelectNom(QStringLiteral("PARLO_TEST_TEXTE")));
        // d is declared after list and so is destroyed before it; texte is only a borrowed
        // pointer, valid while d lives.
        std::unique_ptr<TFormModifValeurParametre> d = list.CreerDialogueModification();
        auto* texte = dynamic_cast<TFormModifValeurParametreTexte*>(d.get());
        ASSERT_NE(texte, nullptr);
        texte->EditValeurParametre->setText(input.value);
        // Read back before saving because the edit may have shortened the text: the stored value
        // is compared with what the edit held, not with the raw input.
        const QString kept = texte->EditValeurParametre->text();
        texte->BitBtnEnregistrer->click();
        for (const auto& entry : dialogs->shown)
            EXPECT_NE(entry.kind, platform::DialogKind::Error) << test::Printable(entry.text);
        EXPECT_TRUE(test::StoredLiterallyOrRefused(
            kept, value(QStringLiteral("SELECT valeur_text FROM parametres WHERE nom = 'PARLO_TEST_TEXTE'")),
            texte->EditValeurParametre->maxLength(), {}, {}));
        // The list shows the stored value as it is.
        list.rafraichgrid();
        ASSERT_TRUE(list.SelectNom(QStringLiteral("PARLO_TEST_TEXTE")));
    }
}

} // namespace
