#pragma once
// The field chooser of the mask editors: lists the placeholders a message type may use and
// inserts the chosen one into the editor's mask just after its selection.

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace parlo {

class TFormListeFieldSMSMask : public QDialog {
    Q_OBJECT
public:
    // Lists the fields of type IdTypeSMS (-1: every field), first one selected; Masque is
    // the editor's mask that "Valider" writes into. Raises on a database error.
    TFormListeFieldSMSMask(const QString& Annee, int IdTypeSMS, QPlainTextEdit* Masque, QWidget* parent = nullptr);

    QListWidget* ListBoxChamps = nullptr;
    QPushButton* BitBtnValider = nullptr;
    QPushButton* BitBtnFermer = nullptr;

    void BitBtnValiderClick();

private:
    QPlainTextEdit* m_masque;
};

// Inserts Text just after the selection of Edit (the selected text stays), with the caret
// right after the inserted text.
void InsertAfterSelection(QPlainTextEdit* Edit, const QString& Text);

// Opens the chooser for an editor's mask, with the caption after ApplicationTitle.
void ChooseMaskField(const QString& ApplicationTitle, const QString& Annee, int IdTypeSMS, QPlainTextEdit* Masque,
                     QWidget* parent);

} // namespace parlo
