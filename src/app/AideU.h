#pragma once
// "&Aide" > "&Sommaire": the user guide shipped with the program, shown in a text browser.

#include <QDialog>

class QPushButton;
class QTextBrowser;

namespace parlo {

class TAccueil;

class TFormAide : public QDialog {
    Q_OBJECT
public:
    explicit TFormAide(QWidget* parent = nullptr);

    QTextBrowser* TextBrowserAide = nullptr;
    QPushButton* BitBtnFermer = nullptr; // "Fermer"
};

// Shows the guide modally with the application title in its caption.
void OpenAide(TAccueil& accueil);

// The message of a menu item whose function the program does not offer.
QString FonctionIndisponible();

} // namespace parlo
