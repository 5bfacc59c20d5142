#include "app/TableauSuivi.h"

#include "sms/SmsGateway.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace parlo {

namespace {

struct Vue {
    TSuivi suivi;
    const char* cle;
    const char* libelle;
};
constexpr Vue kVues[] = {
    {TSuivi::EnAttente, "EnAttente", "En attente d'envoi"},
    {TSuivi::Programmes, "Programmes", QT_TRANSLATE_NOOP("TTableauSuivi", "Programmés pour plus tard")},
    {TSuivi::EnvoyesAujourdhui, "EnvoyesAujourdhui", "Envoyés aujourd'hui"},
    {TSuivi::RemisAujourdhui, "RemisAujourdhui", "Remis aujourd'hui"},
    {TSuivi::EchecsSeptJours, "EchecsSeptJours", "Échecs des 7 derniers jours"},
    {TSuivi::Incertains, "Incertains", "Lots à l'envoi incertain"},
};

struct Liste {
    TCanalSuivi canal;
    const char* cle;
    const char* entete;
    const char* nom; // in the buttons' tooltips
};
constexpr Liste kListes[] = {
    {TCanalSuivi::SmsEleves, "Sms", "SMS élèves", "SMS envoyés aux élèves"},
    {TCanalSuivi::SmsPersonnel, "SmsPersonnel", "SMS personnel\net contacts", "SMS envoyés au personnel et aux contacts"},
    {TCanalSuivi::WhatsApp, "WhatsApp", "WhatsApp", "messages WhatsApp"},
};

QString dateHeure(const QDateTime& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy à HH:mm"));
}

} // namespace

TTableauSuivi::TTableauSuivi(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TableauSuivi"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral(
        "#TableauSuivi { background-color: rgba(255, 255, 255, 215); border: 1px solid #B8C7DB; border-radius: 8px; }"
        "#TableauSuivi QPushButton[chiffre=\"true\"] { font-size: 20px; font-weight: bold; color: #1F4E8C;"
        " border: 1px solid #C9D6E8; border-radius: 4px; background: #F7FAFE; padding: 2px 10px; min-width: 70px; }"
        "#TableauSuivi QPushButton[chiffre=\"true\"]:hover { background: #E3EEFA; }"));

    auto* layout = new QVBoxLayout(this);
    LabelTitreSuivi = new QLabel(this);
    LabelTitreSuivi->setObjectName(QStringLiteral("LabelTitreSuivi"));
    LabelTitreSuivi->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: navy;"));
    layout->addWidget(LabelTitreSuivi);

    auto* grid = new QGridLayout;
    auto entete = [this, grid](const QString& text, int column) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(label, 0, column);
    };
    for (int column = 0; column < static_cast<int>(std::size(kListes)); ++column)
        entete(QString::fromUtf8(kListes[column].entete), column + 1);
    int row = 1;
    for (const Vue& v : kVues) {
        grid->addWidget(new QLabel(QString::fromUtf8(v.libelle), this), row, 0);
        for (int column = 0; column < static_cast<int>(std::size(kListes)); ++column) {
            const Liste& liste = kListes[column];
            auto* button = new QPushButton(QStringLiteral("0"), this);
            button->setObjectName(NomBouton(liste.canal, v.suivi));
            button->setProperty("chiffre", true);
            button->setCursor(Qt::PointingHandCursor);
            button->setToolTip(QStringLiteral("Ouvrir la liste des ") + QString::fromUtf8(liste.nom) + QStringLiteral(" : ")
                               + SuiviLibelle(v.suivi));
            const TCanalSuivi canal = liste.canal;
            const TSuivi suivi = v.suivi;
            connect(button, &QPushButton::clicked, this, [this, canal, suivi] {
                if (OuvrirListe)
                    OuvrirListe(canal, suivi);
            });
            grid->addWidget(button, row, column + 1);
        }
        ++row;
    }
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);

    auto* numeros = new QHBoxLayout;
    numeros->addWidget(new QLabel(QStringLiteral("Numéros de téléphone à corriger :"), this));
    ButtonNumerosACorriger = new QPushButton(QStringLiteral("0"), this);
    ButtonNumerosACorriger->setObjectName(QStringLiteral("ButtonNumerosACorriger"));
    ButtonNumerosACorriger->setProperty("chiffre", true);
    ButtonNumerosACorriger->setCursor(Qt::PointingHandCursor);
    ButtonNumerosACorriger->setToolTip(QStringLiteral("Ouvrir la liste des numéros à corriger"));
    connect(ButtonNumerosACorriger, &QPushButton::clicked, this, [this] {
        if (OuvrirNumeros)
            OuvrirNumeros();
    });
    numeros->addStretch(1);
    numeros->addWidget(ButtonNumerosACorriger);
    layout->addLayout(numeros);

    LabelSuiviArrete = new QLabel(this);
    LabelSuiviArrete->setObjectName(QStringLiteral("LabelSuiviArrete"));
    LabelSuiviArrete->setWordWrap(true);
    LabelSuiviArrete->hide();
    layout->addWidget(LabelSuiviArrete);
    LabelDerniereMiseAJour = new QLabel(this);
    LabelDerniereMiseAJour->setObjectName(QStringLiteral("LabelDerniereMiseAJour"));
    layout->addWidget(LabelDerniereMiseAJour);
    LabelAgent = new QLabel(this);
    LabelAgent->setObjectName(QStringLiteral("LabelAgent"));
    LabelAgent->setWordWrap(true);
    layout->addWidget(LabelAgent);
    LabelErreurSuivi = new QLabel(this);
    LabelErreurSuivi->setObjectName(QStringLiteral("LabelErreurSuivi"));
    LabelErreurSuivi->setWordWrap(true);
    LabelErreurSuivi->setStyleSheet(QStringLiteral("color: #B03A2E;"));
    LabelErreurSuivi->hide();
    layout->addWidget(LabelErreurSuivi);

    auto* soldes = new QHBoxLayout;
    soldes->addStretch(1);
    ButtonConsulterSoldes = new QPushButton(QStringLiteral("Consulter les soldes"), this);
    ButtonConsulterSoldes->setObjectName(QStringLiteral("ButtonConsulterSoldes"));
    connect(ButtonConsulterSoldes, &QPushButton::clicked, this, [this] {
        if (ConsulterSoldes)
            ConsulterSoldes();
    });
    soldes->addWidget(ButtonConsulterSoldes);
    layout->addLayout(soldes);
    layout->addStretch(1);
}

