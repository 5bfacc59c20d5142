// The parameters list and its four edit dialogs as widgets against a year database of
// the private server: typed-value checks, the approvers of payment cancellations and the
// double authentication switch, protected values, lists of values and pictures.

#include "settings/DoubleAuthenticationU.h"
#include "data/ParametresAdmin.h"
#include "data/UnitParametres.h"
#include "data/cipher.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "settings/ModifValeurParametreBollean.h"
#include "settings/ModifValeurParametreImage.h"
#include "settings/ModifValeurParametreLOV.h"
#include "settings/ModifValeurParametreTexte.h"
#include "settings/UnitListeParametres.h"
#include "support/installation.h"
#include "support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace parlo;
using platform::DialogButton;

namespace {

// Seed rows the cases depend on: 'ancien' has etat '0' and is the inactive login, 'élise' carries
// an accent for the login comparison, PARLO_TEST_LISTE stores 'MOYEN' while its allowed value is
// spelt 'Moyen', PARLO_TEST_CACHE has display '0', and AUTRE_TEST has a foreign prefix. Changing a
// row here changes what several tests expect.
const char* kRows = R"sql(
INSERT INTO utilisateur (login, pass, etat, nom) VALUES
 ('caissier', sha1('p1'), '1', 'Caissier'), ('censeur', sha1('p2'), '1', 'Censeur'), ('ancien', sha1('p3'), '0', 'Ancien'),
 ('élise', sha1('p4'), '1', 'Élise');
INSERT INTO parametres (nom, valeur_text, description, type_param, display) VALUES
 ('PARLO_TEST_REEL', '1', 'Taux de test', 'R', '1'),
 ('PARLO_TEST_LISTE', 'MOYEN', 'Niveau de test', 'LOV', '1'),
 ('PARLO_TEST_LISTE_VIDE', '', 'Liste sans valeur', 'LOV', '1'),
 ('PARLO_TEST_CACHE', 'x', 'Paramètre caché', 'CH', '0'),
 ('AUTRE_TEST', 'x', 'Paramètre d''un autre programme', 'CH', '1');
INSERT INTO parametres_values (nom_parametre, valeur) VALUES
 ('PARLO_TEST_LISTE', 'Faible'), ('PARLO_TEST_LISTE', 'Moyen'), ('PARLO_TEST_LISTE', 'Fort');
)sql";

// The installation and its year database are created once for the suite, while the data module,
// the sound player and the dialog recorder are renewed for each test. Values written by one test
// therefore stay in the database for the following ones, so a test sets the parameters it depends
// on with setValue before opening a dialog.
class ParametresScreens : public ::testing::Test {
protected:
    // Owned by the suite: allocated in SetUpTestSuite and deleted in TearDownTestSuite, so it is
    // valid in each test body but not in a static initialiser.
    static inline test::Installation* inst = nullptr;
    static inline QString year;

    static void SetUpTestSuite()
    {
        inst = new test::Installation(QStringLiteral("i12param"));
        year = inst->addYear(QStringLiteral("a"), true);
        // Runs after addYear because the rows go into the database named after that year. The
        // literal holds accented text, so it is decoded as UTF-8; a Latin-1 conversion would
        // corrupt 'élise' and the descriptions.
        test::runSql(YearDatabaseName(year), QString::fromUtf8(kRows));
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
        // The same passphrase is given to EncryptValue in the protected value test; if the two
        // differed, the dialog could not show the clear text that test expects.
        TParametre::SetPassphrase(test::kTestPassphrase);
        // setSoundPlayer hands back the player it replaces. It is kept so that TearDown can put it
        // back and the recording one does not remain installed after the test.
        previousSounds = platform::setSoundPlayer(std::make_unique<test::RecordingSounds>());
    }
    void TearDown() override
    {
        platform::setSoundPlayer(std::move(previousSounds));
        dm.reset();
    }

    void setValue(const QString& nom, const QString& valeur)
    {
        // Writes straight to the table, so none of the dialogs' checks apply: this is how a test
        // plants an empty switch or an unaccented login. An unknown name updates no row and raises
        // no failure here.
        ExecSql(dm->YearSQLConnection(), QStringLiteral("UPDATE parametres SET valeur_text = :v WHERE nom = :n"),
                {{QStringLiteral(":v"), valeur}, {QStringLiteral(":n"), nom}});
    }
    QString storedText(const QString& nom)
    {
        // Reads the column as it is stored, so a protected parameter comes back in its protected
        // form. The marker returned when there is no row keeps a missing parameter distinct from
        // one whose value is empty.
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT valeur_text FROM parametres WHERE nom = :n"));
        q.bind(QStringLiteral(":n"), nom).exec();
        return q.next() ? q.text(QStringLiteral("valeur_text")) : QStringLiteral("<aucune ligne>");
    }
    // The stored picture's first bytes and size, as another program of the school reads them.
    QByteArray storedBlobHead(const QString& nom) { return storedBlob(nom).left(2); }
    qsizetype storedBlobSize(const QString& nom) { return storedBlob(nom).size(); }
    QByteArray storedBlob(const QString& nom)
    {
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT valeur_blob FROM parametres WHERE nom = :n"));
        q.bind(QStringLiteral(":n"), nom).exec();
        // A missing row gives an empty array, hence an empty head and a size of 0. An upper limit
        // on the size alone would accept that, which is why the picture test also compares the
        // first two bytes.
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    }

