#pragma once
// The list of the program's parameters, filtered by type and description, from which
// "&Modifier" opens the edit dialog of the selected parameter's type.

#include "data/ParametresAdmin.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace parlo {

struct SessionState;
class TSmsListModel;
class TFormModifValeurParametre;

class TFormListeParametres : public QDialog {
    Q_OBJECT
public:
    TFormListeParametres(const QString& Annee, const QString& Login, QWidget* parent = nullptr);

    QTableView* DBGrid1 = nullptr;
    QComboBox* ComboBoxTypeParametre = nullptr;
    QLineEdit* Edit1 = nullptr; // "Description :"
    QPushButton* BitBtn1 = nullptr;      // "&Modifier"
    QPushButton* BitBtnFermer = nullptr; // "&Fermer"

    QString Annee;
    QString Login;
    // The logged-in user's rights: the protected parameters (gateway credentials) open
    // only for an account holding the administrator's right.
    QStringList Droits;
    QString ApplicationTitle;
    QString prefix;
    QString Trich;
    QString Trisens;
    QString type_param;

    // Re-reads the list with the current filters; raises on a database error.
    void rafraichgrid();
    // Number of rows listed and the name of a row.
    int RowCount() const;
    QString NomRow(int row) const;
    // Selects the row of that name; false when it is not listed.
    bool SelectNom(const QString& nom);

    // The edit dialog of the selected row, after the warnings that stop it (no row, no
    // allowed value, unknown type); nullptr when one was shown.
    std::unique_ptr<TFormModifValeurParametre> CreerDialogueModification();
    // "&Modifier": shows that dialog modally, then re-reads the list.
    void BitBtn1Click();
    void BitBtnFermerClick();

private:
    void FiltreChange();
    void TitleClick(int column);
    TSmsListModel* m_model = nullptr;
};

// "Modifier les paramètres": the list of the program's parameters (prefix "PARLO_",
// sorted by "nom" "ASC"), filled and shown modally.
void OpenListeParametres(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent);

} // namespace parlo
