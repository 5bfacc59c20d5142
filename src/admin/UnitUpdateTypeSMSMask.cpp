/*
 * Edits the text mask and the subscription flag of an SMS type. Choosing a type fills the fields
 * from the object behind the combo entry, and every change of the text refreshes the note about
 * replaced characters. Saving writes the fields through UpdateTypeSMSMask, then reloads the combo
 * so that its objects carry the stored values. The combo is filled with its signals blocked, so
 * each fill must be followed by a direct call to ComboBoxTypeSMSChange. The session is held by
 * reference and must outlive the dialog.
 */
#include "admin/UnitUpdateTypeSMSMask.h"

#include "admin/AdminWidgets.h"
#include "admin/ListeSMSCommun.h"
#include "admin/UnitListeFieldSMSMask.h"
#include "ui/formutils.h"
#include "ui/ListScreen.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "sms/GroupeSMSAdmin.h"
#include "sms/TypeSMS.h"
#include "sms/UnitSMSUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parlo {

TFormUpdateTypeSMSMask::TFormUpdateTypeSMSMask(const SessionState& session, const QString& ApplicationTitle,
                                               QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_applicationTitle(ApplicationTitle)
{
    setObjectName(QStringLiteral("FormUpdateTypeSMSMask"));
    setModal(true);
    setWindowTitle(ApplicationTitle + tr(" -- Modifier le masque des SMS"));
    resize(560, 380);

    ComboBoxTypeSMS = named<QComboBox>("ComboBoxTypeSMS", this);
    MemoMasque = named<QPlainTextEdit>("MemoMasque", this);
    LabelCaracteresRemplaces = named<QLabel>("LabelCaracteresRemplaces", this);
    LabelCaracteresRemplaces->setWordWrap(true);
    CheckBoxSouscription = named<QCheckBox>("CheckBoxSouscription", this, tr("Souscription requise"));
    BitBtnInsererChamp = named<QPushButton>("BitBtnInsererChamp", this, tr("Inserer un champ"));
    BitBtnEnregistrer = named<QPushButton>("BitBtnEnregistrer", this, tr("Enregistrer"));
    BitBtnFermer = named<QPushButton>("BitBtnFermer", this, tr("Fermer"));

    auto* form = new QFormLayout;
    form->addRow(tr("Type SMS : "), ComboBoxTypeSMS);
    form->addRow(tr("Masque :"), MemoMasque);
    form->addRow(QString(), LabelCaracteresRemplaces);
    form->addRow(QString(), CheckBoxSouscription);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnInsererChamp);
    buttons->addStretch();
    for (QPushButton* b : {BitBtnEnregistrer, BitBtnFermer})
        buttons->addWidget(b);
    // Keeps Enter in the combo or on the check box from triggering a button, the default behaviour
    // in a QDialog.
    for (QPushButton* b : {BitBtnInsererChamp, BitBtnEnregistrer, BitBtnFermer})
        b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ComboBoxTypeSMS, &QComboBox::currentIndexChanged, this, &TFormUpdateTypeSMSMask::ComboBoxTypeSMSChange);
    // Also fires when ComboBoxTypeSMSChange sets the text, so the note follows a change of type
    // without further code.
    connect(MemoMasque, &QPlainTextEdit::textChanged, this,
            [this] { LabelCaracteresRemplaces->setText(TSMSUtil::ReplacedCharactersNote(MemoMasque->toPlainText())); });
    connect(BitBtnInsererChamp, &QPushButton::clicked, this, &TFormUpdateTypeSMSMask::BitBtnInsererChampClick);
    connect(BitBtnEnregistrer, &QPushButton::clicked, this, &TFormUpdateTypeSMSMask::BitBtnEnregistrerClick);
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

TFormUpdateTypeSMSMask::~TFormUpdateTypeSMSMask() { TTypeSMS::FreeCombobox(ComboBoxTypeSMS); }

void TFormUpdateTypeSMSMask::Initialiser()
{
    {
        // Filling would otherwise run the change slot while the list is still being built; the
        // call after the block runs it once, on the final selection.
        const QSignalBlocker block(ComboBoxTypeSMS);
        TTypeSMS::LoadIntoCombobox(ComboBoxTypeSMS, m_session.Annee, false);
    }
    ComboBoxTypeSMSChange();
}

void TFormUpdateTypeSMSMask::ComboBoxTypeSMSChange()
{
    // With no type selected, the fields are emptied and disabled. Otherwise the stored template
    // replaces whatever the memo held.
    const auto type = SelectedComboObject<TTypeSMS>(ComboBoxTypeSMS);
    MemoMasque->setPlainText(type ? type->GetTemplateSMS() : QString());
    MemoMasque->setEnabled(type != nullptr);
    CheckBoxSouscription->setChecked(type && type->GetSouscriptionRequise());
    CheckBoxSouscription->setEnabled(type != nullptr);
}

void TFormUpdateTypeSMSMask::BitBtnInsererChampClick()
{
    const auto type = SelectedComboObject<TTypeSMS>(ComboBoxTypeSMS);
    // -1 is passed as the type id when none is selected; the memo is handed over as the place for
    // the chosen field.
    ChooseMaskField(m_applicationTitle, m_session.Annee, type ? type->GetId() : -1, MemoMasque, this);
}

void TFormUpdateTypeSMSMask::BitBtnEnregistrerClick()
{
    const auto type = SelectedComboObject<TTypeSMS>(ComboBoxTypeSMS);
    if (!type)
        return;
    const QString masque = MemoMasque->toPlainText();
    // The question is asked only for a blank mask, and any answer but Ok stops the save. Trimming
    // serves the test alone: a mask of three spaces raises the question and, once confirmed, is
    // saved as three spaces.
    if (masque.trimmed().isEmpty()
        && platform::dialogs().question(tr("Le masque pour ce type de message est vide.\r\n"
                                                       "Voulez-vous quand même enregistrer les modifications?"),
                                        platform::QuestionButtons::OkNo)
            != platform::DialogButton::Ok)
        return;
    // Noted now because reloading the combo rebuilds its entries and loses the selection.
    const int index = ComboBoxTypeSMS->currentIndex();
    try {
        UpdateTypeSMSMask(m_session.Annee, m_session.Login, type->GetId(), masque, CheckBoxSouscription->isChecked(),
                          type->GetIntitule());
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    PlaySuccessSound();
    platform::dialogs().information(tr("Le type de SMS a été modifié avec succès."));
    // A separate block, because the change is already saved: a failure here concerns only the
    // refresh of the list and must not pass for a failed save.
    try {
        const QSignalBlocker block(ComboBoxTypeSMS);
        TTypeSMS::LoadIntoCombobox(ComboBoxTypeSMS, m_session.Annee, false);
        ComboBoxTypeSMS->setCurrentIndex(index);
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
    // The signals were blocked during the reload, so the fields are refreshed by hand from the new
    // objects, even when the reload failed.
    ComboBoxTypeSMSChange();
}

void OpenUpdateTypeSMSMask(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    // On the stack, so the destructor releases the combo's objects once the dialog is done.
    TFormUpdateTypeSMSMask form(session, ApplicationTitle, Parent);
    OpenLoadedForm(form, [&form] { form.Initialiser(); }, ShowListError);
}

} // namespace parlo
