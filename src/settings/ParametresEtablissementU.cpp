/*
 * Shows and saves the settings of the school for one year: names, head, addresses, codes, ages,
 * logo and signature. OpenParametresEtablissement builds the form, then Remplir() loads the
 * configuration into m_configuration and the fields. Saving validates the fields, copies
 * m_configuration, overwrites what the screen can change and stores the copy. The pictures travel
 * separately in m_logo and m_signature, which the load and delete buttons change without touching
 * the store. Remplir() has to run before a save, because the copy starts from what it loaded.
 */
#include "settings/ParametresEtablissementU.h"

#include "ui/formutils.h"
#include "ui/ListScreen.h"
#include "data/ParametresAdmin.h"
#include "data/errors.h"
#include "data/formats.h"
#include "data/maindatamodule.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "settings/ModifValeurParametreImage.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace parlo {

namespace {

// Shared by the loading and the saving of the form. The rollback comes before the message, so the
// transaction is not held open while the user reads it. It is skipped when there is no current
// data module, as current() would then have nothing to return.
void showError(const QString& message)
{
    if (TMainDataModule::hasCurrent())
        TMainDataModule::current().RollbackTransaction();
    platform::dialogs().error(TParametresEtablissementF::tr("Une erreur est survenue. Opération annulée.\r\n") + message);
}

// Scales to the label's current size, so the label must have its fixed size before this is called.
// Proportions are kept: 300 x 600 becomes 60 x 120 in a 120 x 120 label. A null image empties the
// label.
void showPicture(QLabel* label, const QImage& image)
{
    if (image.isNull())
        label->clear();
    else
        label->setPixmap(
            QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// The picture that stands for "no logo" or "no signature", read from the program's resources on
// each call.
QImage TParametresEtablissementF::BlankPicture()
{
    return QImage(QStringLiteral(":/images/logo_blanc.bmp"));
}

TParametresEtablissementF::TParametresEtablissementF(const QString& annee, bool anneeActive,
                                                     const QImage& logoConnexion, QWidget* parent)
    : QDialog(parent)
    , Annee(annee)
    , AnneeActive(anneeActive)
    , ChoisirFichier([this] { return ChoisirFichierImage(this); })
    , m_logoConnexion(logoConnexion.isNull() ? BlankPicture() : logoConnexion)
{
    setObjectName(QStringLiteral("ParametresEtablissementF"));
    // The constructor creates the widgets and their layout with default values; the year's data
    // arrives later, through Remplir().
    setModal(true);

    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    // Editable lists; what can be typed is held to the column's length.
    auto combo = [this](const char* name, const QStringList& items, const QString& initial, int maxLength) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        // The line edit used on the next line exists only once the list is editable.
        c->setEditable(true);
        c->lineEdit()->setMaxLength(maxLength);
        c->addItems(items);
        // Set after the items, since adding them selects the first one. The civility list would
        // otherwise start on "Mlle" instead of "Mr.".
        c->setCurrentText(initial);
        return c;
    };
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps Enter, pressed in a field, from triggering a button.
        b->setAutoDefault(false);
        return b;
    };

    EditNomEtablissementFrancais = edit("EditNomEtablissementFrancais", 100);
    // The French name is displayed for reference; the save does not read it back from this field.
    EditNomEtablissementFrancais->setReadOnly(true);
    EditNomEtablissementAnglais = edit("EditNomEtablissementAnglais", 100);
    EditDeviseFrancias = edit("EditDeviseFrancias", 100);
    EditDeviseAnglais = edit("EditDeviseAnglais", 100);
    ComboBoxCiviliteResponsableEtablissement =
        combo("ComboBoxCiviliteResponsableEtablissement",
              {QStringLiteral("Mlle"), QStringLiteral("Mme"), QStringLiteral("Mr."), QStringLiteral("Sr."),
               QStringLiteral("Abbé")},
              QStringLiteral("Mr."), 50);
    EditResponsableEtablissement = edit("EditResponsableEtablissement", 200);
    ComboBoxPrefixeQualiteResponsableEtablissement =
        combo("ComboBoxPrefixeQualiteResponsableEtablissement",
              {QStringLiteral("Le"), QStringLiteral("La"), QStringLiteral("L'"), QStringLiteral("L'Abbé"),
               QStringLiteral("La Sœur")},
              QStringLiteral("Le"), 50);
    ComboBoxQualiteResponsableEtablissement =
        combo("ComboBoxQualiteResponsableEtablissement",
              {QStringLiteral("Proviseur"), QStringLiteral("Directeur"), QStringLiteral("Directrice"),
               QStringLiteral("Principal")},
              QStringLiteral("Proviseur"), 100);
    EditBoitePostale = edit("EditBoitePostale", 100);
    EditTelephone = edit("EditTelephone", 50);
    EditFax = edit("EditFax", 50);
    EditAdresse = edit("EditAdresse", 100);
    EditLocalisation = edit("EditLocalisation", 200);
    EditVille = edit("EditVille", 100);
    ComboBoxPrefixeRegion = combo(
        "ComboBoxPrefixeRegion",
        {QStringLiteral("du"), QStringLiteral("de"), QStringLiteral("de la"), QStringLiteral("de l'")},
        QStringLiteral("du"), 20);
    EditRegionFr = edit("EditRegionFr", 100);
    EditRegionEn = edit("EditRegionEn", 100);
    ComboBoxPrefixeDepartement = combo("ComboBoxPrefixeDepartement",
                                       {QStringLiteral("du"), QStringLiteral("de"), QStringLiteral("de la"),
                                        QStringLiteral("de l'"), QStringLiteral("des")},
                                       QStringLiteral("du"), 20);
    EditDepartementFr = edit("EditDepartementFr", 100);
    EditDepartementEn = edit("EditDepartementEn", 100);
    EditCodeEtablissement = edit("EditCodeEtablissement", 9);
    EditCodeCentre = edit("EditCodeCentre", 9);
    // Allows nothing or up to three digits, so a sign or a letter cannot be typed. One validator,
    // owned by the dialog, serves both age fields.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), this);
    JvValidateEditAgeMin = edit("JvValidateEditAgeMin", 3);
    JvValidateEditAgeMin->setValidator(digits);
    JvValidateEditAgeMax = edit("JvValidateEditAgeMax", 3);
    JvValidateEditAgeMax->setValidator(digits);
    EditSession = edit("EditSession", 9);

    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageSignature = new QLabel(this);
    ImageSignature->setObjectName(QStringLiteral("ImageSignature"));
    // The size is fixed here, before Remplir() shows the first pictures, because showPicture
    // scales to it.
    for (QLabel* picture : {ImageLogo, ImageSignature}) {
        picture->setFixedSize(120, 120);
        picture->setFrameShape(QFrame::Box);
        picture->setAlignment(Qt::AlignCenter);
    }
    BitBtnChargerLogo = button("BitBtnChargerLogo", tr("Charger le logo"));
    BitBtnSupprimerLogo = button("BitBtnSupprimerLogo", tr("Supprimer le logo"));
    BitBtnChargerSignature = button("BitBtnChargerSignature", tr("Charger la signature"));
    BitBtnSupprimerSignature = button("BitBtnSupprimerSignature", tr("Supprimer la signature"));
    BitBtnEnregistrer = button("BitBtnEnregistrer", tr("Enregistrer"));
    BitBtnFermer = button("BitBtnFermer", tr("Fermer"));

    // Identity, head, addresses and administrative attachment, then the pictures.
    auto* identite = new QGroupBox(tr("Établissement"), this);
    auto* g = new QGridLayout(identite);
    int row = 0;
    // Adds a line to a grid of four columns, the first for the label. One widget spans columns 1
    // to 3; with two, the second spans 2 and 3; three take a column each. The "Responsable" line,
    // for example, is row 4, with the civility in column 1 and the name across columns 2 and 3.
    auto addRow = [&g, &row, identite](const QString& label, QWidget* w1, QWidget* w2 = nullptr, QWidget* w3 = nullptr) {
        g->addWidget(new QLabel(label, identite), row, 0);
        if (w2 && w3) {
            g->addWidget(w1, row, 1);
            g->addWidget(w2, row, 2);
            g->addWidget(w3, row, 3);
        } else if (w2) {
            g->addWidget(w1, row, 1);
            g->addWidget(w2, row, 2, 1, 2);
        } else {
            g->addWidget(w1, row, 1, 1, 3);
        }
        ++row;
    };
    addRow(tr("Nom (français) :"), EditNomEtablissementFrancais);
    addRow(tr("Nom (anglais) :"), EditNomEtablissementAnglais);
    addRow(tr("Devise (français) :"), EditDeviseFrancias);
    addRow(tr("Devise (anglais) :"), EditDeviseAnglais);
    addRow(tr("Responsable :"), ComboBoxCiviliteResponsableEtablissement, EditResponsableEtablissement);
    addRow(tr("Qualité :"), ComboBoxPrefixeQualiteResponsableEtablissement,
           ComboBoxQualiteResponsableEtablissement);
    addRow(tr("Boîte postale :"), EditBoitePostale);
    addRow(tr("Téléphone / Fax :"), EditTelephone, EditFax);
    addRow(tr("Adresse :"), EditAdresse);
    addRow(tr("Localisation :"), EditLocalisation);
    addRow(tr("Ville :"), EditVille);
    addRow(tr("Délégation régionale"), ComboBoxPrefixeRegion, EditRegionFr, EditRegionEn);
    addRow(tr("Délégation départementale "), ComboBoxPrefixeDepartement, EditDepartementFr,
           EditDepartementEn);
    addRow(tr("Code établissement / centre :"), EditCodeEtablissement, EditCodeCentre);
    addRow(tr("Âge minimal / maximal :"), JvValidateEditAgeMin, JvValidateEditAgeMax);
    addRow(tr("Année scolaire (aaaa/aaaa):"), EditSession);
    // Column 1 often holds a short prefix or civility, so it gets half the share of each of the
    // two columns after it.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(3, 2);

    auto* images = new QGroupBox(tr("Logo et signature"), this);
    auto* gi = new QGridLayout(images);
    gi->addWidget(ImageLogo, 0, 0, 1, 2, Qt::AlignCenter);
    gi->addWidget(BitBtnChargerLogo, 1, 0);
    gi->addWidget(BitBtnSupprimerLogo, 1, 1);
    gi->addWidget(ImageSignature, 2, 0, 1, 2, Qt::AlignCenter);
    gi->addWidget(BitBtnChargerSignature, 3, 0);
    gi->addWidget(BitBtnSupprimerSignature, 3, 1);
    // The empty last row takes the spare height and keeps the pictures and their buttons together
    // at the top.
    gi->setRowStretch(4, 1);

    // The fields scroll when the screen is too low for them; the buttons stay in sight.
    auto* content = new QWidget;
    auto* body = new QHBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(identite, 1);
    body->addWidget(images);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollBoxEtablissement"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content widen with the dialog instead of staying at its preferred size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnEnregistrer);
    buttons->addWidget(BitBtnFermer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    // The buttons are added to the dialog's own layout, outside the scroll area.
    layout->addLayout(buttons);
    // Opens at the size of its fields (lowered to the screen when shown).
    const QMargins margins = layout->contentsMargins();
    // Room for a vertical scroll bar, so that its appearance does not hide part of the fields and
    // bring up a horizontal one.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The size is computed from the content because a scroll area limits its own preferred size.
    // With a content 900 wide, margins of 9 on each side and a scroll bar of 16, the width is 900
    // + 9 + 9 + 16 = 934.
    resize(content->sizeHint().width() + margins.left() + margins.right() + scrollBar,
           content->sizeHint().height() + layout->spacing() + BitBtnFermer->sizeHint().height() + margins.top()
               + margins.bottom());

    connect(BitBtnChargerLogo, &QPushButton::clicked, this, &TParametresEtablissementF::BitBtnChargerLogoClick);
    connect(BitBtnSupprimerLogo, &QPushButton::clicked, this, &TParametresEtablissementF::BitBtnSupprimerLogoClick);
    connect(BitBtnChargerSignature, &QPushButton::clicked, this,
            &TParametresEtablissementF::BitBtnChargerSignatureClick);
    connect(BitBtnSupprimerSignature, &QPushButton::clicked, this,
            &TParametresEtablissementF::BitBtnSupprimerSignatureClick);
    connect(BitBtnEnregistrer, &QPushButton::clicked, this, &TParametresEtablissementF::BitBtnEnregistrerClick);
    connect(BitBtnFermer, &QPushButton::clicked, this, &TParametresEtablissementF::BitBtnFermerClick);

    // The logo and the save belong to the active year only; the signature can always be
    // changed on screen.
    BitBtnEnregistrer->setEnabled(AnneeActive);
    BitBtnChargerLogo->setEnabled(AnneeActive);
    BitBtnSupprimerLogo->setEnabled(AnneeActive);
}

void TParametresEtablissementF::Remplir()
{
    // Kept whole, since the save starts from it to preserve what the screen does not edit. If the
    // loading throws, the fields have not been touched yet.
    m_configuration = LoadConfigurationEtablissement(Annee);
    const TConfigurationEtablissement& c = m_configuration;
    // The lists' first choices only stand for a value never set (NULL): a stored value,
    // even empty, is shown as it is, so that saving again keeps it.
    EditNomEtablissementFrancais->setText(c.NomFr);
    EditNomEtablissementAnglais->setText(c.NomEn);
    EditDeviseFrancias->setText(c.DeviseFr);
    EditDeviseAnglais->setText(c.DeviseEn);
    // isNull() tells a value never set from an empty one: null keeps the "Mr." chosen at
    // construction, while an empty text replaces it. As the list is editable, a stored text that
    // is not among its items is shown too.
    if (!c.CiviliteResponsable.isNull())
        ComboBoxCiviliteResponsableEtablissement->setCurrentText(c.CiviliteResponsable);
    EditCodeEtablissement->setText(c.CodeEtablissement);
    EditCodeCentre->setText(c.CodeCentre);
    EditResponsableEtablissement->setText(c.NomResponsable);
    if (!c.PrefixeQualiteResponsable.isNull())
        ComboBoxPrefixeQualiteResponsableEtablissement->setCurrentText(c.PrefixeQualiteResponsable);
    if (!c.QualiteResponsable.isNull())
        ComboBoxQualiteResponsableEtablissement->setCurrentText(c.QualiteResponsable);
    // A missing signature is replaced by the blank picture in m_signature too, so a later save
    // writes that picture. The logo below follows the same rule.
    AfficherSignature(c.SignatureResponsable.isNull() ? BlankPicture() : c.SignatureResponsable);
    EditBoitePostale->setText(c.BoitePostale);
    EditTelephone->setText(c.Telephone);
    EditFax->setText(c.Fax);
    EditAdresse->setText(c.Adresse);
    EditLocalisation->setText(c.Localisation);
    EditVille->setText(c.Ville);
    if (!c.PrefixeRegion.isNull())
        ComboBoxPrefixeRegion->setCurrentText(c.PrefixeRegion);
    EditRegionFr->setText(c.Region);
    EditRegionEn->setText(c.RegionEn);
    if (!c.PrefixeDepartement.isNull())
        ComboBoxPrefixeDepartement->setCurrentText(c.PrefixeDepartement);
    EditDepartementFr->setText(c.Departement);
    EditDepartementEn->setText(c.DepartementEn);
    AfficherLogo(c.Logo.isNull() ? BlankPicture() : c.Logo);
    JvValidateEditAgeMin->setText(QString::number(c.AgeMin));
    JvValidateEditAgeMax->setText(QString::number(c.AgeMax));
    // Filled from the year the form was opened for, not from the loaded configuration. The save
    // checks this text but still stores under Annee.
    EditSession->setText(Annee);
}

// The qualified name is needed: inside the class, a plain CheckSession would find this method and
// not the free function that takes the text.
bool TParametresEtablissementF::CheckSession() const { return parlo::CheckSession(EditSession->text()); }

// Keeps the full-size picture for the save and shows a scaled copy. The logo must be changed
// through here, or the screen and the saved picture would differ.
void TParametresEtablissementF::AfficherLogo(const QImage& image)
{
    m_logo = image;
    showPicture(ImageLogo, image);
}

void TParametresEtablissementF::AfficherSignature(const QImage& image)
{
    m_signature = image;
    showPicture(ImageSignature, image);
}

// Loads a picture file into picture and returns true, or reports why it was refused and returns
// false. On failure picture may have been overwritten with a null image, so callers must go by the
// result. warnSize chooses between a warning and an information box for a file that is too large.
bool TParametresEtablissementF::ChargerImage(const QString& path, QImage& picture, bool warnSize)
{
    const TImageFichierStatus status = CheckImageFile(path);
    if (status == TImageFichierStatus::Ok) {
        picture = LoadImageFile(path);
        // A file that passes the check but cannot be decoded goes on to the wrong format message
        // below.
        if (!picture.isNull())
            return true;
    }
    PlayFailureSound();
    if (status == TImageFichierStatus::TropGrande) {
        const QString text = tr("La taille de l'image ne doit pas dépasser 512 Ko.");
        if (warnSize)
            platform::dialogs().warning(text);
        else
            platform::dialogs().information(text);
    } else {
        platform::dialogs().information(
            tr("Format de l'image incorrect.\rVeuillez entrer une image ayant l'extension .bmp")
            + QStringLiteral("\r") + QCoreApplication::translate("ParametresAdmin", kAutresFormatsImage));
    }
    return false;
}

void TParametresEtablissementF::BitBtnChargerLogoClick()
{
    // An empty path, from a cancelled choice or an unset ChoisirFichier, leaves the current logo
    // in place.
    const QString path = ChoisirFichier ? ChoisirFichier() : QString();
    if (path.isEmpty())
        return;
    QImage image;
    // The condition is evaluated first, so image is filled before it is read. After a refused file
    // the logo becomes the one given at construction, or the blank picture if that one was null.
    AfficherLogo(ChargerImage(path, image, true) ? image : m_logoConnexion);
}

void TParametresEtablissementF::BitBtnSupprimerLogoClick()
{
    if (!platform::dialogs().confirmDeletion(tr("Confirmez-vous la suppression du logo?")))
        return;
    // The blank picture takes the logo's place on screen and in m_logo; the store keeps the old
    // logo until the user saves.
    AfficherLogo(BlankPicture());
    PlaySuccessSound();
}

void TParametresEtablissementF::BitBtnChargerSignatureClick()
{
    const QString path = ChoisirFichier ? ChoisirFichier() : QString();
    if (path.isEmpty())
        return;
    QImage image;
    // A refused file puts the blank picture in place of the signature shown before, unlike the
    // logo, which has its own fallback.
    AfficherSignature(ChargerImage(path, image, false) ? image : BlankPicture());
}

void TParametresEtablissementF::BitBtnSupprimerSignatureClick()
{
    if (!platform::dialogs().confirmDeletion(tr("Confirmez-vous la suppression de la signature?")))
        return;
    AfficherSignature(BlankPicture());
    PlaySuccessSound();
}

void TParametresEtablissementF::BitBtnEnregistrerClick()
{
    // The values are passed by position and are all texts, so the compiler would not notice two of
    // them swapped; their order must follow the structure's fields. An empty result means that
    // nothing was refused.
    const QString messages = ValidateSaisieEtablissement(
        {EditDeviseFrancias->text(), EditDeviseAnglais->text(), EditLocalisation->text(), EditTelephone->text(),
         EditAdresse->text(), EditSession->text(), EditVille->text(), JvValidateEditAgeMin->text(),
         JvValidateEditAgeMax->text()});
    if (!messages.isEmpty()) {
        platform::dialogs().error(messages);
        return;
    }
    // Works on a copy: the French name and whatever else is not overwritten below keep their
    // loaded values, and m_configuration stays as loaded if the save fails.
    TConfigurationEtablissement c = m_configuration;
    c.NomEn = EditNomEtablissementAnglais->text();
    c.DeviseFr = EditDeviseFrancias->text();
    c.DeviseEn = EditDeviseAnglais->text();
    c.BoitePostale = EditBoitePostale->text();
    // Reads the text shown, whether picked or typed. A civility never set in the store is
    // therefore saved as the default on display, "Mr." if the user left it alone.
    c.CiviliteResponsable = ComboBoxCiviliteResponsableEtablissement->currentText();
    c.NomResponsable = EditResponsableEtablissement->text();
    c.PrefixeQualiteResponsable = ComboBoxPrefixeQualiteResponsableEtablissement->currentText();
    c.QualiteResponsable = ComboBoxQualiteResponsableEtablissement->currentText();
    c.Localisation = EditLocalisation->text();
    c.Telephone = EditTelephone->text();
    c.Fax = EditFax->text();
    c.Adresse = EditAdresse->text();
    c.Ville = EditVille->text();
    c.PrefixeRegion = ComboBoxPrefixeRegion->currentText();
    c.Region = EditRegionFr->text();
    c.RegionEn = EditRegionEn->text();
    c.PrefixeDepartement = ComboBoxPrefixeDepartement->currentText();
    c.Departement = EditDepartementFr->text();
    c.DepartementEn = EditDepartementEn->text();
    // Converted after the validation above, which received the same two age texts.
    c.AgeMin = fmt::StrToInt(JvValidateEditAgeMin->text());
    c.AgeMax = fmt::StrToInt(JvValidateEditAgeMax->text());
    c.CodeEtablissement = EditCodeEtablissement->text();
    c.CodeCentre = EditCodeCentre->text();
    // The full-size pictures are saved, not the scaled copies in the labels.
    c.Logo = m_logo;
    c.SignatureResponsable = m_signature;
    try {
        SaveConfigurationEtablissement(Annee, c);
    } catch (const ParloError& e) {
        showError(e.message());
        // The form stays open with the typed values, so the user can try again; showError has
        // already rolled back the transaction.
        return;
    }
    PlaySuccessSound();
    accept();
}

void TParametresEtablissementF::BitBtnFermerClick() { reject(); }

// accept(), reject() and closing the window all end here in QDialog, so the data sets are closed
// whichever way the form is left. The base call must remain, as it is what hides the dialog and
// sets its result.
void TParametresEtablissementF::done(int result)
{
    if (TMainDataModule::hasCurrent())
        TMainDataModule::current().CloseAllDataSet();
    QDialog::done(result);
}

void OpenParametresEtablissement(const SessionState& session, const QString& ApplicationTitle, const QImage& Logo,
                                 QWidget* Parent)
{
    // The form lives on the stack and the loading step refers to it, so its loading and display
    // must be over when OpenLoadedForm returns.
    TParametresEtablissementF form(session.Annee, session.AnneeActive, Logo, Parent);
    form.setWindowTitle(ApplicationTitle + QStringLiteral(" - ") +
                        TParametresEtablissementF::tr("Modification des paramètres globaux."));
    // Passes Remplir() as the loading step and showError as the way to report its failure, which
    // keeps the loading out of the constructor.
    OpenLoadedForm(form, [&form] { form.Remplir(); }, showError);
}

} // namespace parlo