    // The list as the menu opens it.
    std::unique_ptr<TFormListeParametres> liste(
        const QStringList& droits = {QStringLiteral("ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES")})
    {
        auto form = std::make_unique<TFormListeParametres>(year, QStringLiteral("admin"));
        // The default argument holds the administration right, so tests that are not about rights
        // can open the credentials too. Tests about rights pass their own list, and an empty list
        // means no right at all.
        form->Droits = droits;
        form->ApplicationTitle = QStringLiteral("Parlo Test");
        form->prefix = QStringLiteral("PARLO_");
        // "nom" is not one of the columns BuildListeParametresQuery sorts by, as the last test
        // shows: such a value falls back to the order by description, then nom, then type_param.
        form->Trich = QStringLiteral("nom");
        form->Trisens = QStringLiteral("ASC");
        // The grid is filled here, after the prefix, the sort and the rights are in place. A field
        // changed later by a test needs another refresh before the rows reflect it.
        form->rafraichgrid();
        return form;
    }
    QStringList listed(const TFormListeParametres& form)
    {
        // Names are collected in row order, so comparing the result with a whole QStringList
        // checks the order and the absence of other rows as well as the presence of a name.
        QStringList noms;
        for (int row = 0; row < form.RowCount(); ++row)
            noms.append(form.NomRow(row));
        return noms;
    }

    // The edit dialog "&Modifier" opens for a parameter of the list.
    template <class Dialog>
    std::unique_ptr<Dialog> dialogue(const QString& nom)
    {
        // The list is kept in a fixture member, and the next call replaces it, which destroys the
        // previous form. Dialogs returned earlier must not depend on it, hence the detaching
        // below.
        list = liste();
        EXPECT_TRUE(list->SelectNom(nom)) << nom.toStdString();
        std::unique_ptr<TFormModifValeurParametre> d = list->CreerDialogueModification();
        // The list picks the dialog class from the parameter's type, and the cast checks that
        // choice. On a mismatch the unique_ptr still owns the dialog and frees it, and the caller
        // receives null, which is why callers assert the result before using it.
        auto* typed = dynamic_cast<Dialog*>(d.get());
        EXPECT_NE(typed, nullptr) << nom.toStdString();
        if (!typed)
            return nullptr;
        // The dialog outlives the list that made it.
        d.release();
        // A Qt parent deletes its children, so a dialog left under the list would be deleted a
        // second time by the returned unique_ptr. Passing the window flags keeps them as they
        // were, since setParent with the parent alone resets them.
        typed->setParent(nullptr, typed->windowFlags());
        return std::unique_ptr<Dialog>(typed);
    }

