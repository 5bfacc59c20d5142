#pragma once
// The numbers to fix: the recipients the generations left out for a missing or invalid
// number, and the SMS the gateway refused for theirs, with an export to CSV so that the
// secretary can correct the school's records.

#include <QDialog>
#include <QString>

class QTableView;
class QPushButton;
class QStandardItemModel;

namespace parlo {

class TFormNumerosACorriger : public QDialog {
    Q_OBJECT
public:
    TFormNumerosACorriger(const QString& Annee, QWidget* Parent = nullptr);
    // Reads the list again.
    void Charger();

    QTableView* GridNumeros = nullptr;
    QPushButton* BitBtnExporter = nullptr;
    QPushButton* BitBtnFermer = nullptr;

private:
    QString m_annee;
    QStandardItemModel* m_model = nullptr;
};

void OpenNumerosACorriger(const QString& Annee, const QString& ApplicationTitle, QWidget* Parent);

} // namespace parlo
