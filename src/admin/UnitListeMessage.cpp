/*
 * Shows the SMS sent to students, with section, level and class filters that narrow one another,
 * and opens this list or the one for personnel. The base class supplies the common filters and the
 * list; this class adds three combos and turns the state of all filters into a query. A change of
 * section reloads levels and classes, a change of level reloads classes, and the list is refreshed
 * last. While m_filling is set, the section and level handlers do nothing. The opening functions
 * set the sort and any view before Initialiser loads the data.
 */
#include "admin/UnitListeMessage.h"

#include "admin/UnitListeMessagePersonnel.h"
#include "ui/formutils.h"
#include "ui/ListScreen.h"
#include "data/errors.h"
#include "school/UniteCClasse.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSection.h"
#include "ui/schoolcomboboxes.h"
#include "sms/SmsStatus.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalBlocker>

namespace parlo {

// Each pair ties a column of the query's result to its title in the list. The last list holds the
// labels of the search criteria. No data is read here; that waits for Initialiser.
TFormListeMessage::TFormListeMessage(const QString& annee, std::function<void()> nouveau, QWidget* parent)
    : TFormListeSMS(annee, std::move(nouveau),
                    {{QStringLiteral("eleve"), tr("Elève")},
                     {QStringLiteral("classe"), tr("Classe")},
                     {QStringLiteral("to"), tr("Téléphone")},
                     {QStringLiteral("intitule_type_sms"), tr("Type")},
                     {QStringLiteral("sms_count"), tr("Nbr SMS")},
                     {QStringLiteral("msg_status"), tr("Statut")},
                     {QStringLiteral("local_sent_at"), tr("Créé le")},
                     {QStringLiteral("suivi"), tr("Suivi")}},
                    {tr("Identifiant"), tr("Elève"), tr("Contenu")}, parent)
{
    setObjectName(QStringLiteral("FormListeMessage"));
    setWindowTitle(tr("Liste des messages"));

    // Puts a label and its combo side by side in row 2 of the base class's filter grid. The
    // starting columns 0, 2 and 4 thus fill columns 0 to 5 without overlap.
    auto addCombo = [this](const char* name, const QString& label, int column) {
        auto* text = new QLabel(label, this);
        auto* combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        FiltersLayout()->addWidget(text, 2, column);
        FiltersLayout()->addWidget(combo, 2, column + 1);
        return combo;
    };
    ComboBoxSection = addCombo("ComboBoxSection", tr("Section :"), 0);
    ComboBoxNiveau = addCombo("ComboBoxNiveau", tr("Niveau :"), 2);
    ComboBoxClasse = addCombo("ComboBoxClasse", tr("Classe :"), 4);

    // Marks the choice of the default criterion as made by code, not by the user.
    m_filling = true;
    SetCritereIndex(TListeMessageFiltre::Eleve);
    m_filling = false;

    // Section and level have their own handlers because other combos depend on them; nothing
    // depends on the class, so it goes straight to the common filter handler.
    connect(ComboBoxSection, &QComboBox::currentIndexChanged, this, &TFormListeMessage::ComboBoxSectionChange);
    connect(ComboBoxNiveau, &QComboBox::currentIndexChanged, this, &TFormListeMessage::ComboBoxNiveauChange);
    connect(ComboBoxClasse, &QComboBox::currentIndexChanged, this, &TFormListeMessage::FilterChanged);
}

void TFormListeMessage::Initialiser()
{
    {
        m_filling = true;
        // Clears the flag even when a load below raises; otherwise the section and level handlers
        // would stay silent for good.
        const auto filled = qScopeGuard([this] { m_filling = false; });
        TSmsStatus::LoadAllIntoComboBox(ComboBoxStatut, true);
        const QSignalBlocker blocker(ComboBoxSection);
        forms::TCSection::LoadCombobox(ComboBoxSection, Annee, true);
        // Entry 0 is the "all" entry; -1 is Qt's index for no choice, used if the combo is empty.
        ComboBoxSection->setCurrentIndex(ComboBoxSection->count() > 0 ? 0 : -1);
        // Levels come before classes, since LoadClasses reads the level combo and LoadNiveaux the
        // section combo.
        LoadNiveaux();
        LoadClasses();
        InitPeriode();
        // Comes after InitPeriode so that the box ends up unticked for a view. Suivi must already
        // be set when Initialiser is called.
        if (Suivi != TSuivi::Aucun)
            GroupBoxPeriode->setChecked(false);
    }
    // Outside the block: the flag is cleared and the section combo's signals are restored before
    // the list loads.
    LoadList();
}

int TFormListeMessage::SelectedSectionId() const
{
    // Covers both the "all" entry at 0 and no choice at -1. The result -1 means no particular
    // section.
    if (ComboBoxSection->currentIndex() <= 0)
        return -1;
    const auto section = SelectedComboObject<TCSection>(ComboBoxSection);
    return section ? section->GetId() : -1;
}

void TFormListeMessage::LoadNiveaux()
{
    // Refilling changes the current index, which would otherwise call ComboBoxNiveauChange and
    // load the classes and the list an extra time.
    const QSignalBlocker blocker(ComboBoxNiveau);
    forms::TCNiveau::LoadComboboxNiveau(ComboBoxNiveau, Annee, SelectedSectionId(), true);
}

void TFormListeMessage::LoadClasses()
{
    const QSignalBlocker blocker(ComboBoxClasse);
    // A chosen level takes precedence, and the section is then not consulted, because the levels
    // on offer were already loaded for that section. Entry 0, "all", leaves the pointer null and
    // falls through to the section test.
    const auto niveau = ComboBoxNiveau->currentIndex() > 0 ? SelectedComboObject<TCNiveau>(ComboBoxNiveau) : nullptr;
    if (niveau)
        forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, niveau->GetCode(), true);
    else if (SelectedSectionId() != -1)
        forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, QString(), SelectedSectionId(), true);
    else
        forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, Annee, QString(), true);
}