    template <class T>
    T* child(QWidget* parent, const char* name)
    {
        T* w = parent->findChild<T*>(QLatin1String(name));
        // The look-up goes by object name, so these names are part of what the forms must keep.
        // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Created in SetUp and released in TearDown. The helpers that read or write the database
    // directly go through its year connection, so they work only between those two calls.
    std::unique_ptr<TMainDataModule> dm;
    std::unique_ptr<platform::SoundPlayer> previousSounds;
    std::unique_ptr<TFormListeParametres> list;
    // Stands in for the message boxes: it records their texts and supplies the answers queued by a
    // test. Texts accumulate until clear(), so a test that compares the whole list clears it
    // before the step it checks.
    test::ScopedDialogs dialogs;
};

TEST_F(ParametresScreens, ListShowsTheProgramsParametersWithTheirFilters)
{
    auto form = liste();
    const QStringList all = listed(*form);
    EXPECT_TRUE(all.contains(QStringLiteral("PARLO_SMS_SENDER_NAME")));
    // The prefix given to the list is PARLO_, yet KOLVAR_ and CURSA_ parameters are expected too,
    // while AUTRE_TEST is left out below. The hidden row is excluded by its display column
    // although its prefix matches.
    EXPECT_TRUE(all.contains(QStringLiteral("KOLVAR_SCHOOL_DEVISE_FR")));
    EXPECT_TRUE(all.contains(QStringLiteral("CURSA_CANCEL_PAYEMENT_DOUBLE_AUTHENTICATION")));
    EXPECT_FALSE(all.contains(QStringLiteral("PARLO_TEST_CACHE")));
    EXPECT_FALSE(all.contains(QStringLiteral("AUTRE_TEST")));

    auto* type = child<QComboBox>(form.get(), "ComboBoxTypeParametre");
    EXPECT_EQ(type->currentText(), QStringLiteral("Tous"));
    // Choosing the entry is enough to refresh the grid; no explicit call to rafraichgrid follows.
    // The visible label is translated to the one-letter code stored in type_param, here "Oui/Non"
    // to "B".
    type->setCurrentText(QStringLiteral("Oui/Non"));
    EXPECT_EQ(form->type_param, QStringLiteral("B"));
    for (const QString& nom : listed(*form))
        EXPECT_EQ(TParametre::GetByNom(year, nom)->GetTypeParam(), QStringLiteral("B")) << nom.toStdString();
    // The loop above would pass on an empty list, so selecting a known yes/no parameter also
    // proves that the filter left rows. Its stored value is not set here: a test that switched it
    // on would change the text expected next.
    ASSERT_TRUE(form->SelectNom(QStringLiteral("PARLO_TRUNC_LONG_SMS")));
    EXPECT_EQ(form->DBGrid1->model()->index(form->DBGrid1->currentIndex().row(), 1).data().toString(),
              QStringLiteral("Non/Faux"));

    type->setCurrentText(QStringLiteral("Image"));
    ASSERT_EQ(listed(*form), QStringList{QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT")});
    // Column 1 shows a placeholder for a picture, not its data. The equality above also means that
    // this is the only visible picture parameter, so row 0 is that one.
    EXPECT_EQ(form->DBGrid1->model()->index(0, 1).data().toString(), QStringLiteral("(IMAGE)"));

    // The type filter is lifted first, because the sender name parameter is not a picture and
    // would stay hidden whatever the description filter says.
    type->setCurrentText(QStringLiteral("Tous"));
    // The description filter takes the typed text literally ("_" is no wildcard).
    child<QLineEdit>(form.get(), "Edit1")->setText(QStringLiteral("  expéditeur "));
    // The text was typed with spaces around it and still matches, so the filter trims it before
    // searching.
    EXPECT_EQ(listed(*form), QStringList{QStringLiteral("PARLO_SMS_SENDER_NAME")});
    form->Edit1->setText(QStringLiteral("d_e"));
    // Taken as a LIKE pattern, "d_e" would match any character in the middle, such as the
    // apostrophe in "d'envoi". An empty result shows that the underscore was searched for as
    // itself.
    EXPECT_TRUE(listed(*form).isEmpty());
}

TEST_F(ParametresScreens, NumbersAreCheckedWithTheProgramsFormats)
{
    // Gives a known integer to start from. The first accepted row then replaces it with 7, which
    // becomes the value the two refused rows after it must leave in place.
    setValue(QStringLiteral("PARLO_SMS_TTL"), QStringLiteral("5"));
    const QString entier = QStringLiteral("Valeur saisie incorrecte\r\nUne valeure entière est requise pour ce paramètre");
    const QString reel = QStringLiteral("Valeur saisie incorrecte\r\nUne valeure réelle est requise pour ce paramètre");
    const QString delai = QStringLiteral(
        "Valeur saisie incorrecte\r\nLe délai d'attente des passerelles doit être compris entre 1 et 300 secondes : "
        "au-delà, un autre poste pourrait reprendre et envoyer une seconde fois un lot dont l'envoi attend encore sa "
        "réponse.");
    struct Case {
        const char* nom;
        const char* saisie;
        const char* stocke; // nullptr: refused, the stored value stays
        QString message;
    };
    // Rows run in order on the same database, so a refused row is compared with what the previous
    // accepted one left: "12.5" is refused because the decimal sign is a comma, and "12,5" stays
    // stored. " 12 " is stored as "12", trimmed. For the deadline 300 is the last accepted value,
    // while 0 and 900 fall outside 1 to 300.
    const Case cases[] = {
        {"PARLO_TEST_REEL", "12,5", "12,5", {}},
        {"PARLO_TEST_REEL", "12.5", nullptr, reel},
        {"PARLO_TEST_REEL", " 12 ", "12", {}},
        {"PARLO_TEST_REEL", "douze", nullptr, reel},
        {"PARLO_SMS_TTL", "7", "7", {}},
        {"PARLO_SMS_TTL", "7,5", nullptr, entier},
        {"PARLO_SMS_TTL", "", nullptr, entier},
        // The gateways' deadline stays well under the time a claim on a bulk lasts.
        {"PARLO_HTTP_TIMEOUT", "300", "300", {}},
        {"PARLO_HTTP_TIMEOUT", "900", nullptr, delai},
        {"PARLO_HTTP_TIMEOUT", "0", nullptr, delai},
        {"PARLO_HTTP_TIMEOUT", "45", "45", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nom) + " <- " + c.saisie);
        dialogs->clear();
        const QString nom = QLatin1String(c.nom);
        // Read before the dialog opens, since it serves twice on a refusal: as the value still in
        // the table and as the text the edit must show again.
        const QString avant = storedText(nom);
        auto d = dialogue<TFormModifValeurParametreTexte>(nom);
        ASSERT_TRUE(d);
        // The part before the dashes is the ApplicationTitle set on the list, so this also checks
        // that the list hands its title to the dialog it creates.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Parlo Test -- Modification de la valeur d'un parametre"));
        EXPECT_EQ(child<QLabel>(d.get(), "LabelNom")->text(), nom);
        child<QLineEdit>(d.get(), "EditValeurParametre")->setText(QLatin1String(c.saisie));
        child<QPushButton>(d.get(), "BitBtnEnregistrer")->click();
        if (c.stocke) {
            // The dialog is never shown: click() runs the save directly and result() starts as
            // Rejected. Accepted therefore proves that the save closed the dialog, and anything
            // else that it did not.
            EXPECT_EQ(d->result(), QDialog::Accepted);
            EXPECT_EQ(storedText(nom), QLatin1String(c.stocke));
            EXPECT_TRUE(dialogs->texts().isEmpty());
        } else {
            EXPECT_NE(d->result(), QDialog::Accepted);
            EXPECT_EQ(storedText(nom), avant);
            EXPECT_EQ(dialogs->texts(), QStringList{c.message});
            EXPECT_EQ(d->EditValeurParametre->text(), avant) << "the edit is reset to the stored value";
        }
    }
}

// The sending hours are checked when saved: a malformed value is refused with its reason
// in French and the stored value stays; a window across midnight and an empty value (no
// hours) are accepted.
TEST_F(ParametresScreens, SendingHoursAreCheckedWhenSaved)
{
    setValue(QStringLiteral("PARLO_SEND_WINDOW"), QStringLiteral("07:00-20:00"));
    struct Case {
        const char* saisie;
        const char* stocke; // nullptr: refused
        const char* raison; // part of the refusal
    };
    // The first three rows fail for different reasons: the shape of the text, an hour of 24 where
    // 23 is the highest, and two equal ends. Surrounding spaces are trimmed before storing, and
    // "20:00-07:00" passes although its end is smaller than its start. Unlike the integer
    // parameters, an empty text is accepted.
    const Case cases[] = {
        {"07h-20h", nullptr, "sous la forme hh:mm-hh:mm"},
        {"07:00-24:00", nullptr, "de 00 à 23"},
        {"08:00-08:00", nullptr, "sont les mêmes"},
        {" 06:30-21:00 ", "06:30-21:00", nullptr},
        {"20:00-07:00", "20:00-07:00", nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saisie);
        dialogs->clear();
        const QString avant = storedText(QStringLiteral("PARLO_SEND_WINDOW"));
        auto d = dialogue<TFormModifValeurParametreTexte>(QStringLiteral("PARLO_SEND_WINDOW"));
        ASSERT_TRUE(d);
        child<QLineEdit>(d.get(), "EditValeurParametre")->setText(QString::fromUtf8(c.saisie));
        child<QPushButton>(d.get(), "BitBtnEnregistrer")->click();
        if (c.stocke) {
            EXPECT_EQ(d->result(), QDialog::Accepted);
            EXPECT_EQ(storedText(QStringLiteral("PARLO_SEND_WINDOW")), QString::fromUtf8(c.stocke));
            EXPECT_TRUE(dialogs->texts().isEmpty());
        } else {
            EXPECT_NE(d->result(), QDialog::Accepted);
            EXPECT_EQ(storedText(QStringLiteral("PARLO_SEND_WINDOW")), avant);
            // A fatal assertion, because the next lines call first(), which must not be called on
            // an empty list.
            ASSERT_EQ(dialogs->texts().size(), 1);
            EXPECT_TRUE(dialogs->texts().first().startsWith(QStringLiteral("Heures d'envoi incorrectes : ")));
            // Only a fragment is compared, so the rest of the sentence may be reworded. raison is
            // null just in the accepted rows, which do not reach this branch.
            EXPECT_TRUE(dialogs->texts().first().contains(QString::fromUtf8(c.raison))) << dialogs->texts().first().toStdString();
        }
    }
}

TEST_F(ParametresScreens, DesignatedApproversMustBeActiveAndDistinct)
{
    setValue(QStringLiteral("CURSA_CANCEL_PAYEMENT_USER2"), QString());
    const QString inactif = QStringLiteral("Cette utilisateur n'est pas un utilisateur actif reconnu par le systeme");
    const QString dejaUtilise = QStringLiteral("Login déjà utilisé");
    // Logins are compared as the login look-up compares them (letter case and accents
    // ignored), and stored as the account holds them.
    struct Case {
        const char* autre; // the other approver
        const char* saisie;
        const char* stocke;
        QStringList messages;
        const char* journal; // the login journalled, none when nothing is
    };
    // A login equal to the other approver's is refused but still journalled, under the account's
    // own spelling: "ÉLISE" against "elise" journals "élise". An inactive or unknown login is
    // refused and journals nothing. "ELISE" against "caissier" is accepted and stored as "élise",
    // so what is saved comes from the account and not from the typed text.
    const Case cases[] = {
        {"caissier", "caissier", "", {dejaUtilise}, "caissier"},
        {"caissier", "CAISSIER", "", {dejaUtilise}, "caissier"},
        {"élise", "elise", "", {dejaUtilise}, "élise"},
        {"elise", "ÉLISE", "", {dejaUtilise}, "élise"},
        {"caissier", "ELISE", "élise", {}, "élise"},
        {"caissier", "ancien", "", {inactif}, nullptr},
        {"caissier", "inconnu", "", {inactif}, nullptr},
        {"caissier", " censeur ", "censeur", {}, "censeur"},
        {"caissier", "Censeur", "censeur", {}, "censeur"},
        {"caissier", "", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saisie);
        // Only the first approver is reset for each row; the second keeps what the previous row
        // left. Thus "ancien" starts from a stored "élise" and must end empty, which shows that a
        // refused login clears the value instead of keeping the old one.
        setValue(QStringLiteral("CURSA_CANCEL_PAYEMENT_USER1"), QString::fromUtf8(c.autre));
        dialogs->clear();
        // Empties the journal so that the rows read below can only come from this save.
        ExecSql(dm->YearSQLConnection(), QStringLiteral("DELETE FROM journal"));
        auto d = dialogue<TFormModifValeurParametreTexte>(QStringLiteral("CURSA_CANCEL_PAYEMENT_USER2"));
        ASSERT_TRUE(d);
        d->EditValeurParametre->setText(QString::fromUtf8(c.saisie));
        d->BitBtnEnregistrer->click();
        // Holds for the refused logins as well: after the message the dialog closes with an empty
        // value saved, unlike the number checks, which keep it open and leave the stored value
        // alone.
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(storedText(QStringLiteral("CURSA_CANCEL_PAYEMENT_USER2")), QString::fromUtf8(c.stocke));
        EXPECT_EQ(dialogs->texts(), c.messages);
        SqlQuery q(dm->YearSQLConnection(), QStringLiteral("SELECT libelle, operation, domaine FROM journal"));
        q.exec();
        QStringList rows;
        while (q.next()) {
            rows.append(q.text(QStringLiteral("libelle")));
            EXPECT_EQ(q.text(QStringLiteral("operation")), QStringLiteral("Modification"));
        }
        // The whole list is compared, so a second journal row would fail too. The two spaces after
        // the equals sign belong to the expected text, and a null journal in the case means that
        // no row may exist.
        EXPECT_EQ(rows, c.journal ? QStringList{QStringLiteral("Changement/définition d'un utilisateur responsable de "
                                                               "l'annulation d'un versement : "
                                                               "[CURSA_CANCEL_PAYEMENT_USER2 =  ")
                                                + QString::fromUtf8(c.journal) + QLatin1Char(']')}
                                  : QStringList{});
    }
}

TEST_F(ParametresScreens, DoubleAuthenticationNeedsBothApprovers)
{
    const QString nom = QStringLiteral("CURSA_CANCEL_PAYEMENT_DOUBLE_AUTHENTICATION");
    const QString activation = QStringLiteral("Impossible d'activer la double authentification pour l'anulation d'un "
                                              "reçu de versement\r\nVeuillez d'abord définir les utilisateurs");
    setValue(QStringLiteral("CURSA_CANCEL_PAYEMENT_USER1"), QStringLiteral("caissier"));
    setValue(QStringLiteral("CURSA_CANCEL_PAYEMENT_USER2"), QString());
    // An empty value is neither on nor off, which is what gives the dialog no initial choice;
    // leaving '0' here would preselect "Non".
    setValue(nom, QString());

    // Nothing chosen for a value that is neither '1' nor '0'.
    auto d = dialogue<TFormModifValeurParametreBollean>(nom);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ItemIndex(), -1);
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Aucun choix effectué")});
    EXPECT_NE(d->result(), QDialog::Accepted);

    // On with one approver missing: refused, and '0' is saved.
    dialogs->clear();
    // The same dialog is reused: saving without a choice left it open, so a choice can still be
    // made and saved.
    child<QRadioButton>(d.get(), "RadioButtonOui")->setChecked(true);
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{activation});
    // The value was empty before this save, so the refusal writes '0' and does not merely leave
    // the table untouched. The next dialog confirms it by opening on index 1.
    EXPECT_EQ(storedText(nom), QStringLiteral("0"));

