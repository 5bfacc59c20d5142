#pragma once
// The home view of the main window: the year's sending figures, each a button that opens
// the list filtered on it (SMS to students, SMS to staff and contacts, WhatsApp), the numbers to fix, the last state received, the sending
// agent's last run, and the balances read only on request.

#include "agent/SuiviAccueil.h"

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

namespace parlo {

class TTableauSuivi : public QFrame {
    Q_OBJECT
public:
    explicit TTableauSuivi(QWidget* parent = nullptr);

    // Shows the figures of a year.
    void Afficher(const QString& Annee, const TSuiviAccueil& Suivi);
    // Shows why the figures could not be read (the figures shown before are kept).
    void AfficherErreur(const QString& Message);

    // The button of a figure: "ButtonSms", "ButtonSmsPersonnel" or "ButtonWhatsApp" followed
    // by the view's key (EnAttente, EnvoyesAujourdhui, RemisAujourdhui, EchecsSeptJours,
    // Incertains).
    QPushButton* Bouton(TCanalSuivi Liste, TSuivi Suivi) const;
    static QString NomBouton(TCanalSuivi Liste, TSuivi Suivi);

    QLabel* LabelTitreSuivi = nullptr;
    QPushButton* ButtonNumerosACorriger = nullptr;
    QLabel* LabelSuiviArrete = nullptr; // shown when SMS in progress are no longer followed
    QLabel* LabelDerniereMiseAJour = nullptr;
    QLabel* LabelAgent = nullptr;
    QLabel* LabelErreurSuivi = nullptr;
    QPushButton* ButtonConsulterSoldes = nullptr;

    // What the buttons run.
    std::function<void(TCanalSuivi Liste, TSuivi Suivi)> OuvrirListe;
    std::function<void()> OuvrirNumeros;
    std::function<void()> ConsulterSoldes;

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace parlo