// The two loads block their combos' signals, so one change of section leads to a single refresh,
// made once all three combos agree.
void TFormListeMessage::ComboBoxSectionChange()
{
    if (m_filling)
        return;
    try {
        LoadNiveaux();
        LoadClasses();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        // Leaves the list as it was, since the combos may not match the chosen section after a
        // failed load.
        return;
    }
    RefreshList();
}

void TFormListeMessage::ComboBoxNiveauChange()
{
    if (m_filling)
        return;
    try {
        LoadClasses();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    RefreshList();
}

// Reads the widgets afresh on each call and keeps no state. A filter left on "all" is not assigned
// and keeps the default of the filter structure.
TSmsListQuery TFormListeMessage::BuildQuery() const
{
    TListeMessageFiltre f;
    f.Recherche = EditRecherche->text();
    f.CritereRecherche = CritereIndex();
    if (const auto statut = SelectedComboObject<TSmsStatus>(ComboBoxStatut))
        f.Statut = statut->GetName();
    // Translates between two conventions: the combo helpers use -1 for no section, the filter 0.
    // Section 7 stays 7, while "all" goes from -1 to 0.
    f.IdSection = SelectedSectionId() == -1 ? 0 : SelectedSectionId();
    if (ComboBoxNiveau->currentIndex() > 0)
        if (const auto niveau = SelectedComboObject<TCNiveau>(ComboBoxNiveau))
            f.CodeNiveau = niveau->GetCode();
    if (ComboBoxClasse->currentIndex() > 0)
        if (const auto classe = SelectedComboObject<TCClasse>(ComboBoxClasse))
            f.CodeClasse = classe->GetCode();
    // The dates are passed even when the box is unticked; this flag tells whether the period was
    // asked for.
    f.Periode = GroupBoxPeriode->isChecked();
    f.Debut = DateTimePickerDebut->date();
    f.Fin = DateTimePickerFin->date();
    f.Trich = Trich;
    f.Trisens = Trisens;
    f.Suivi = VueDemandee(Suivi);
    return BuildListeMessageQuery(Annee, f);
}

QString TFormListeMessage::ConfirmationSuppression(const QSqlRecord& row) const
{
    // Reads a column as text; a NULL gives an empty string, so the sentence keeps its shape with a
    // gap.
    auto v = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
    return tr("Voulez-vous supprimer le message  ") + v("intitule_sms_group") + QStringLiteral("\r\n")
        + tr("Envoyé au numéro ") + v("to") + QStringLiteral("\r\n") + tr("Pour l'élève ")
        + v("eleve") + tr(" en classe de ") + v("classe") + QStringLiteral("\r\n")
        + tr(" et dont le contenu est ") + QLatin1Char('"') + v("message") + QLatin1Char('"')
        + QStringLiteral(" ?");
}

namespace {

// Shows a list filled by its opening routine; an error while filling it is shown and the
// list is not opened.
template <class Form, class Fill>
void openList(const QString& annee, const QString& applicationTitle, QWidget* parent, std::function<void()> nouveau,
              const QString& suffix, Fill fill)
{
    // Lives on the stack, so it is destroyed when this function returns; Form must have this
    // constructor and the members set below.
    Form form(annee, std::move(nouveau), parent);
    form.ApplicationTitle = applicationTitle;
    form.setWindowTitle(applicationTitle + suffix);
    // The sort has to be set before fill runs, because loading the list builds the query from it.
    form.Trich = QStringLiteral("local_sent_at");
    form.Trisens = QStringLiteral("DESC");
    OpenLoadedForm(form, [&] { fill(form); }, ShowListError);
}

} // namespace

// Suivi keeps its default here, so Initialiser does not untick the period box.
void OpenListeMessage(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent,
                      std::function<void()> nouveau)
{
    openList<TFormListeMessage>(Annee, ApplicationTitle, Parent, std::move(nouveau), TFormListeMessage::tr(" -- Liste des messages"),
                                [](TFormListeMessage& form) { form.Initialiser(); });
}

void OpenListeMessageSuivi(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent,
                           std::function<void()> nouveau, TSuivi Suivi)
{
    openList<TFormListeMessage>(Annee, ApplicationTitle, Parent, std::move(nouveau),
                                TFormListeMessage::tr(" -- Liste des messages -- ") + SuiviLibelle(Suivi),
                                [Suivi](TFormListeMessage& form) {
                                    // Must precede Initialiser, which uses the view for the period
                                    // box and, through BuildQuery, for the first load.
                                    form.Suivi = Suivi;
                                    form.Initialiser();
                                });
}

void OpenListeMessagePersonnel(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent,
                               std::function<void()> nouveau)
{
    openList<TFormListeMessagePersonnel>(Annee, ApplicationTitle, Parent, std::move(nouveau),
                                         TFormListeMessage::tr(" -- Liste des messages pour personnel"),
                                         [](TFormListeMessagePersonnel& form) { form.Initialiser(); });
}

// Follows the same steps as the student version with the personnel form: the view is set first,
// then Initialiser runs. The view's label ends the window title.
void OpenListeMessagePersonnelSuivi(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent,
                                    std::function<void()> nouveau, TSuivi Suivi)
{
    openList<TFormListeMessagePersonnel>(Annee, ApplicationTitle, Parent, std::move(nouveau),
                                         TFormListeMessage::tr(" -- Liste des messages pour personnel -- ") + SuiviLibelle(Suivi),
                                         [Suivi](TFormListeMessagePersonnel& form) {
                                             form.Suivi = Suivi;
                                             form.Initialiser();
                                         });
}

} // namespace parlo