    // On with both approvers.
    setValue(QStringLiteral("CURSA_CANCEL_PAYEMENT_USER2"), QStringLiteral("censeur"));
    dialogs->clear();
    // Opened again so that it reads the '0' just stored. Index 0 stands for "Oui" and 1 for "Non",
    // the reverse of the stored digits.
    d = dialogue<TFormModifValeurParametreBollean>(nom);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ItemIndex(), 1);
    d->RadioButtonOui->setChecked(true);
    d->BitBtnEnregistrer->click();
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(storedText(nom), QStringLiteral("1"));

    // Off: the two-password dialog; a wrong password keeps it on, the right ones turn it off.
    struct Case {
        const char* password2;
        const char* stocke;
        QStringList messages;
    };
    // The passwords come from the seed rows: p1 belongs to caissier and p2 to censeur, the two
    // approvers set above. The wrong one runs first and must leave '1' with a message; the right
    // pair then stores '0' without any.
    const Case cases[] = {
        {"faux", "1", {QStringLiteral("Impossible de désactiver la double authentification.")}},
        {"p2", "0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password2);
        dialogs->clear();
        // The dialog opened while the value read '0': another workstation switches it on
        // before the save, which asks for the two passwords all the same.
        setValue(nom, QStringLiteral("0"));
        d = dialogue<TFormModifValeurParametreBollean>(nom);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->ItemIndex(), 1);
        setValue(nom, QStringLiteral("1"));
        // "Non" is already selected, since the dialog read '0'. The question can therefore only
        // come from looking at the stored value again when saving, not from a change of choice in
        // the dialog.
        d->RadioButtonNon->setChecked(true);
        bool asked = false;
        // Queued before the click, because the click does not return while the password dialog is
        // open. The timer fires inside that dialog's own event loop, and the references it
        // captures are still alive as this iteration is waiting in the click.
        QTimer::singleShot(0, [&] {
            auto* auth = qobject_cast<TFormDoubleAuthentication*>(QApplication::activeModalWidget());
            asked = auth != nullptr;
            if (!auth)
                return;
            auth->EditPassUser1->setText(QStringLiteral("p1"));
            auth->EditPassUser2->setText(QLatin1String(c.password2));
            auth->BitBtnValider->click();
            // If validation leaves the dialog open it has to be closed here, otherwise its event
            // loop would go on and the click below would never return.
            if (auth->isVisible())
                auth->BitBtnFermer->click();
        });
        d->BitBtnEnregistrer->click();
        EXPECT_TRUE(asked);
        EXPECT_EQ(storedText(nom), QLatin1String(c.stocke));
        EXPECT_EQ(dialogs->texts(), c.messages);
        // The dialog is accepted exactly when no message is expected: a wrong password keeps it
        // open with the switch still on.
        EXPECT_EQ(d->result() == QDialog::Accepted, c.messages.isEmpty());
    }
}

