#pragma once
// The campaign list: search by title or by type, "Nouveau", "Modifier", "Supprimer" (refused
// while the campaign has SMS), and the menu entry that opens it.

#include "admin/ListeSMSCommun.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace parlo {

struct SessionState;

class TFormGroupeSMS : public QDialog {
    Q_OBJECT
public:
    TFormGroupeSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* parent = nullptr);
    ~TFormGroupeSMS() override;

    QGroupBox* RadioGroupCritere = nullptr; // "Critère de recherche"
    QRadioButton* RadioIntitule = nullptr;
    QRadioButton* RadioTypeSMS = nullptr;
    QLineEdit* EditRecherche = nullptr;
    QComboBox* ComboBoxTypeSMS = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtnNouveau = nullptr;
    QPushButton* BitBtnModifier = nullptr;
    QPushButton* BitBtnSupprimer = nullptr;
    QPushButton* BitBtnExporter = nullptr;
    QPushButton* BitBtnFermer = nullptr;

    // Sort field and direction ("intitule_groupe" and "ASC" when opened from the menu).
    QString Trich;
    QString Trisens;

    TSmsListModel* Model() const { return m_model; }

    // "Intitulé" chosen, the type combo filled, the list loaded. Raises on error.
    void Initialiser();
    void RefreshList();

    void RadioGroupCritereClick();
    void BitBtnNouveauClick();
    void BitBtnModifierClick();
    void BitBtnSupprimerClick();

private:
    bool refuseEmpty();
    int currentRow() const;

    const SessionState& m_session;
    QString m_applicationTitle;
    TSmsListModel* m_model = nullptr;
    bool m_filling = false;
};

// "Campagnes SMS".
void OpenGroupeSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent);

} // namespace parlo
