#pragma once
// The login form: start-up sequence, year list and year switch, login with its attempt
// counter, rights and archive check.

#include "data/connectionsettings.h"
#include "platform/translation.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace parlo {

class TAccueil;
class TMainDataModule;

class TPassword : public QDialog {
    Q_OBJECT
public:
    TPassword(TAccueil& accueil, TMainDataModule& dataModule, QWidget* parent = nullptr);
    ~TPassword() override;

    QComboBox* ComboBoxAnnees = nullptr;
    QComboBox* ComboBoxUtilisateurs = nullptr;
    QLineEdit* Edit2 = nullptr;
    QComboBox* ComboBoxLangue = nullptr; // "Français" / "English", remembered per login
    QPushButton* BitBtn1 = nullptr; // "&Valider"
    QPushButton* BitBtn2 = nullptr; // "&Annuler"
    QPushButton* BitBtn3 = nullptr; // "&Quitter"
    QTimer* Timer1 = nullptr;       // start-up sequence

    bool PeutFermer = false;
    bool Deconnexion = false;
    bool Quit = false;
    // "&Valider" clicks since the form was last shown.
    int AttemptCount = 0;

    // Start-up sequence (run once by Timer1). Ends on the login form, or asks the
    // application to end.
    void StartupSequence();
    void InitData();
    void ComboBoxAnneesChange();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // Shows the form for a new login (resets the attempt counter).
    void ShowForLogin();
    void ClearPassword();
    // The language shown by ComboBoxLangue.
    void SelectLanguage(platform::Language Language);
    platform::Language SelectedLanguage() const;
    // Shows in ComboBoxLangue the language remembered for the login typed (once it is
    // typed), unless the user picked one.
    void PreselectLanguage();

    // Runs the first-run wizard; returns whether it completed. Replaceable by tests.
    std::function<bool(TPassword&)> RunWizard;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;

private:
    void terminate();
    void retranslateUi();
    TAccueil& m_accueil;
    TMainDataModule& m_dm;
    QString m_selectedYear; // the year the connection points at
    bool m_languePicked = false; // ComboBoxLangue chosen by the user since the form was shown
};

} // namespace parlo