TEST_F(ParametresScreens, ProtectedValuesAreShownInClearAndStoredProtected)
{
    const QString nom = QStringLiteral("PARLO_WHATSAPP_API_TOKEN");
    // The test compares protected texts for equality here and after each save, which works because
    // EncryptValue gives the same output for the same text and passphrase. A value that varied at
    // each call would require comparing the clear texts instead.
    const QString protege = EncryptValue(QStringLiteral("jeton-secret-42"), test::kTestPassphrase);
    setValue(nom, protege);

    auto form = liste();
    ASSERT_TRUE(form->SelectNom(nom));
    EXPECT_EQ(form->DBGrid1->model()->index(form->DBGrid1->currentIndex().row(), 1).data().toString(), protege)
        << "the list shows the protected text";

    auto d = dialogue<TFormModifValeurParametreTexte>(nom);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->EditValeurParametre->text(), QStringLiteral("jeton-secret-42"));
    // Masked until "Afficher" is ticked.
    auto* afficher = child<QCheckBox>(d.get(), "CheckBoxAfficher");
    ASSERT_TRUE(afficher);
    EXPECT_EQ(d->EditValeurParametre->echoMode(), QLineEdit::Password);
    // displayText() gives what the user sees, which in Password mode is mask characters, whereas
    // text() still returns the clear value checked above.
    EXPECT_EQ(d->EditValeurParametre->displayText().contains(QStringLiteral("secret")), false);
    afficher->setChecked(true);
    EXPECT_EQ(d->EditValeurParametre->displayText(), QStringLiteral("jeton-secret-42"));
    afficher->setChecked(false);
    EXPECT_EQ(d->EditValeurParametre->echoMode(), QLineEdit::Password);
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // Saving without an edit gives back the identical protected text, so the clear value is
    // protected once and not a second time over its protected form. Ticking and unticking the box
    // has no effect on what is stored.
    EXPECT_EQ(storedText(nom), protege);

    d = dialogue<TFormModifValeurParametreTexte>(nom);
    ASSERT_TRUE(d);
    d->EditValeurParametre->setText(QStringLiteral("nouveau"));
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(storedText(nom), EncryptValue(QStringLiteral("nouveau"), test::kTestPassphrase));
    // The general text look-up does not return the clear value of a protected parameter, so code
    // that needs the credential cannot obtain it through this call.
    EXPECT_EQ(TParametre::GetParamValueText(year, nom, {}) != QStringLiteral("nouveau"), true);

    // The sub-account reference may not be left empty.
    dialogs->clear();
    d = dialogue<TFormModifValeurParametreTexte>(QStringLiteral("PARLO_WHATSAPP_END_ACCOUNT_REF"));
    ASSERT_TRUE(d);
    // Three spaces count as empty: the check works on the trimmed text, so blanks cannot stand for
    // a reference.
    d->EditValeurParametre->setText(QStringLiteral("   "));
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Ce parametre est obligatoire et ne peut pas etre laisse vide.")});
    EXPECT_NE(d->result(), QDialog::Accepted);
}

