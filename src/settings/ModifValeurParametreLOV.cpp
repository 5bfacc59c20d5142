/*
 * Edits a parameter whose value is picked from a fixed list. The constructor preselects the entry
 * that matches the stored value, and saving hands the selected text to the base class.
 */
#include "settings/ModifValeurParametreLOV.h"

#include "platform/dialogs.h"

#include <QComboBox>
#include <QFormLayout>

namespace parlo {

TFormModifValeurParametreLOV::TFormModifValeurParametreLOV(const QString& annee, const QString& login,
                                                           std::unique_ptr<TParametre> parametre,
                                                           const QStringList& valeurs, QWidget* parent)
    : TFormModifValeurParametre(annee, login, std::move(parametre), parent)
{
    setObjectName(QStringLiteral("FormModifValeurParametreLOV"));
    ComboBoxLOV = new QComboBox(this);
    ComboBoxLOV->setObjectName(QStringLiteral("ComboBoxLOV"));
    ComboBoxLOV->addItems(valeurs);
    const QString courante = Parametre().GetValeurText().trimmed();
    int index = -1;
    if (!courante.isEmpty()) {
        // Stops at the first match, ignoring letter case: with "OUI" and "Non" in the list, a
        // stored "oui" selects index 0.
        for (int i = 0; i < valeurs.size() && index < 0; ++i)
            if (valeurs.at(i).compare(courante, Qt::CaseInsensitive) == 0)
                index = i;
    }
    // Adding items selects the first one, so -1 must be set explicitly when the stored value is
    // empty or not in the list.
    ComboBoxLOV->setCurrentIndex(index);
    auto* form = new QFormLayout;
    form->addRow(tr("Valeur :"), ComboBoxLOV);
    Contenu()->addLayout(form);
}

void TFormModifValeurParametreLOV::BitBtnEnregistrerClick()
{
    if (ComboBoxLOV->currentIndex() < 0) {
        platform::dialogs().warning(tr("Veuillez sélectionner une valeur pour ce paramètre"));
        return;
    }
    // The list's own spelling is saved, which can replace a stored value that differed in letter
    // case.
    Parametre().SetValeurText(ComboBoxLOV->currentText().trimmed());
    Enregistrer();
}

} // namespace parlo
