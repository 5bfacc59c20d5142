/*
 * Offers the fields of a message type in a modal list and writes the chosen one into a text editor
 * owned by the caller. Each row shows the field's label and keeps the text to insert as hidden
 * data. Validating or double-clicking inserts that text, gives the editor the focus and closes the
 * dialog.
 */
#include "admin/UnitListeFieldSMSMask.h"

#include "admin/AdminWidgets.h"
#include "admin/ListeSMSCommun.h"
#include "data/errors.h"
#include "platform/dialogs.h"
#include "sms/SMSFieldMask.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace parlo {

void InsertAfterSelection(QPlainTextEdit* Edit, const QString& Text)
{
    QTextCursor cursor = Edit->textCursor();
    // Moving the position drops the selection; otherwise insertText would replace the selected
    // text. With "Bonjour" selected in "Bonjour Paul", characters 0 to 7, the insertion happens at
    // 7.
    cursor.setPosition(cursor.selectionEnd());
    cursor.insertText(Text);
    // textCursor() returned a copy, so the editor's own caret moves only when the cursor is set
    // back.
    Edit->setTextCursor(cursor);
}

// Masque is only borrowed and must outlive the dialog.
TFormListeFieldSMSMask::TFormListeFieldSMSMask(const QString& Annee, int IdTypeSMS, QPlainTextEdit* Masque,
                                               QWidget* parent)
    : QDialog(parent)
    , m_masque(Masque)
{
    setObjectName(QStringLiteral("FormListeFieldSMSMask"));
    setModal(true);
    ListBoxChamps = named<QListWidget>("ListBoxChamps", this);
    BitBtnValider = named<QPushButton>("BitBtnValider", this, tr("Valider"));
    BitBtnFermer = named<QPushButton>("BitBtnFermer", this, tr("Fermer"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnValider);
    buttons->addWidget(BitBtnFermer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBoxChamps);
    layout->addLayout(buttons);

    for (const auto& field : TSMSFieldMask::GetListSMSField(Annee, IdTypeSMS)) {
        auto* item = new QListWidgetItem(field->GetIntitule(), ListBoxChamps);
        item->setData(Qt::UserRole, field->GetField());
    }
    // Preselects a row so that "Valider" works at once; an empty list keeps no current item.
    if (ListBoxChamps->count() > 0)
        ListBoxChamps->setCurrentRow(0);

    connect(BitBtnValider, &QPushButton::clicked, this, &TFormListeFieldSMSMask::BitBtnValiderClick);
    connect(ListBoxChamps, &QListWidget::itemDoubleClicked, this, &TFormListeFieldSMSMask::BitBtnValiderClick);
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormListeFieldSMSMask::BitBtnValiderClick()
{
    QListWidgetItem* item = ListBoxChamps->currentItem();
    // Qt tracks the current item and the selection separately, so a row can be current without
    // being selected.
    if (!item || !item->isSelected()) {
        platform::dialogs().information(tr("Pas de sélection"));
        return;
    }
    InsertAfterSelection(m_masque, item->data(Qt::UserRole).toString());
    m_masque->setFocus();
    accept();
}

void ChooseMaskField(const QString& ApplicationTitle, const QString& Annee, int IdTypeSMS, QPlainTextEdit* Masque,
                     QWidget* parent)
{
    // The constructor reads the fields, so it must be inside the try; if it raises, the dialog is
    // never shown.
    try {
        TFormListeFieldSMSMask chooser(Annee, IdTypeSMS, Masque, parent);
        chooser.setWindowTitle(ApplicationTitle + TFormListeFieldSMSMask::tr(" -- Sélectionnez un champs à insérer"));
        chooser.exec();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

} // namespace parlo
