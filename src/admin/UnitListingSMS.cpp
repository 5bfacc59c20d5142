/*
 * Asks for the filters of an SMS listing and shows the result in a print preview. Initialiser
 * fills the lists and the period, Filtre turns the widgets into a filter, and BitBtnImprimerClick
 * uses that filter both to load the rows and, with FiltresLibelles, to word the title. The
 * section, level and class combos are run by a cascade object, while the dialog handles the state
 * and campaign combos itself. The session is held by reference, so it must outlive the dialog.
 */
#include "admin/UnitListingSMS.h"

#include "admin/AdminWidgets.h"
#include "admin/ListeSMSCommun.h"
#include "ui/PrintPreview.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "sms/SmsGroup.h"
#include "sms/SmsStatus.h"
#include "ui/ClassCascade.h"
#include "ui/formutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo {

TFormListingSMS::TFormListingSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormListingSMS"));
    setModal(true);
    setWindowTitle(ApplicationTitle + tr(" -- Impression de la liste des SMS"));

    CheckBoxPeriode = named<QCheckBox>("CheckBoxPeriode", this, tr("Période d'envoie"));
    CheckBoxPeriode->setChecked(true);
    DateTimePickerDebut = named<QDateEdit>("DateTimePickerDebut", this);
    DateTimePickerFin = named<QDateEdit>("DateTimePickerFin", this);
    for (QDateEdit* d : {DateTimePickerDebut, DateTimePickerFin}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    ComboBoxStatut = named<QComboBox>("ComboBoxStatut", this);
    ComboBoxSection = named<QComboBox>("ComboBoxSection", this);
    ComboBoxNiveau = named<QComboBox>("ComboBoxNiveau", this);
    ComboBoxClasse = named<QComboBox>("ComboBoxClasse", this);
    ComboBoxGroupeSMS = named<QComboBox>("ComboBoxGroupeSMS", this);
    EditEleve = named<QLineEdit>("EditEleve", this);
    EditEleve->setPlaceholderText(tr("matricule ou nom"));
    EditNumero = named<QLineEdit>("EditNumero", this);
    BitBtnImprimer = named<QPushButton>("BitBtnImprimer", this, tr("Imprimer"));
    BitBtnFermer = named<QPushButton>("BitBtnFermer", this, tr("Fermer"));

    auto* periode = new QHBoxLayout;
    periode->addWidget(CheckBoxPeriode);
    periode->addWidget(DateTimePickerDebut);
    periode->addWidget(DateTimePickerFin);
    auto* form = new QFormLayout;
    form->addRow(periode);
    form->addRow(tr("Staut :"), ComboBoxStatut);
    form->addRow(tr("Section :"), ComboBoxSection);
    form->addRow(tr("Niveau :"), ComboBoxNiveau);
    form->addRow(tr("Classe :"), ComboBoxClasse);
    form->addRow(tr("Campagne :"), ComboBoxGroupeSMS);
    form->addRow(tr("Elève :"), EditEleve);
    form->addRow(tr("Téléphone :"), EditNumero);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Push buttons in a QDialog are auto-default, so Enter in a text field would press one of
    // them; this turns that off.
    for (QPushButton* b : {BitBtnImprimer, BitBtnFermer}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Needs the three combos to exist already, and is parented to the dialog, which deletes it.
    m_cascade = new TClassCascade(ComboBoxSection, ComboBoxNiveau, ComboBoxClasse, session.Annee,
                                  TClassCascade::Entries::WithAll, this);
    // The inner lambda borrows the report, so the preview must be done with it before
    // ShowPrintPreview returns.
    ShowPreview = [this](const TFormEtatListingSMS& report) {
        ShowPrintPreview(report.Titre, [&report](QPagedPaintDevice& device) { report.Print(device); }, this);
    };
    // toggled fires on changes only. The box was ticked before these connections, which is
    // consistent with date fields that start enabled.
    connect(CheckBoxPeriode, &QCheckBox::toggled, DateTimePickerDebut, &QWidget::setEnabled);
    connect(CheckBoxPeriode, &QCheckBox::toggled, DateTimePickerFin, &QWidget::setEnabled);
    connect(BitBtnImprimer, &QPushButton::clicked, this, &TFormListingSMS::BitBtnImprimerClick);
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

TFormListingSMS::~TFormListingSMS()
{
    // Only the combos this dialog fills itself are released here; the other three are given to
    // m_cascade. The widgets are still alive at this point, since Qt deletes the children after
    // this body has run.
    for (QComboBox* c : {ComboBoxStatut, ComboBoxGroupeSMS})
        FreeComboBoxObjects(c);
}

void TFormListingSMS::Initialiser()
{
    TSmsStatus::LoadAllIntoComboBox(ComboBoxStatut, true);
    TSmsGroup::LoadIntoCombobox(ComboBoxGroupeSMS, m_session.Annee, true);
    m_cascade->Load();
    const QDate today = GetServerDateTime().date();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this steps back to Monday: a Wednesday
    // gives 1 - 3 = -2 days, a Sunday -6, and a Monday stays put.
    DateTimePickerDebut->setDate(today.addDays(1 - today.dayOfWeek()));
    DateTimePickerFin->setDate(today);
}

TListeMessageFiltre TFormListingSMS::Filtre() const
{
    TListeMessageFiltre f;
    if (const auto statut = SelectedComboObject<TSmsStatus>(ComboBoxStatut))
        f.Statut = statut->GetName();
    // No choice in the cascade becomes 0 or an empty string, the values FiltresLibelles reads as
    // "not filtered".
    f.IdSection = m_cascade->SectionId().value_or(0);
    f.CodeNiveau = m_cascade->NiveauCode().value_or(QString());
    f.CodeClasse = m_cascade->ClasseCode().value_or(QString());
    if (const auto groupe = SelectedComboObject<TSmsGroup>(ComboBoxGroupeSMS))
        f.IdSmsGroup = groupe->GetId();
    // Trimming makes a field holding only spaces count as empty, so it adds no label to the title.
    f.Recherche = EditEleve->text().trimmed();
    f.CritereRecherche = TListeMessageFiltre::Eleve;
    f.Numero = EditNumero->text().trimmed();
    f.Periode = CheckBoxPeriode->isChecked();
    f.Debut = DateTimePickerDebut->date();
    f.Fin = DateTimePickerFin->date();
    return f;
}

QStringList TFormListingSMS::FiltresLibelles() const
{
    // Working from Filtre keeps the labels tied to the values that select the rows.
    const TListeMessageFiltre f = Filtre();
    QStringList libelles;
    if (!f.Statut.isEmpty())
        libelles.append(tr("statut ") + ComboBoxStatut->currentText());
    // Only the narrowest choice is named: with a section, a level and a class all chosen, the
    // title gets the class alone.
    if (!f.CodeClasse.isEmpty())
        libelles.append(tr("classe ") + ComboBoxClasse->currentText());
    else if (!f.CodeNiveau.isEmpty())
        libelles.append(tr("niveau ") + ComboBoxNiveau->currentText());
    else if (f.IdSection != 0)
        libelles.append(tr("section ") + ComboBoxSection->currentText());
    if (f.IdSmsGroup != 0)
        libelles.append(tr("campagne ") + ComboBoxGroupeSMS->currentText());
    if (!f.Recherche.isEmpty())
        libelles.append(tr("élève ") + f.Recherche);
    if (!f.Numero.isEmpty())
        libelles.append(tr("numéro ") + f.Numero);
    return libelles;
}

void TFormListingSMS::BitBtnImprimerClick()
{
    TFormEtatListingSMS report;
    // Every step that can raise a ParloError stays in this block, so a failure shows its message
    // and no half-filled report reaches the preview.
    try {
        const TListeMessageFiltre filtre = Filtre();
        report.Lignes = LoadListingSMS(m_session.Annee, filtre);
        InitDocumentsHeader(m_session.Annee, true, report.Header);
        report.Titre = ListingTitle(filtre, FiltresLibelles());
        report.ImprimeLe = GetServerDateTime();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    // Calling an empty std::function would throw, so a cleared ShowPreview simply shows nothing.
    if (ShowPreview)
        ShowPreview(report);
}

void OpenListingSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    TFormListingSMS form(session, ApplicationTitle, Parent);
    // If the lists cannot be loaded, the error is shown and the dialog never opens.
    try {
        form.Initialiser();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    CenterForm(&form);
    form.exec();
}

} // namespace parlo
