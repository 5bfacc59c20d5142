/*
 * Builds the common frame of the parameter dialogs and performs the save they share. The
 * constructor takes over the parameter and leaves an empty layout between the labels and the
 * buttons, which a derived constructor fills through Contenu(). On a click, the derived
 * BitBtnEnregistrerClick checks the input, writes it into Parametre() and calls Enregistrer(),
 * which tests the rights in Droits before updating the store.
 */
#include "settings/ModifValeurParametre.h"

#include "data/ParametresAdmin.h"
#include "data/errors.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlo {

TFormModifValeurParametre::TFormModifValeurParametre(const QString& annee, const QString& login,
                                                     std::unique_ptr<TParametre> parametre, QWidget* parent)
    : QDialog(parent)
    , Annee(annee)
    , Login(login)
    , m_parametre(std::move(parametre))
{
    setModal(true);
    setMinimumWidth(480);

    // Read from m_parametre, since the constructor argument has already been moved from; the
    // pointer must not be null.
    LabelNom = new QLabel(m_parametre->GetNom(), this);
    LabelNom->setObjectName(QStringLiteral("LabelNom"));
    QFont bold = LabelNom->font();
    bold.setBold(true);
    LabelNom->setFont(bold);
    LabelNom->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelDescription = new QLabel(m_parametre->GetDescription(), this);
    LabelDescription->setObjectName(QStringLiteral("LabelDescription"));
    LabelDescription->setWordWrap(true);

    // Has no parent until layout->addLayout(m_contenu) below, and stays empty until the derived
    // constructor runs.
    m_contenu = new QVBoxLayout;

    BitBtnEnregistrer = new QPushButton(tr("&Enregistrer"), this);
    BitBtnEnregistrer->setObjectName(QStringLiteral("BitBtnEnregistrer"));
    // Without auto-default, pressing Enter in a field does not trigger a button of the dialog.
    BitBtnEnregistrer->setAutoDefault(false);
    BitBtnFermer = new QPushButton(tr("&Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    BitBtnFermer->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnEnregistrer);
    buttons->addWidget(BitBtnFermer);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelNom);
    layout->addWidget(LabelDescription);
    layout->addLayout(m_contenu);
    layout->addStretch();
    layout->addLayout(buttons);

    // The click reaches the override of the derived dialog; this class has no save handler of its
    // own.
    connect(BitBtnEnregistrer, &QPushButton::clicked, this, [this] { BitBtnEnregistrerClick(); });
    connect(BitBtnFermer, &QPushButton::clicked, this, &TFormModifValeurParametre::BitBtnFermerClick);
}

TFormModifValeurParametre::~TFormModifValeurParametre() = default;

void TFormModifValeurParametre::SetApplicationTitle(const QString& applicationTitle)
{
    setWindowTitle(applicationTitle + tr(" -- Modification de la valeur d'un parametre"));
}

void TFormModifValeurParametre::BitBtnFermerClick() { reject(); }

void TFormModifValeurParametre::Enregistrer()
{
    // Droits is filled in after construction, so the right is tested here, at the moment of
    // saving.
    if (!PeutModifierParametre(Droits, m_parametre->GetNom())) {
        PlayFailureSound();
        platform::dialogs().warning(kRefusParametreReserve);
        return;
    }
    try {
        TParametre::Update(Annee, *m_parametre);
    } catch (const ParloError& e) {
        PlayFailureSound();
        platform::dialogs().error(tr("Une erreure est survenue\r\n") + e.message());
        return;
    }
    PlaySuccessSound();
    accept();
}

} // namespace parlo
