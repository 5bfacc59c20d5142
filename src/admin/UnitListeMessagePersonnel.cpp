/*
 * Gives the shared SMS list form its personnel variant. The constructor hands the base its columns
 * and search criteria and adds a group combo below the base filters; Initialiser then fills the
 * inputs and loads the list. BuildQuery reads the widgets anew at every call, together with Suivi
 * and the sort fields, so no separate copy of the filters has to be kept in step. Suivi must be
 * set before Initialiser, which reads it to decide whether the period applies.
 */
#include "admin/UnitListeMessagePersonnel.h"

#include "ui/formutils.h"
#include "sms/CContact.h"
#include "sms/SmsStatus.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace parlo {

TFormListeMessagePersonnel::TFormListeMessagePersonnel(const QString& annee, std::function<void()> nouveau,
                                                       QWidget* parent)
    : TFormListeSMS(annee, std::move(nouveau),
                    {{QStringLiteral("contact_name"), tr("Contact")},
                     {QStringLiteral("to"), tr("Téléphone")},
                     {QStringLiteral("intitule_type_sms"), tr("Type")},
                     {QStringLiteral("sms_count"), tr("Nbr SMS")},
                     {QStringLiteral("msg_status"), tr("Statut")},
                     {QStringLiteral("local_sent_at"), tr("Créé le")},
                     {QStringLiteral("suivi"), tr("Suivi")}},
                    {tr("Nom Contact"), tr("Numéro contact")}, parent)
{
    setObjectName(QStringLiteral("FormListeMessagePersonnel"));
    setWindowTitle(tr("Liste des messages pour personnel"));

    auto* label = new QLabel(tr("Groupe :"), this);
    label->setObjectName(QStringLiteral("LabelGroupe"));
    ComboBoxGroupe = new QComboBox(this);
    ComboBoxGroupe->setObjectName(QStringLiteral("ComboBoxGroupe"));
    FiltersLayout()->addWidget(label, 2, 0);
    FiltersLayout()->addWidget(ComboBoxGroupe, 2, 1, 1, 3);

    // The flag marks the criterion change as made by the code and not by the user.
    m_filling = true;
    SetCritereIndex(TListeMessagePersonnelFiltre::NomContact);
    m_filling = false;

    connect(ComboBoxGroupe, &QComboBox::currentIndexChanged, this, &TFormListeMessagePersonnel::FilterChanged);
}

void TFormListeMessagePersonnel::Initialiser()
{
    {
        m_filling = true;
        // The guard lowers the flag even when one of the loads below raises. The inner block ends
        // before LoadList, so the list is loaded with the flag already down.
        const auto filled = qScopeGuard([this] { m_filling = false; });
        TSmsStatus::LoadAllIntoComboBox(ComboBoxStatut, true);
        TCCGroup::LoadComboboxCGroup(ComboBoxGroupe, Annee, true);
        InitPeriode();
        // Comes after InitPeriode so that unticking the box has the last word.
        if (Suivi != TSuivi::Aucun)
            GroupBoxPeriode->setChecked(false);
        EditRecherche->clear();
    }
    LoadList();
}

TSmsListQuery TFormListeMessagePersonnel::BuildQuery() const
{
    TListeMessagePersonnelFiltre f;
    f.Recherche = EditRecherche->text();
    f.CritereRecherche = CritereIndex();
    // With no object behind the selected entry, the field keeps its default; the group below works
    // the same way.
    if (const auto statut = SelectedComboObject<TSmsStatus>(ComboBoxStatut))
        f.Statut = statut->GetName();
    if (const auto groupe = SelectedComboObject<TCCGroup>(ComboBoxGroupe))
        f.IdGroupe = groupe->GetID();
    // The dates are copied even when the box is unticked; Periode carries the tick.
    f.Periode = GroupBoxPeriode->isChecked();
    f.Debut = DateTimePickerDebut->date();
    f.Fin = DateTimePickerFin->date();
    f.Trich = Trich;
    f.Trisens = Trisens;
    f.Suivi = VueDemandee(Suivi);
    return BuildListeMessagePersonnelQuery(Annee, f);
}

QString TFormListeMessagePersonnel::ConfirmationSuppression(const QSqlRecord& row) const
{
    // QSqlRecord gives an invalid value for an unknown field, so a missing column shows as empty
    // text.
    auto v = [&row](const char* field) { return row.value(QLatin1String(field)).toString(); };
    return tr("Voulez-vous supprimer le message  ") + v("intitule_sms_group") + QStringLiteral("\r\n")
        + tr("Envoyé au numéro ") + v("to") + QStringLiteral("\r\n") + tr("Pour le contact  ")
        + v("contact_name") + QStringLiteral("\r\n") + tr(" et dont le contenu est ") + QLatin1Char('"')
        + v("message") + QLatin1Char('"') + QStringLiteral(" ?");
}

} // namespace parlo