// The gateway credentials open only for the administrator's right; an ordinary parameter
// opens for everyone, unmasked.
TEST_F(ParametresScreens, ProtectedValuesOpenOnlyForTheAdministratorsRight)
{
    const QString refus = QStringLiteral("Ce paramètre contient des identifiants de passerelle : seul un compte disposant "
                                         "du droit d'administration des privilèges des utilisateurs peut l'ouvrir.");
    for (const QString& nom : {QStringLiteral("PARLO_SMS_API_USER_NAME"), QStringLiteral("PARLO_SMS_API_PASSWORD"),
                               QStringLiteral("PARLO_WHATSAPP_API_TOKEN")}) {
        SCOPED_TRACE(nom.toStdString());
        dialogs->clear();
        // The second right is the beginning of the required right's name. The refusal shows that
        // the whole name is compared and that a shorter one sharing its start is not enough.
        auto form = liste({QStringLiteral("SMS_ENVOI"), QStringLiteral("ADMINISTRATION_UTILISATEUR")});
        ASSERT_TRUE(form->SelectNom(nom));
        EXPECT_EQ(form->CreerDialogueModification(), nullptr);
        EXPECT_EQ(dialogs->texts(), QStringList{refus});
        // The right is added to the form already open, and the next call succeeds: Droits is
        // consulted each time a dialog is requested, not once when the list is built.
        form->Droits.append(QStringLiteral("ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES"));
        EXPECT_NE(form->CreerDialogueModification(), nullptr);
    }
    dialogs->clear();
    auto form = liste({});
    ASSERT_TRUE(form->SelectNom(QStringLiteral("PARLO_SMS_SENDER_NAME")));
    auto d = form->CreerDialogueModification();
    ASSERT_NE(d, nullptr);
    // The box that reveals a masked value exists only for protected parameters, so its absence and
    // the Normal echo mode go together.
    EXPECT_EQ(d->findChild<QCheckBox*>(QStringLiteral("CheckBoxAfficher")), nullptr);
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("EditValeurParametre"))->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// What decides where the gateway credentials go (the gateway addresses, and the paths
// appended to the SMS gateway's, which may change its host as well), the sending agent's
// switch and the gateways' deadline are the administrators' as the credentials are:
// refused when opened, and refused when saved by a dialog an account without their right
// holds, whoever opened it, the stored value unchanged.
TEST_F(ParametresScreens, WhereTheCredentialsGoIsChangedOnlyWithTheAdministratorsRight)
{
    const QString refus = QStringLiteral("Ce paramètre contient des identifiants de passerelle : seul un compte disposant "
                                         "du droit d'administration des privilèges des utilisateurs peut l'ouvrir.");
    const QString administrateur = QStringLiteral("ADMINISTRATION_UTILISATEUR_MODIFICATION_PRIVILLEGES");
    const QStringList secretaire{QStringLiteral("SMS_ENVOI"), QStringLiteral("ADMINISTRATION_UTILISATEUR")};
    // These parameters are not credentials themselves, yet opening them gives the same refusal
    // text. The first part covers the check made by the list; the second covers the one made by
    // the dialog's save.
    for (const char* nom : {"PARLO_SMS_API_BASE_URL", "PARLO_WHATSAPP_API_BASE_URL", "PARLO_AGENT_MAY_SEND",
                            "PARLO_HTTP_TIMEOUT"}) {
        SCOPED_TRACE(nom);
        dialogs->clear();
        auto form = liste(secretaire);
        ASSERT_TRUE(form->SelectNom(QLatin1String(nom)));
        EXPECT_EQ(form->CreerDialogueModification(), nullptr);
        EXPECT_EQ(dialogs->texts(), QStringList{refus});
        form->Droits.append(administrateur);
        EXPECT_NE(form->CreerDialogueModification(), nullptr);
    }

    struct Case {
        const char* nom;
        const char* type;
        const char* saisie;
    };
    const Case cases[] = {
        {"PARLO_SMS_API_BASE_URL", "CH", "https://ecoute.exemple/"},
        {"PARLO_SMS_API_SEND_FULL_FEATURED_TEXTUAL_PATH", "CH", ".ecoute.exemple/api/bulksms/send"},
        {"PARLO_SMS_API_LOG_PATH", "CH", ".ecoute.exemple/api/bulksms/status"},
        {"PARLO_WHATSAPP_API_BASE_URL", "CH", "https://ecoute.exemple"},
        {"PARLO_HTTP_TIMEOUT", "E", "120"},
        {"PARLO_SMS_API_PASSWORD", "CH", "autre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nom);
        const QString nom = QLatin1String(c.nom);
        const QString avant = storedText(nom);
        // Built directly, without the list, so the check made on opening does not take part and
        // only the one made on saving can refuse. The rights are then set on the dialog itself.
        TFormModifValeurParametreTexte d(year, QStringLiteral("secretaire"),
                                         std::make_unique<TParametre>(nom, avant, nom, QLatin1String(c.type)));
        d.Droits = secretaire;
        d.EditValeurParametre->setText(QLatin1String(c.saisie));
        dialogs->clear();
        d.BitBtnEnregistrer->click();
        EXPECT_EQ(dialogs->texts(), QStringList{refus});
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(storedText(nom), avant);
        // The administrator saves it.
        d.Droits.append(administrateur);
        dialogs->clear();
        // Nothing is typed again: a refusal for lack of the right leaves the edit as it was,
        // unlike a wrong number, which resets it. Otherwise this save would write the old value
        // back and the last comparison would fail.
        d.BitBtnEnregistrer->click();
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // Compared with the old value and not with the typed text, because the password is stored
        // protected and would not equal "autre". Each typed value must therefore differ from the
        // one already stored.
        EXPECT_NE(storedText(nom), avant);
    }

    // The agent's switch, on the yes/no dialog.
    const QString agent = QStringLiteral("PARLO_AGENT_MAY_SEND");
    setValue(agent, QStringLiteral("0"));
    TFormModifValeurParametreBollean d(year, QStringLiteral("secretaire"),
                                       std::make_unique<TParametre>(agent, QStringLiteral("0"), agent, QStringLiteral("B")));
    d.Droits = secretaire;
    // Index 0 is "Oui", which is saved as '1'. The choice survives the refusal, so the second
    // click saves it once the right has been added.
    d.SetItemIndex(0);
    dialogs->clear();
    d.BitBtnEnregistrer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{refus});
    EXPECT_EQ(storedText(agent), QStringLiteral("0"));
    d.Droits.append(administrateur);
    d.BitBtnEnregistrer->click();
    EXPECT_EQ(storedText(agent), QStringLiteral("1"));
}

