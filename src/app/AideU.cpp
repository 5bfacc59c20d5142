/*
 * Shows the user guide in a modal window that is built anew at each opening, so the page it loads
 * follows the language installed at that moment. OpenAide creates, titles and runs the window; the
 * form loads the guide from the program's resources and closes on its button.
 */
#include "app/AideU.h"

#include "app/AccueilU.h"
#include "platform/translation.h"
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
    // The guide of the language installed at login; its English pictures are under en/.
    TextBrowserAide->setSource(QUrl(platform::InstalledLanguage() == platform::Language::English
                                        ? QStringLiteral("qrc:/aide/guide_en.html")
                                        : QStringLiteral("qrc:/aide/guide.html")));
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
    // The form lives on the stack and exec() returns once it is closed, so it is gone when the
    // function ends. The parent ties it to the main window and is not what deletes it.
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
