#include "app/AideU.h"

#include "app/AccueilU.h"
#include "ui/formutils.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace parlo {

TFormAide::TFormAide(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAide"));
    setModal(true);
    resize(760, 620);
    TextBrowserAide = new QTextBrowser(this);
    TextBrowserAide->setObjectName(QStringLiteral("TextBrowserAide"));
    TextBrowserAide->setOpenExternalLinks(false);
    TextBrowserAide->setSource(QUrl(QStringLiteral("qrc:/aide/guide.html")));
    BitBtnFermer = new QPushButton(tr("Fermer"), this);
    BitBtnFermer->setObjectName(QStringLiteral("BitBtnFermer"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnFermer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextBrowserAide, 1);
    layout->addLayout(buttons);
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::accept);
}

void OpenAide(TAccueil& accueil)
{
    TFormAide form(&accueil);
    form.setWindowTitle(accueil.ApplicationTitle.isEmpty()
                            ? TFormAide::tr("Guide de l'utilisateur")
                            : accueil.ApplicationTitle + TFormAide::tr(" -- Guide de l'utilisateur"));
    CenterForm(&form);
    form.exec();
}

QString FonctionIndisponible()
{
    return TFormAide::tr("Cette fonction n'est pas disponible dans cette version du programme.");
}

} // namespace parlo