TEST_F(ParametresScreens, ListOfValues)
{
    // Without any allowed value there is no dialog.
    auto form = liste();
    ASSERT_TRUE(form->SelectNom(QStringLiteral("PARLO_TEST_LISTE_VIDE")));
    // The list refuses before any dialog exists: an empty set of allowed values gives a message
    // and a null result, so a caller must test the pointer.
    EXPECT_EQ(form->CreerDialogueModification(), nullptr);
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Aucune valeur définie pour un paramètre de type : LISTE DE VALEURS")});

    dialogs->clear();
    auto d = dialogue<TFormModifValeurParametreLOV>(QStringLiteral("PARLO_TEST_LISTE"));
    ASSERT_TRUE(d);
    auto* combo = child<QComboBox>(d.get(), "ComboBoxLOV");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Moyen")) << "matched ignoring letter case";
    // Removes the preselected value to reach the case of no selection. The save then only shows a
    // message and leaves the dialog usable, so the next lines can choose and save with it.
    combo->setCurrentIndex(-1);
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Veuillez sélectionner une valeur pour ce paramètre")});
    // The third entry is "Fort", the order in which the seed rows were inserted. An alphabetical
    // list would put "Moyen" there and the stored value below would differ.
    combo->setCurrentIndex(2);
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(storedText(QStringLiteral("PARLO_TEST_LISTE")), QStringLiteral("Fort"));
}

