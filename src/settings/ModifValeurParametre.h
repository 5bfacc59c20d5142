#pragma once
// What the four dialogs that change a parameter's value share: the parameter they edit,
// the name and description labels, "&Enregistrer" and "&Fermer", the caption and the
// save through the parameters store.

#include "data/UnitParametres.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace parlo {

class TFormModifValeurParametre : public QDialog {
    Q_OBJECT
public:
    // Annee: the year whose parameter is changed; Login: the user, for the journal.
    TFormModifValeurParametre(const QString& Annee, const QString& Login, std::unique_ptr<TParametre> parametre,
                              QWidget* parent = nullptr);
    ~TFormModifValeurParametre() override;

    QLabel* LabelNom = nullptr;
    QLabel* LabelDescription = nullptr;
    QPushButton* BitBtnEnregistrer = nullptr; // "&Enregistrer"
    QPushButton* BitBtnFermer = nullptr;      // "&Fermer"

    QString Annee;
    QString Login;
    // The rights of the account: a parameter reserved to the administrators is saved only
    // with their right, whoever opened the dialog.
    QStringList Droits;

    TParametre& Parametre() { return *m_parametre; }
    const TParametre& Parametre() const { return *m_parametre; }

    // Caption: application title + " -- Modification de la valeur d'un parametre".
    void SetApplicationTitle(const QString& applicationTitle);

    virtual void BitBtnEnregistrerClick() = 0;
    void BitBtnFermerClick();

protected:
    // Where each dialog places its own controls, between the labels and the buttons.
    QVBoxLayout* Contenu() const { return m_contenu; }
    // Saves the parameter as it now stands; on success plays the success sound and closes,
    // on error plays the failure sound, shows "Une erreure est survenue" with the message
    // and stays open. A parameter reserved to the administrators is refused (failure
    // sound, the refusal shown, nothing saved) to an account without their right.
    void Enregistrer();

private:
    std::unique_ptr<TParametre> m_parametre;
    QVBoxLayout* m_contenu = nullptr;
};

} // namespace parlo
