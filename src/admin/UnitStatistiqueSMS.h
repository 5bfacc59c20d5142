#pragma once
// The statistics dialog: a scope and its input, "Imprimer" (the report in a print
// preview, from which the user prints or saves a PDF) and, beside it, a delivery chart per
// campaign of the same scope.

#include "sms/StatistiquesSMS.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QChartView;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPagedPaintDevice;
class QPushButton;

namespace parlo {

struct SessionState;

class TFormStatistiqueSMS : public QDialog {
    Q_OBJECT
public:
    TFormStatistiqueSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* parent = nullptr);
    ~TFormStatistiqueSMS() override;

    QGroupBox* RadioGroupPortee = nullptr; // "Quelles Statistiques voullez-vous?"
    QComboBox* ComboBoxSection = nullptr;
    QComboBox* ComboBoxNiveau = nullptr;
    QComboBox* ComboBoxClasse = nullptr;
    QComboBox* ComboBoxTypeSMS = nullptr;
    QComboBox* ComboBoxGroupeSMS = nullptr;
    QLineEdit* EditMatricule = nullptr;
    QPushButton* BitBtnImprimer = nullptr;
    QPushButton* BitBtnGraphique = nullptr;
    QPushButton* BitBtnFermer = nullptr;
    QChartView* ChartViewLivraison = nullptr;

    // Shows the report; by default a modal print preview. Tests replace it.
    std::function<void(const TFormEtatStatistiquesSMS&)> ShowPreview;

    // Fills the combos (types, campaigns, sections, levels and classes of the first ones)
    // and chooses "Globale". Raises on error.
    void Initialiser();

    int PorteeIndex() const;
    void SetPorteeIndex(int index);
    // The chosen scope and the label its title uses.
    TStatistiquesScope Scope() const;
    QString ScopeLabel() const;

    void RadioGroupPorteeClick();
    void ComboBoxSectionChange();
    void ComboBoxNiveauChange();
    void BitBtnImprimerClick();
    // Draws the stacked delivery bars of the chosen scope per campaign: the sent units
    // (received, in progress, failed, expired), then the waiting ones on top.
    void BitBtnGraphiqueClick();
    // The chart's series in the order drawn, each with its value per campaign.
    QStringList ChartCategories() const;

private:
    // False, after saying what is missing, when the scope needs an input left empty.
    bool ScopeComplete();
    void loadNiveaux();
    void loadClasses();

    const SessionState& m_session;
    QButtonGroup* m_portees = nullptr;
};

// "Statistiques" of "Imprimer".
void OpenStatistiqueSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent);

} // namespace parlo