TEST_F(ParametresScreens, PictureFilesAreCheckedBeforeSaving)
{
    QTemporaryDir dir;
    const QString petite = dir.filePath(QStringLiteral("logo.BMP"));
    const QString grande = dir.filePath(QStringLiteral("grande.bmp"));
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(petite, "BMP"));
    ASSERT_TRUE(small.save(png, "PNG"));
    QImage big(420, 420, QImage::Format_RGB32); // saved at 24 bits: 529 254 bytes
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(grande, "BMP"));
    // Guards the test's own premise: a row takes 420 x 3 = 1260 bytes, already a multiple of 4, so
    // the file holds 1260 x 420 + 54 = 529254 bytes, above the limit of 524288. With a smaller
    // picture the size refusal would not be tested.
    ASSERT_GT(QFileInfo(grande).size(), 524288);

    auto d = dialogue<TFormModifValeurParametreImage>(QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"));
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->PhotoValide);
    struct Case {
        QString file;
        bool accepted;
        QString message;
    };
    // A file named as a picture that holds none.
    const QString faux = dir.filePath(QStringLiteral("faux.jpg"));
    {
        // The inner block closes the file through its destructor, so the bytes are on disk before
        // the dialog reads them.
        QFile f(faux);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pas une image");
    }
    const QString format = QStringLiteral("Format de l'image incorrect.\r\nVeuillez entrer une image ayant l'extension .bmp"
                                          "\r\nLes images .png, .jpg et .jpeg sont aussi acceptées.");
    // The refused files come first and the accepted ones last, since the picture left by the final
    // row is the one saved after the loop. logo.gif is never created; its extension alone gives
    // the format message, and faux.jpg gets the same one for its content.
    const Case cases[] = {
        {grande, false, QStringLiteral("La taille de l'image ne doit pas dépasser 512 Ko.")},
        {faux, false, format},
        {dir.filePath(QStringLiteral("logo.gif")), false, format},
        {png, true, {}},
        {petite, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        dialogs->clear();
        // Replaces the file chooser, which would otherwise wait for a user. The reference to c is
        // used only by the click that follows in the same iteration.
        d->ChoisirFichier = [&c] { return c.file; };
        child<QPushButton>(d.get(), "BitBtnChargerPhoto")->click();
        EXPECT_EQ(d->PhotoValide, c.accepted);
        // A refused file also drops the picture held so far, so an earlier choice cannot be saved
        // by mistake after an error message.
        EXPECT_EQ(d->Image().isNull(), !c.accepted);
        EXPECT_EQ(dialogs->texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const QImage stored = TParametre::GetParamValueBlob(year, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"));
    EXPECT_EQ(stored.size(), QSize(40, 30));

    // A small JPEG of a large picture: stored as a bitmap, scaled down within the limit.
    const QString photo = dir.filePath(QStringLiteral("photo.JPEG"));
    QImage large(1200, 900, QImage::Format_RGB32);
    large.fill(Qt::darkGreen);
    ASSERT_TRUE(large.save(photo, "JPEG"));
    // The file itself must pass the size limit, so that the scaling and not the refusal is tested.
    // Decoded at 24 bits the picture needs 1200 x 900 x 3 = 3240000 bytes, about six times the
    // limit.
    ASSERT_LT(QFileInfo(photo).size(), 524288);
    d = dialogue<TFormModifValeurParametreImage>(QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"));
    ASSERT_TRUE(d);
    dialogs->clear();
    d->ChoisirFichier = [&photo] { return photo; };
    child<QPushButton>(d.get(), "BitBtnChargerPhoto")->click();
    EXPECT_TRUE(d->PhotoValide);
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // A bitmap file starts with the letters BM, so this proves that the JPEG was converted and not
    // stored as it was chosen.
    EXPECT_EQ(storedBlobHead(QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT")), QByteArray("BM"));
    EXPECT_LE(storedBlobSize(QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT")), 524288);
    const QImage shrunk = TParametre::GetParamValueBlob(year, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"));
    // At 24 bits and in 4:3 proportions, a width of about 480 still fits in 524288 bytes. The
    // lower bound of 300 catches a picture shrunk far more than needed, and the tolerance below
    // allows for rounding to whole pixels.
    EXPECT_GT(shrunk.width(), 300);
    EXPECT_NEAR(double(shrunk.width()) / shrunk.height(), 4.0 / 3.0, 0.01);

    // Removing it asks, then saving without a picture asks again; Cancel keeps the dialog open.
    dialogs->clear();
    d = dialogue<TFormModifValeurParametreImage>(QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT"));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->Image().isNull());
    // Consumed in order, one per question: Ok confirms the removal, Cancel stops the first save,
    // and the last Ok lets the second one through. The order must follow that of the clicks below.
    dialogs->answers = {DialogButton::Ok, DialogButton::Cancel, DialogButton::Ok};
    child<QPushButton>(d.get(), "BitBtnSupprimerPhoto")->click();
    EXPECT_TRUE(d->Image().isNull());
    d->BitBtnEnregistrer->click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    d->BitBtnEnregistrer->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("Confirmez-vous la suppression de la photo?"),
                           QStringLiteral("Aucune photo sélectionnée, voulez-vous quand même enregistrer?"),
                           QStringLiteral("Aucune photo sélectionnée, voulez-vous quand même enregistrer?")}));
    EXPECT_TRUE(TParametre::GetParamValueBlob(year, QStringLiteral("KOLVAR_LOGO_ETABLISSEMENT")).isNull());
}

// Checks the name and the size alone: the files hold only the letter x, yet those with an accepted
// extension and size are Ok. Whether the content is a picture is checked by the dialog, in the
// test above.
TEST(ImageFile, LimitIsTheFiveHundredAndTwelveKoOfTheMessage)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        qint64 size;
        TImageFichierStatus status;
    };
    // The limit is 512 x 1024 = 524288 bytes and is itself accepted; one byte more is too large.
    // The extension is compared without regard to letter case, and a file simply called "bmp" has
    // no extension and is refused.
    const Case cases[] = {
        {"juste.bmp", 524288, TImageFichierStatus::Ok},
        {"trop.BMP", 524289, TImageFichierStatus::TropGrande},
        {"image.jpg", 10, TImageFichierStatus::Ok},
        {"image.Jpeg", 10, TImageFichierStatus::Ok},
        {"image.png", 524289, TImageFichierStatus::TropGrande},
        {"image.gif", 10, TImageFichierStatus::FormatIncorrect},
        {"bmp", 10, TImageFichierStatus::FormatIncorrect},
    };
    for (const Case& c : cases) {
        QFile file(dir.filePath(QLatin1String(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(c.size, 'x'));
        // Closed before the check so that the buffered bytes are written; otherwise the size read
        // from the disk could be smaller than the one intended.
        file.close();
        EXPECT_EQ(CheckImageFile(file.fileName()), c.status) << c.name;
    }
}

// Only builds the query text and its bound values, so it needs neither the fixture nor a database.
TEST(ListeParametresQuery, SortColumnOnlyFromTheGridAndValuesBound)
{
    struct Case {
        const char* trich;
        const char* trisens;
        const char* order;
    };
    // A column outside the sortable ones is dropped, not quoted, and the default order alone
    // remains; this covers the injected text as well as "nom". The direction may be in any letter
    // case and comes out in capitals. The default columns still follow the chosen one, so that
    // equal values keep a stable order.
    const Case cases[] = {
        {"nom", "ASC", " ORDER BY description, nom, type_param"},
        {"description", "desc", " ORDER BY description DESC, description, nom, type_param"},
        {"display_val", "asc", " ORDER BY display_val ASC, description, nom, type_param"},
        {"nom; DROP TABLE parametres", "asc", " ORDER BY description, nom, type_param"},
    };
    for (const Case& c : cases) {
        // The filter text mixes a LIKE wildcard and a quote, so a single call checks both that
        // wildcards are escaped and that the text stays out of the SQL.
        const TParametresListQuery q = BuildListeParametresQuery(
            QStringLiteral("2023/2024"), {QStringLiteral("PARLO_"), QStringLiteral("E"), QStringLiteral("50%' OR '1"),
                                          QLatin1String(c.trich), QLatin1String(c.trisens)});
        EXPECT_TRUE(q.Sql.endsWith(QLatin1String(c.order))) << q.Sql.toStdString();
        EXPECT_FALSE(q.Sql.contains(QStringLiteral("OR '1"))) << "typed text is bound";
        // Fatal, because at() below needs the three values to be there; their order is that of the
        // filters, with the prefix first and the description last.
        ASSERT_EQ(q.Binds.size(), 3);
        EXPECT_EQ(q.Binds.at(0).second.toString(), QStringLiteral("PARLO\\_%"));
        // "50%' OR '1" becomes %50\%' OR '1%: the typed percent sign is escaped, one is added at
        // each end for a search anywhere in the description, and the quotes stay as they are
        // because the value is bound. The prefix gets a percent sign only at its end, since names
        // must begin with it.
        EXPECT_EQ(q.Binds.at(2).second.toString(), QStringLiteral("%50\\%' OR '1%"));
    }
}

} // namespace
