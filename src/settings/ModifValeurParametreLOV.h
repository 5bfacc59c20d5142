#pragma once
// Changes a list-of-values parameter (type code LOV) to one of its allowed values.

#include "settings/ModifValeurParametre.h"

#include <QStringList>

class QComboBox;

namespace parlo {

class TFormModifValeurParametreLOV : public TFormModifValeurParametre {
    Q_OBJECT
public:
    // valeurs: the allowed values in their stored order.
    TFormModifValeurParametreLOV(const QString& Annee, const QString& Login, std::unique_ptr<TParametre> parametre,
                                 const QStringList& valeurs, QWidget* parent = nullptr);

    QComboBox* ComboBoxLOV = nullptr; // "Valeur :"

    void BitBtnEnregistrerClick() override;
};

} // namespace parlo
