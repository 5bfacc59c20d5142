/*
 * Edits a yes/no parameter with two radio buttons whose group ids 0 and 1 stand for the stored
 * texts "1" and "0". The constructor selects the button that matches the stored value. On saving,
 * the choice is turned back into text, and for the double authentication parameter the approvers
 * are first looked up, or asked for their passwords, in the store's current state. The parameter
 * object is changed after these checks, just before the base class saves it.
 */
#include "settings/ModifValeurParametreBollean.h"

#include "settings/DoubleAuthenticationU.h"
#include "data/ParametresAdmin.h"
#include "data/errors.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace parlo {

TFormModifValeurParametreBollean::TFormModifValeurParametreBollean(const QString& annee, const QString& login,
                                                                   std::unique_ptr<TParametre> parametre,
                                                                   QWidget* parent)
    : TFormModifValeurParametre(annee, login, std::move(parametre), parent)
{
    setObjectName(QStringLiteral("FormModifValeurParametreBollean"));
    RadioGroupValeur = new QGroupBox(tr("Valeur du paramètre"), this);
    RadioGroupValeur->setObjectName(QStringLiteral("RadioGroupValeur"));
    RadioButtonOui = new QRadioButton(tr("Oui/Vrai"), RadioGroupValeur);
    RadioButtonOui->setObjectName(QStringLiteral("RadioButtonOui"));
    RadioButtonNon = new QRadioButton(tr("Non/Faux"), RadioGroupValeur);
    RadioButtonNon->setObjectName(QStringLiteral("RadioButtonNon"));
    m_choix = new QButtonGroup(this);
    // These ids are what ItemIndex() returns and SetItemIndex() takes; the save relies on 0
    // meaning yes.
    m_choix->addButton(RadioButtonOui, 0);
    m_choix->addButton(RadioButtonNon, 1);
    auto* radios = new QVBoxLayout(RadioGroupValeur);
    radios->addWidget(RadioButtonOui);
    radios->addWidget(RadioButtonNon);
    Contenu()->addWidget(RadioGroupValeur);

    const QString valeur = Parametre().GetValeurText();
    // The index runs opposite to the value: "1" gives index 0 and "0" gives index 1. Any other
    // text, including an empty one, gives -1 and leaves both buttons unchecked.
    SetItemIndex(valeur == QLatin1String("1") ? 0 : valeur == QLatin1String("0") ? 1 : -1);
}

int TFormModifValeurParametreBollean::ItemIndex() const { return m_choix->checkedId(); }

void TFormModifValeurParametreBollean::SetItemIndex(int index)
{
    // An index without a button, such as -1, yields a null pointer here and falls through to the
    // clearing below.
    if (QAbstractButton* button = m_choix->button(index)) {
        button->setChecked(true);
        return;
    }
    // No choice: the group must let go of its checked button first.
    m_choix->setExclusive(false);
    for (QAbstractButton* button : m_choix->buttons())
        button->setChecked(false);
    // Exclusivity is restored so that the next click again unchecks the other button.
    m_choix->setExclusive(true);
}

void TFormModifValeurParametreBollean::BitBtnEnregistrerClick()
{
    // checkedId() is -1 when no button is checked, so the user must choose before anything is
    // saved.
    const int choix = ItemIndex();
    if (choix < 0) {
        platform::dialogs().warning(tr("Aucun choix effectué"));
        return;
    }
    const bool doubleAuthentification = Parametre().GetNom() == QLatin1String(kCancelDoubleAuthentication);
    QString valeur;
    try {
        if (choix == 0) {
            valeur = QStringLiteral("1");
            if (doubleAuthentification
                && (TParametre::GetParamValueText(Annee, QLatin1String(kCancelUser1), QString()).trimmed().isEmpty()
                    || TParametre::GetParamValueText(Annee, QLatin1String(kCancelUser2), QString()).trimmed().isEmpty())) {
                platform::dialogs().error(
                    tr("Impossible d'activer la double authentification pour l'anulation d'un reçu de "
                                   "versement\r\nVeuillez d'abord définir les utilisateurs"));
                // The refusal does not leave the method: "0" goes on to be saved, so the parameter
                // ends up switched off.
                valeur = QStringLiteral("0");
            }
        } else {
            valeur = QStringLiteral("0");
            // Decided on the value stored now: another workstation may have switched it on
            // since the list was read.
            if (doubleAuthentification
                && TParametre::GetParamValueText(Annee, QLatin1String(kCancelDoubleAuthentication), QString()).trimmed()
                    == QLatin1String("1")
                && !DoubleAuthentication(Annee, this)) {
                platform::dialogs().error(tr("Impossible de désactiver la double authentification."));
                // Returns before SetValeurText, so the parameter held by the dialog keeps its
                // value and the dialog stays open.
                return;
            }
        }
    } catch (const ParloError& e) {
        PlayFailureSound();
        platform::dialogs().error(tr("Une erreure est survenue\r\n") + e.message());
        return;
    }
    Parametre().SetValeurText(valeur);
    Enregistrer();
}

} // namespace parlo
