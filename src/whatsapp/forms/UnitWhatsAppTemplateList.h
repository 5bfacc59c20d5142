#pragma once
// The local copy of the gateway's WhatsApp templates, with "Actualiser" to synchronise it.

#include <QDialog>

class QPushButton;
class QTableView;

namespace parlo {

class TSmsListModel;

class TFormWhatsAppTemplateList : public QDialog {
    Q_OBJECT
public:
    TFormWhatsAppTemplateList(const QString& Annee, QWidget* parent = nullptr);

    QTableView* DBGrid1 = nullptr;
    QPushButton* ButtonActualiser = nullptr;
    QPushButton* ButtonFermer = nullptr;
    QString Annee;

    TSmsListModel* Model() const { return m_model; }
    // (Re)opens the grid's query; an error is shown.
    void LoadTemplateGrid();
    // Synchronises, then reloads the grid (also after a failed synchronisation).
    void ButtonActualiserClick();

private:
    TSmsListModel* m_model = nullptr;
};

} // namespace parlo
