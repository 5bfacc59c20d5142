/*
 * Edits a parameter as typed text, for plain text, integers and reals. The constructor shows the
 * stored value, decrypted and masked when the parameter is protected, and remembers it in
 * m_valeurAffichee. Saving trims the text, checks it first by type and then by parameter name, and
 * for the payment cancellation approvers replaces it with the login found in the user accounts.
 * The result goes into the parameter just before the base class saves it.
 */
#include "settings/ModifValeurParametreTexte.h"

#include "data/JournalU.h"
#include "data/ParametresAdmin.h"
#include "data/cipher.h"
#include "data/errors.h"
#include "data/sendwindow.h"
#include "data/sharedroutines.h"
#include "net/UnitHttpRequestUtils.h"
#include "platform/dialogs.h"
#include "sms/ColumnLengths.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace parlo {

TFormModifValeurParametreTexte::TFormModifValeurParametreTexte(const QString& annee, const QString& login,
                                                               std::unique_ptr<TParametre> parametre, QWidget* parent)
    : TFormModifValeurParametre(annee, login, std::move(parametre), parent)
{
    setObjectName(QStringLiteral("FormModifValeurParametreTexte"));
    const QString stored = Parametre().GetValeurText();
    // Decrypted once here; the same text also serves to restore the field after a refusal.
    m_valeurAffichee = TParametre::IsProtected(Parametre().GetNom()) ? DecryptValue(stored, TParametre::Passphrase())
                                                                     : stored;
    EditValeurParametre = new QLineEdit(m_valeurAffichee, this);
    EditValeurParametre->setObjectName(QStringLiteral("EditValeurParametre"));
    // QLineEdit cuts a text that is already longer than the limit, so this applies to the value
    // just shown as well as to typing.
    EditValeurParametre->setMaxLength(columns::kParametreValeurText);
    auto* form = new QFormLayout;
    if (TParametre::IsProtected(Parametre().GetNom())) {
        // A gateway credential is not shown to whoever looks at the screen unless asked.
        EditValeurParametre->setEchoMode(QLineEdit::Password);
        // Created for protected parameters alone; CheckBoxAfficher stays null for the others.
        CheckBoxAfficher = new QCheckBox(tr("Afficher"), this);
        CheckBoxAfficher->setObjectName(QStringLiteral("CheckBoxAfficher"));
        connect(CheckBoxAfficher, &QCheckBox::toggled, this, [this](bool afficher) {
            EditValeurParametre->setEchoMode(afficher ? QLineEdit::Normal : QLineEdit::Password);
        });
        auto* ligne = new QHBoxLayout;
        ligne->addWidget(EditValeurParametre, 1);
        ligne->addWidget(CheckBoxAfficher);
        form->addRow(tr("Valeur :"), ligne);
    } else {
        form->addRow(tr("Valeur :"), EditValeurParametre);
    }
    Contenu()->addLayout(form);
}

void TFormModifValeurParametreTexte::BitBtnEnregistrerClick()
{
    const QString nom = Parametre().GetNom();
    const QString type = Parametre().GetTypeParam();
    // Surrounding spaces are dropped before the checks, so " 30 " is checked and saved as "30".
    const QString texte = EditValeurParametre->text().trimmed();

    // With reset, the field goes back to the value shown on opening; without it, the typed text
    // stays for the user to correct. Each caller must return afterwards, since this only reports
    // the refusal.
    auto refuser = [this](const QString& message, bool reset) {
        PlayFailureSound();
        platform::dialogs().warning(message);
        if (reset)
            EditValeurParametre->setText(m_valeurAffichee);
    };
    if (type == QLatin1String("E") && !IsValeurEntiere(texte)) {
        refuser(tr("Valeur saisie incorrecte\r\nUne valeure entière est requise pour ce paramètre"), true);
        return;
    }
    if (type == QLatin1String("R") && !IsValeurReelle(texte)) {
        refuser(tr("Valeur saisie incorrecte\r\nUne valeure réelle est requise pour ce paramètre"), true);
        return;
    }
    if (nom == QLatin1String("PARLO_HTTP_TIMEOUT")) {
        // The function returns the refusal message, or nothing when the value is accepted.
        if (const std::optional<QString> refus = HttpTimeoutRefusal(texte)) {
            refuser(*refus, true);
            return;
        }
    }
    if (nom == kSendWindowParameter) {
        if (const std::optional<QString> refus = SendWindowRefusal(texte)) {
            refuser(*refus, false);
            return;
        }
    }
    // The text is already trimmed, so a value made of spaces is refused as well.
    if (nom == QLatin1String("PARLO_WHATSAPP_END_ACCOUNT_REF") && texte.isEmpty()) {
        refuser(tr("Ce parametre est obligatoire et ne peut pas etre laisse vide."), false);
        return;
    }

    QString valeur = texte;
    const bool user1 = nom == QLatin1String(kCancelUser1);
    const bool user2 = nom == QLatin1String(kCancelUser2);
    // An empty text skips the look-ups, which lets the user remove an approver.
    if ((user1 || user2) && !texte.isEmpty()) {
        // A designated approver must be an active user, and not the other approver: both
        // compared as the login look-up compares (letter case and accents), the login
        // stored as the user account holds it.
        try {
            const std::optional<QString> login = FindActiveUserLogin(Annee, texte);
            if (!login) {
                platform::dialogs().error(
                    tr("Cette utilisateur n'est pas un utilisateur actif reconnu par le systeme"));
                // The method goes on after this message, so an empty value is saved and the
                // approver is left undesignated.
                valeur.clear();
            } else {
                valeur = *login;
                TJournal::UpdateJournal(
                    Login,
                    QStringLiteral("Changement/définition d'un utilisateur responsable de l'annulation d'un versement : [")
                        + nom + QStringLiteral(" =  ") + valeur + QLatin1Char(']'),
                    QStringLiteral("Modification"), QStringLiteral("Administration de la Base de donnees"));
            }
            // Reads the opposite parameter: when user 1 is edited, the login of user 2 is fetched,
            // and the reverse.
            const QString autre = TParametre::GetParamValueText(
                Annee, QLatin1String(user1 ? kCancelUser2 : kCancelUser1), QString()).trimmed();
            // An undesignated other approver cannot conflict. Identical texts are caught without a
            // look-up; SameUserLogin finds the logins that differ in spelling but name the same
            // account.
            if (!autre.isEmpty() && (texte == autre || SameUserLogin(Annee, texte, autre))) {
                platform::dialogs().error(tr("Login déjà utilisé"));
                valeur.clear();
            }
        } catch (const ParloError& e) {
            PlayFailureSound();
            platform::dialogs().error(tr("Une erreure est survenue\r\n") + e.message());
            // Returns before SetValeurText, so a failed look-up leaves the parameter as it was and
            // the dialog open.
            return;
        }
    }
    Parametre().SetValeurText(valeur);
    Enregistrer();
}

} // namespace parlo
