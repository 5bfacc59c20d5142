#pragma once
// Changes a yes/no parameter (type code B). Switching on the double authentication of
// payment cancellations needs both approvers designated; switching it off needs both
// approvers' passwords.

#include "settings/ModifValeurParametre.h"

#include <functional>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace parlo {

class TFormModifValeurParametreBollean : public TFormModifValeurParametre {
    Q_OBJECT
public:
    TFormModifValeurParametreBollean(const QString& Annee, const QString& Login, std::unique_ptr<TParametre> parametre,
                                     QWidget* parent = nullptr);

    QGroupBox* RadioGroupValeur = nullptr;  // "Valeur du paramètre"
    QRadioButton* RadioButtonOui = nullptr; // "Oui/Vrai", index 0, value '1'
    QRadioButton* RadioButtonNon = nullptr; // "Non/Faux", index 1, value '0'

    // 0 for "Oui/Vrai", 1 for "Non/Faux", -1 when nothing is chosen.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void BitBtnEnregistrerClick() override;

private:
    QButtonGroup* m_choix = nullptr;
};

} // namespace parlo