QString TTableauSuivi::NomBouton(TCanalSuivi Canal, TSuivi Suivi)
{
    for (const Liste& liste : kListes)
        for (const Vue& v : kVues)
            if (liste.canal == Canal && v.suivi == Suivi)
                return QStringLiteral("Button") + QLatin1String(liste.cle) + QLatin1String(v.cle);
    return QString();
}

QPushButton* TTableauSuivi::Bouton(TCanalSuivi Canal, TSuivi Suivi) const
{
    return findChild<QPushButton*>(NomBouton(Canal, Suivi));
}

void TTableauSuivi::Afficher(const QString& Annee, const TSuiviAccueil& Suivi)
{
    LabelTitreSuivi->setText(QStringLiteral("Suivi des envois — année ") + Annee);
    for (const Liste& liste : kListes)
        for (const Vue& v : kVues)
            Bouton(liste.canal, v.suivi)->setText(QString::number(Suivi.De(liste.canal).Valeur(v.suivi)));
    ButtonNumerosACorriger->setText(QString::number(Suivi.NumerosACorriger));
    LabelSuiviArrete->setVisible(Suivi.SuiviArrete > 0);
    LabelSuiviArrete->setText(QStringLiteral("%1 SMS encore en cours au serveur ne sont plus suivis : créés il y a plus de "
                                             "%2 jours, leur état n'est plus demandé. Les listes les marquent « %3 ».")
                                  .arg(Suivi.SuiviArrete)
                                  .arg(smsgateway::kFollowUpDays)
                                  .arg(smsgateway::FollowUpStoppedText()));
    LabelDerniereMiseAJour->setText(
        QStringLiteral("Dernière mise à jour d'état reçue : ")
        + (Suivi.DerniereMiseAJour.isValid() ? QStringLiteral("le ") + dateHeure(Suivi.DerniereMiseAJour)
                                             : QStringLiteral("aucune")));
    // The agent's line only where a school runs it.
    LabelAgent->setVisible(Suivi.DernierPassageAgent.isValid());
    LabelAgent->setText(QStringLiteral("Agent d'envoi : dernier passage le ") + dateHeure(Suivi.DernierPassageAgent)
                        + (Suivi.AgentPeutEnvoyer ? QStringLiteral(" (il transmet les messages créés)")
                                                  : QStringLiteral(" (il suit seulement l'état des messages)")));
    LabelErreurSuivi->hide();
}

void TTableauSuivi::AfficherErreur(const QString& Message)
{
    LabelErreurSuivi->setText(QStringLiteral("Les chiffres n'ont pas pu être lus : ") + Message);
    LabelErreurSuivi->show();
}

} // namespace parlo
