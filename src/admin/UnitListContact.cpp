/*
 * Lets the user tick contacts and add them to a group or take them out of it, one mode per dialog.
 * Each change of the search text runs the membership query again and rebuilds the list; each row
 * carries a contact object that the final step reads back. The list and the "select all" box drive
 * each other, and the signal blockers keep programmatic changes from setting off that exchange.
 * Initialiser must be called after construction, since the constructor leaves the list empty.
 */
#include "admin/UnitListContact.h"

#include "admin/AdminWidgets.h"
#include "admin/ListeSMSCommun.h"
#include "ui/formutils.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/session.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"
#include "sms/ContactAdmin.h"
#include "sms/forms/GenerationWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parlo {

// Keeps a reference to the session, not a copy, so the session must outlive the dialog. Ajout is
// fixed here and decides the captions, the query and the final action.
TFormListContact::TFormListContact(const SessionState& session, int IdGroupe, const QString& GroupName, bool Ajout,
                                   QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_idGroupe(IdGroupe)
    , m_groupName(GroupName)
    , m_ajout(Ajout)
{
    setObjectName(QStringLiteral("FormListContact"));
    setModal(true);
    setWindowTitle(Ajout ? tr("Ajouter des contacts à ce groupe") : tr("Retirer des contacts du groupe"));
    resize(420, 480);
    LabelTitre = named<QLabel>("LabelTitre", this,
                               (Ajout ? tr("Ajout des contacts au groupe ") : tr("Retirer des contacts du groupe "))
                                   + GroupName);
    EditNomContact = named<QLineEdit>("EditNomContact", this);
    EditNomContact->setMaxLength(40);
    CheckListBoxContacts = named<QListWidget>("CheckListBoxContacts", this);
    CheckBoxToutSelectionner = named<TTriStateCheckBox>("CheckBoxToutSelectionner", this, tr("Tout sélectionner"));
    BitBtnValider = named<QPushButton>("BitBtnValider", this, Ajout ? tr("Ajouter") : tr("Retirer"));
    BitBtnFermer = named<QPushButton>("BitBtnFermer", this, tr("Fermer"));

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(tr("Nom du contact :"), this));
    search->addWidget(EditNomContact, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxToutSelectionner);
    buttons->addStretch();
    buttons->addWidget(BitBtnValider);
    buttons->addWidget(BitBtnFermer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitre);
    layout->addLayout(search);
    layout->addWidget(CheckListBoxContacts, 1);
    layout->addLayout(buttons);

    connect(EditNomContact, &QLineEdit::textChanged, this, &TFormListContact::RefreshList);
    connect(CheckListBoxContacts, &QListWidget::itemChanged, this, [this] { CheckListBoxContactsClick(); });
    // Uses clicked, which only a user's action emits; the setCheckState call made when a row
    // changes therefore does not come back here and tick or untick the whole list.
    connect(CheckBoxToutSelectionner, &QCheckBox::clicked, this, [this] { CheckBoxToutSelectionnerClick(); });
    connect(BitBtnValider, &QPushButton::clicked, this, &TFormListContact::BitBtnValiderClick);
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

// The contact objects are released here, while the list still exists: Qt deletes child widgets
// later, in the base destructor.
TFormListContact::~TFormListContact() { FreeCheckListBoxObjects(CheckListBoxContacts); }

void TFormListContact::Initialiser()
{
    {
        // With the signal blocked, clearing the text does not load the list a first time. The
        // explicit call below is still needed, because an already empty field would emit nothing.
        const QSignalBlocker block(EditNomContact);
        EditNomContact->clear();
    }
    RefreshList();
}

// Rebuilds the rows from the database, so ticks set on single rows are lost. Rows start ticked
// only when the box is fully checked.
void TFormListContact::RefreshList()
{
    const TSmsListQuery query = BuildMembershipQuery(m_session.Annee, m_idGroupe, m_ajout, EditNomContact->text());
    const bool all = CheckBoxToutSelectionner->checkState() == Qt::Checked;
    // Adding ticked rows would otherwise emit itemChanged and recompute the box from a half-filled
    // list.
    const QSignalBlocker block(CheckListBoxContacts);
    FreeCheckListBoxObjects(CheckListBoxContacts);
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), query.Sql);
    for (const auto& [name, value] : query.Binds)
        q.bind(name, value);
    q.exec();
    while (q.next()) {
        // Only the id and the name are filled in; BitBtnValiderClick reads nothing else from the
        // object.
        const QString name = q.text(QStringLiteral("name"));
        AddCheckListItem(CheckListBoxContacts, name,
                         std::make_shared<TCContact>(q.value(QStringLiteral("id")).toInt(), name, QString(), QString(),
                                                     QString(), QString()),
                         all);
    }
}

void TFormListContact::CheckBoxToutSelectionnerClick()
{
    // A partial state is no instruction for the rows, so they are left as they are.
    if (CheckBoxToutSelectionner->checkState() != Qt::PartiallyChecked)
        SetAllChecked(CheckListBoxContacts, CheckBoxToutSelectionner->checkState() == Qt::Checked);
}

void TFormListContact::CheckListBoxContactsClick()
{
    // Recomputed from the counts after each change rather than adjusted, so it cannot drift from
    // the rows.
    CheckBoxToutSelectionner->setCheckState(
        SelectionState(CheckedCount(CheckListBoxContacts), CheckListBoxContacts->count()));
}

void TFormListContact::BitBtnValiderClick()
{
    // Only rows now in the list can be collected; a contact ticked earlier and then filtered out
    // by the search is not included.
    TContactRefs contacts;
    for (int row = 0; row < CheckListBoxContacts->count(); ++row) {
        if (CheckListBoxContacts->item(row)->checkState() == Qt::Checked) {
            const auto contact = CheckListObject<TCContact>(CheckListBoxContacts, row);
            contacts.append({contact->GetID(), contact->GetName()});
        }
    }
    if (contacts.isEmpty()) {
        platform::dialogs().warning(tr("Vous devez sélectionner au moins un Contact."));
        return;
    }
    // Taking contacts out of the group is a deletion: No is then the default button.
    const QString confirmation = tr("Confirmez-vous cette opérations?");
    if (!(m_ajout ? platform::dialogs().confirm(confirmation) : platform::dialogs().confirmDeletion(confirmation)))
        return;
    try {
        if (m_ajout)
            AddMembers(m_session.Annee, m_session.Login, m_idGroupe, m_groupName, contacts);
        else
            RemoveMembers(m_session.Annee, m_session.Login, m_idGroupe, m_groupName, contacts);
        // Reloads inside the try, so an error while reading the list again is shown like an error
        // in the change itself.
        RefreshList();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    // RefreshList blocks the list's signals, so the box has to be brought in line with the new
    // rows by hand.
    CheckListBoxContactsClick();
}

} // namespace parlo
