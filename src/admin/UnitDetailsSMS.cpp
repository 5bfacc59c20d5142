/*
 * Builds a dialog of read-only fields and fills it from one SQL row. The constructor creates the
 * widgets in four titled boxes, the message on the left and the recipient, status and error on the
 * right, but loads no data. Remplir then copies the columns of a row into them, and its flag
 * chooses between the student and the contact layout. The small helpers above the class give each
 * field its object name and turn NULL columns into empty text.
 */
#include "admin/UnitDetailsSMS.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace parlo {

namespace {

// The parent owns the returned field, so the dialog has nothing to delete. Read-only rather than
// disabled: the text can still be selected and copied.
QLineEdit* readOnlyEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

// Hands the box back as the result and its form layout through the reference, overwriting the
// pointer that the caller passed. Rows for one box must therefore be added before the next call,
// which redirects the same variable to another layout.
QGroupBox* group(QWidget* parent, const char* name, const QString& title, QFormLayout*& form)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    form = new QFormLayout(box);
    // Set explicitly because the default growth policy depends on the platform style; with this
    // one the fields widen with the box everywhere.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return box;
}

// A value of the row, empty when NULL or absent.
QString text(const QSqlRecord& row, const char* field)
{
    // A column that the row lacks gives an invalid QVariant, which isNull() also reports, so one
    // test covers both cases and the two kinds of row can share this helper.
    const QVariant v = row.value(QLatin1String(field));
    return v.isNull() ? QString() : v.toString();
}

