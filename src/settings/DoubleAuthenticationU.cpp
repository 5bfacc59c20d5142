/*
 * Asks for two passwords in a modal dialog and reports whether they belong to the two accounts
 * named in the settings of the school year. Execute clears the state and runs the dialog, the
 * Valider handler checks both passwords and stores the verdict, and Execute returns that verdict
 * rather than the dialog's own result code. A refused pair therefore closes the dialog and gives
 * false, while an empty field or a ParloError leaves it open.
 */
#include "settings/DoubleAuthenticationU.h"

#include "data/UnitParametres.h"
#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo {

namespace {

// True when login is an active account whose password is the one given.
bool IsActiveAccountPassword(const QString& login, const QString& password)
{
    // The server hashes the typed password and compares it with the stored value; a row comes back
    // only if login, password and active state all match.
    SqlQuery q(TMainDataModule::current().YearSQLConnection(),
               QStringLiteral("SELECT login FROM utilisateur WHERE login = :login AND pass = sha1(:pass) AND etat = '1'"));
    q.bind(QStringLiteral(":login"), login).bind(QStringLiteral(":pass"), password).exec();
    return q.next();
}

} // namespace

TFormDoubleAuthentication::TFormDoubleAuthentication(const QString& anneeScolaire, QWidget* parent)
    : QDialog(parent)
    , AnneeScolaire(anneeScolaire)
{
    setObjectName(QStringLiteral("FormDoubleAuthentication"));
    setWindowTitle(tr("Double authentification"));
    setModal(true);

    EditPassUser1 = new QLineEdit(this);
    EditPassUser1->setObjectName(QStringLiteral("EditPassUser1"));
    EditPassUser1->setEchoMode(QLineEdit::Password);
    EditPassUser2 = new QLineEdit(this);
    EditPassUser2->setObjectName(QStringLiteral("EditPassUser2"));
    EditPassUser2->setEchoMode(QLineEdit::Password);

    auto* grid = new QGridLayout;
    auto* label1 = new QLabel(tr("Mot de passer utilisateur 1 :"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto* label2 = new QLabel(tr("Mot de passer utilisateur 2 :"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(EditPassUser1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(EditPassUser2, 1, 1);

    BitBtnValider = new QPushButton(tr("Valider"), this);
    BitBtnValider->setObjectName(QStringLiteral("BitBtnValider"));
    // Enter triggers Valider; the Fermer button gives up its automatic default role so that it
    // does not take over that key.
    BitBtnValider->setDefault(true);
    BitBtnFermer = new QPushButton(tr("Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    BitBtnFermer->setAutoDefault(false);
    connect(BitBtnValider, &QPushButton::clicked, this, &TFormDoubleAuthentication::BitBtnValiderClick);
    connect(BitBtnFermer, &QPushButton::clicked, this, &TFormDoubleAuthentication::BitBtnFermerClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnValider);
    buttons->addWidget(BitBtnFermer);
    // Built on the dialog, this layout takes ownership of the grid and the button row added to it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

bool TFormDoubleAuthentication::Execute()
{
    EditPassUser1->clear();
    EditPassUser2->clear();
    // Reset before each run, so closing the window without validating gives false even if an
    // earlier run succeeded.
    authenticated = false;
    EditPassUser1->setFocus();
    exec();
    return authenticated;
}

void TFormDoubleAuthentication::BitBtnValiderClick()
{
    // Trimming serves this emptiness test only; the passwords are checked below exactly as typed.
    if (EditPassUser1->text().trimmed().isEmpty() || EditPassUser2->text().trimmed().isEmpty()) {
        platform::dialogs().error(tr("Les deux mots de passe sont obligatoire"));
        return;
    }
    try {
        // The logins are read again on each click, so a changed setting applies at the next try.
        const QString user1 =
            TParametre::GetParamValueText(AnneeScolaire, QStringLiteral("CURSA_CANCEL_PAYEMENT_USER1"), QString());
        const QString user2 =
            TParametre::GetParamValueText(AnneeScolaire, QStringLiteral("CURSA_CANCEL_PAYEMENT_USER2"), QString());
        // The first password must be the first user's and the second the second user's.
        const bool first = IsActiveAccountPassword(user1, EditPassUser1->text());
        // Both checks are made before they are combined, so the second query runs even when the
        // first password is refused.
        const bool second = IsActiveAccountPassword(user2, EditPassUser2->text());
        authenticated = first && second;
    } catch (const ParloError& e) {
        // The dialog stays open: the users may try again or close it.
        authenticated = false;
        platform::dialogs().error(tr("Une erreur est survenue. Opération annulée.\r\n") + e.message());
        return;
    }
    // Reached for a refused pair too: no message is shown here, and the caller learns of it from
    // the returned value.
    accept();
}

// The verdict is left alone: it is still false from Execute or from a failed attempt.
void TFormDoubleAuthentication::BitBtnFermerClick() { reject(); }

bool DoubleAuthentication(const QString& AnneeScolaire, QWidget* parent)
{
    TFormDoubleAuthentication form(AnneeScolaire, parent);
    return form.Execute();
}

} // namespace parlo
