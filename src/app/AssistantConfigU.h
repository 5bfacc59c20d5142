#pragma once
// The first-run wizard: creates the first school year, the establishment row and the
// administrator account of an empty installation.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace parlo {

class TAccueil;
class TMainDataModule;

class TAssistantConfig : public QDialog {
    Q_OBJECT
public:
    TAssistantConfig(TAccueil& accueil, TMainDataModule& dataModule, QWidget* parent = nullptr);

    QStackedWidget* Pages = nullptr;
    QLineEdit* AnneeScolaireEdit = nullptr;
    QLineEdit* NomEtablissementEdit = nullptr;
    QLineEdit* DeviseEdit = nullptr;
    QLineEdit* LocalisationEdit = nullptr;
    QLineEdit* TelephoneEdit = nullptr;
    QLineEdit* AdresseEdit = nullptr;
    QLineEdit* FaxEdit = nullptr;
    QLineEdit* NomUtilisateurEdit = nullptr;
    QLineEdit* LoginEdit = nullptr;
    QLineEdit* MotDePasseSMEdit = nullptr;
    QLineEdit* ConfirmMotDePasseEdit = nullptr;
    QPushButton* BitBtn3 = nullptr; // "&Précédent"
    QPushButton* BitBtn4 = nullptr; // "&Suivant" / "&Terminer"
    QPushButton* BitBtn5 = nullptr; // "&Quitter"

    int Etape = 0;
    int Num = 1;
    bool OK = false;
    bool BD_ANNEE_COURANTE_PAS_DANS_ANNEE_SCOLAIRE = false;
    bool CONFIGURATION_IS_EMPTY = false;
    // Set by "&Quitter" once the user confirmed.
    bool QuitRequested = false;

    void GoToFirstPage();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();

private:
    void showPage(int step);
    void finish();
    QString centralDatabase() const;

    TAccueil& m_accueil;
    TMainDataModule& m_dm;
};

} // namespace parlo