// Formats a date column for display, day first and on a 24-hour clock: 5 March 2024 at 14:07 gives
// "05/03/2024 14:07". In the pattern MM is the month and mm the minutes. NULL gives an empty
// field, as for a message with no done_at.
QString dateTime(const QSqlRecord& row, const char* field)
{
    const QVariant v = row.value(QLatin1String(field));
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

TFormDetailsSMS::TFormDetailsSMS(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDetailsSMS"));
    setModal(true);
    resize(820, 440);

    // One variable serves the four boxes in turn; each call to group() points it at the new box's
    // layout.
    QFormLayout* form = nullptr;
    QGroupBox* message = group(this, "GroupBoxMessage", tr("Message"), form);
    EditCreeLe = readOnlyEdit(message, "EditCreeLe");
    EditTransmisLe = readOnlyEdit(message, "EditTransmisLe");
    EditObjet = readOnlyEdit(message, "EditObjet");
    EditType = readOnlyEdit(message, "EditType");
    MemoContenu = new QPlainTextEdit(message);
    MemoContenu->setObjectName(QStringLiteral("MemoContenu"));
    MemoContenu->setReadOnly(true);
    // Caps the height, so a long text scrolls inside the field instead of stretching the box.
    MemoContenu->setMaximumHeight(90);
    EditNombreSMS = readOnlyEdit(message, "EditNombreSMS");
    EditIdentifiantMessage = readOnlyEdit(message, "EditIdentifiantMessage");
    EditIdentifiantGroupe = readOnlyEdit(message, "EditIdentifiantGroupe");
    // The gateway's identifiers (up to 36 characters) are read whole.
    const int identifierWidth =
        EditIdentifiantMessage->fontMetrics().horizontalAdvance(QStringLiteral("0").repeated(36)) + 16;
    // Both identifier fields get the same minimum, which the layout respects when the dialog is
    // narrowed.
    EditIdentifiantMessage->setMinimumWidth(identifierWidth);
    EditIdentifiantGroupe->setMinimumWidth(identifierWidth);
    form->addRow(tr("Crée Le :"), EditCreeLe);
    form->addRow(tr("Transmis le :"), EditTransmisLe);
    form->addRow(tr("Objet :"), EditObjet);
    form->addRow(tr("Type :"), EditType);
    form->addRow(tr("Contenu :"), MemoContenu);
    form->addRow(tr("Nombre de SMS :"), EditNombreSMS);
    form->addRow(tr("Identifiant Message:"), EditIdentifiantMessage);
    form->addRow(tr("Identifiant groupe:"), EditIdentifiantGroupe);

    QGroupBox* destinataire = group(this, "GroupBoxDestinataire", tr("Destinataire du message"), form);
    EditDestinataire = readOnlyEdit(destinataire, "EditDestinataire");
    EditTelephone = readOnlyEdit(destinataire, "EditTelephone");
    EditClasse = readOnlyEdit(destinataire, "EditClasse");
    // Created by hand, unlike the other labels, which addRow makes from a string: Remplir needs
    // the pointer to hide the label together with its field.
    LabelClasse = new QLabel(tr("Classe :"), destinataire);
    LabelClasse->setObjectName(QStringLiteral("LabelClasse"));
    form->addRow(tr("Elève"), EditDestinataire);
    form->addRow(tr("Telephone :"), EditTelephone);
    form->addRow(LabelClasse, EditClasse);

    QGroupBox* statut = group(this, "GroupBoxStatut", tr("Staut du message"), form);
    EditStatutNom = readOnlyEdit(statut, "EditStatutNom");
    EditStatutDescription = readOnlyEdit(statut, "EditStatutDescription");
    EditStatutGroupe = readOnlyEdit(statut, "EditStatutGroupe");
    form->addRow(tr("Nom:"), EditStatutNom);
    form->addRow(tr("Description:"), EditStatutDescription);
    form->addRow(tr("Nom du groupe:"), EditStatutGroupe);

    QGroupBox* erreur = group(this, "GroupBoxErreur", tr("Erreur"), form);
    EditErreurNom = readOnlyEdit(erreur, "EditErreurNom");
    EditErreurDescription = readOnlyEdit(erreur, "EditErreurDescription");
    EditErreurGroupe = readOnlyEdit(erreur, "EditErreurGroupe");
    form->addRow(tr("Nom:"), EditErreurNom);
    form->addRow(tr("Description:"), EditErreurDescription);
    form->addRow(tr("Nom du groupe:"), EditErreurGroupe);

    BitBtnFermer = new QPushButton(tr("Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::accept);

    // These inner layouts start without a parent; addLayout below hands them to the outer layout,
    // which belongs to the dialog.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(message);
    auto* right = new QVBoxLayout;
    right->addWidget(destinataire);
    right->addWidget(statut);
    right->addWidget(erreur);
    // Equal stretch factors share the spare width evenly between the two columns.
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnFermer);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

// Overwrites every field on each call, so nothing of a previous row remains if the dialog is
// filled again.
void TFormDetailsSMS::Remplir(const QSqlRecord& row, bool eleve)
{
    EditCreeLe->setText(dateTime(row, "local_sent_at"));
    EditTransmisLe->setText(dateTime(row, "done_at"));
    EditObjet->setText(text(row, "objet"));
    EditType->setText(text(row, "intitule_type_sms"));
    MemoContenu->setPlainText(text(row, "message"));
    EditNombreSMS->setText(text(row, "sms_count"));
    EditIdentifiantMessage->setText(text(row, "message_id"));
    EditIdentifiantGroupe->setText(text(row, "bulk_id"));
    // The flag picks the column that holds the recipient's name; the rest of the row is read in
    // the same way for both kinds, except the class.
    EditDestinataire->setText(text(row, eleve ? "eleve" : "contact_name"));
    EditTelephone->setText(text(row, "to"));
    EditClasse->setText(eleve ? text(row, "classe") : QString());
    // Visibility is set in both directions, not just hidden for a contact, so a student's row
    // shown after a contact's brings the class back.
    LabelClasse->setVisible(eleve);
    EditClasse->setVisible(eleve);
    EditStatutNom->setText(text(row, "msg_status"));
    EditStatutDescription->setText(text(row, "status_description"));
    EditStatutGroupe->setText(text(row, "status_group_name"));
    EditErreurNom->setText(text(row, "error_name"));
    EditErreurDescription->setText(text(row, "error_description"));
    EditErreurGroupe->setText(text(row, "error_group_name"));
}

} // namespace parlo
