#pragma once
// Changes a text, integer or real parameter (type codes CH, E, R). The three protected
// parameters are decrypted for editing but shown masked until "Afficher" is ticked; the
// store protects them again on saving.

#include "settings/ModifValeurParametre.h"

class QCheckBox;
class QLineEdit;

namespace parlo {

class TFormModifValeurParametreTexte : public TFormModifValeurParametre {
    Q_OBJECT
public:
    TFormModifValeurParametreTexte(const QString& Annee, const QString& Login, std::unique_ptr<TParametre> parametre,
                                   QWidget* parent = nullptr);

    QLineEdit* EditValeurParametre = nullptr; // "Valeur :"
    QCheckBox* CheckBoxAfficher = nullptr;    // "Afficher", protected parameters only

    // Checks the typed value for the parameter's type and rules, then saves it.
    void BitBtnEnregistrerClick() override;

private:
    // The value as shown on opening (decrypted for a protected parameter).
    QString m_valeurAffichee;
};

} // namespace parlo
