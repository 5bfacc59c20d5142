/*
 * Builds a grid of clickable figures, with a row per message state and a column per message list,
 * and displays the counts it is given. Two constant tables drive the constructor, the
 * retranslation and the display, and the object names made from their keys are how a button is
 * found again. The view reads no data itself: Afficher receives the figures, AfficherErreur a
 * message, and clicks leave through callbacks set from outside. A callback that is not set makes
 * its button do nothing.
 */
#include "app/TableauSuivi.h"

#include "sms/SmsGateway.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace parlo {

namespace {

// The key is a fixed part of object names and must not be translated; the label is source text
// that tr() translates at each use.
struct Vue {
    TSuivi suivi;
    const char* cle;
    const char* libelle;
};
// The order here is the order of the rows: EnAttente is in grid row 1, Incertains in row 6. A
// state without an entry gets no button, and NomBouton returns an empty name for it.
constexpr Vue kVues[] = {
    {TSuivi::EnAttente, "EnAttente", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "En attente d'envoi")},
    {TSuivi::Programmes, "Programmes", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "Programmés pour plus tard")},
    {TSuivi::EnvoyesAujourdhui, "EnvoyesAujourdhui", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "Envoyés aujourd'hui")},
    {TSuivi::RemisAujourdhui, "RemisAujourdhui", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "Remis aujourd'hui")},
    {TSuivi::EchecsSeptJours, "EchecsSeptJours", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "Échecs des 7 derniers jours")},
    {TSuivi::Incertains, "Incertains", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "Lots à l'envoi incertain")},
};

struct Liste {
    TCanalSuivi canal;
    const char* cle;
    const char* entete;
    const char* nom; // in the buttons' tooltips
};
// Entry 0 is shown in grid column 1, because column 0 holds the row labels. Keys must keep the
// combined names distinct: "Sms" and "SmsPersonnel" give ButtonSmsEnAttente and
// ButtonSmsPersonnelEnAttente.
constexpr Liste kListes[] = {
    {TCanalSuivi::SmsEleves, "Sms", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "SMS élèves"), QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "SMS envoyés aux élèves")},
    {TCanalSuivi::SmsPersonnel, "SmsPersonnel", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "SMS personnel\net contacts"), QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "SMS envoyés au personnel et aux contacts")},
    {TCanalSuivi::WhatsApp, "WhatsApp", QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "WhatsApp"), QT_TRANSLATE_NOOP("parlo::TTableauSuivi", "messages WhatsApp")},
};

// Returns the label it was given, so a label can be created, named and added to a layout in one
// expression.
QLabel* named(QLabel* label, const QString& name)
{
    label->setObjectName(name);
    return label;
}

// The pattern itself goes through tr(), so a translation can change the order of the date and the
// joining word. An invalid date gives an empty text.
QString dateHeure(const QDateTime& d)
{
    return d.toString(TTableauSuivi::tr("dd/MM/yyyy à HH:mm"));
}

} // namespace

TTableauSuivi::TTableauSuivi(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("TableauSuivi"));
    setFrameShape(QFrame::StyledPanel);
    // The rules depend on the object name set above and on the "chiffre" property set on the
    // figure buttons below. ButtonConsulterSoldes lacks that property and so keeps the ordinary
    // look.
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
    // Takes the grid column, counted from 1, and subtracts 1 for the table: column 1 reads
    // kListes[0] and names the label "EnteteSms".
    auto entete = [this, grid](const QString& text, int column) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Entete") + QLatin1String(kListes[column - 1].cle));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(label, 0, column);
    };
    for (int column = 0; column < static_cast<int>(std::size(kListes)); ++column)
        entete(tr(kListes[column].entete), column + 1);
    int row = 1;
    for (const Vue& v : kVues) {
        grid->addWidget(named(new QLabel(tr(v.libelle), this), QStringLiteral("Libelle") + QLatin1String(v.cle)), row, 0);
        for (int column = 0; column < static_cast<int>(std::size(kListes)); ++column) {
            const Liste& liste = kListes[column];
            auto* button = new QPushButton(QStringLiteral("0"), this);
            button->setObjectName(NomBouton(liste.canal, v.suivi));
            button->setProperty("chiffre", true);
            button->setCursor(Qt::PointingHandCursor);
            button->setToolTip(tr("Ouvrir la liste des ") + tr(liste.nom) + QStringLiteral(" : ")
                               + SuiviLibelle(v.suivi));
            // Each connection captures its own copy of the pair. OuvrirListe is tested at the
            // click and not here, so it can be set after the view is built.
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
    // The label column takes the spare width, which keeps the figures together on the right.
    grid->setColumnStretch(0, 1);
    layout->addLayout(grid);

    auto* numeros = new QHBoxLayout;
    numeros->addWidget(named(new QLabel(tr("Numéros de téléphone à corriger :"), this), QStringLiteral("LabelNumerosACorriger")));
    ButtonNumerosACorriger = new QPushButton(QStringLiteral("0"), this);
    ButtonNumerosACorriger->setObjectName(QStringLiteral("ButtonNumerosACorriger"));
    ButtonNumerosACorriger->setProperty("chiffre", true);
    ButtonNumerosACorriger->setCursor(Qt::PointingHandCursor);
    ButtonNumerosACorriger->setToolTip(tr("Ouvrir la liste des numéros à corriger"));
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
    // Stays hidden until Afficher receives a count above zero.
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
    ButtonConsulterSoldes = new QPushButton(tr("Consulter les soldes"), this);
    ButtonConsulterSoldes->setObjectName(QStringLiteral("ButtonConsulterSoldes"));
    connect(ButtonConsulterSoldes, &QPushButton::clicked, this, [this] {
        if (ConsulterSoldes)
            ConsulterSoldes();
    });
    soldes->addWidget(ButtonConsulterSoldes);
    layout->addLayout(soldes);
    layout->addStretch(1);
}

// The fixed texts again, in the language just installed (the figures' texts follow at the
// next showing of the figures).
void TTableauSuivi::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Must come before the members are used: the style sheet set in the constructor can itself
    // cause a change event, at a time when the buttons do not exist yet.
    if (event->type() != QEvent::LanguageChange)
        return;
    for (const Liste& liste : kListes)
        if (auto* label = findChild<QLabel*>(QStringLiteral("Entete") + QLatin1String(liste.cle)))
            label->setText(tr(liste.entete));
    for (const Vue& v : kVues) {
        if (auto* label = findChild<QLabel*>(QStringLiteral("Libelle") + QLatin1String(v.cle)))
            label->setText(tr(v.libelle));
        for (const Liste& liste : kListes)
            if (QPushButton* button = Bouton(liste.canal, v.suivi))
                button->setToolTip(tr("Ouvrir la liste des ") + tr(liste.nom) + QStringLiteral(" : ")
                                   + SuiviLibelle(v.suivi));
    }
    if (auto* label = findChild<QLabel*>(QStringLiteral("LabelNumerosACorriger")))
        label->setText(tr("Numéros de téléphone à corriger :"));
    ButtonNumerosACorriger->setToolTip(tr("Ouvrir la liste des numéros à corriger"));
    ButtonConsulterSoldes->setText(tr("Consulter les soldes"));
}

// Joins the keys of the pair, for example "ButtonWhatsAppIncertains". The constructor and Bouton
// both use it, so a change of the scheme reaches the creation and the search together.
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
    LabelTitreSuivi->setText(tr("Suivi des envois — année ") + Annee);
    // No null check is needed because the constructor creates a button for each pair of the same
    // two tables.
    for (const Liste& liste : kListes)
        for (const Vue& v : kVues)
            Bouton(liste.canal, v.suivi)->setText(QString::number(Suivi.De(liste.canal).Valeur(v.suivi)));
    ButtonNumerosACorriger->setText(QString::number(Suivi.NumerosACorriger));
    LabelSuiviArrete->setVisible(Suivi.SuiviArrete > 0);
    // With 3 messages no longer followed, %1 becomes 3, %2 the number of days and %3 the state
    // text used in the lists. The text is also set for a count of 0, when the line is hidden.
    LabelSuiviArrete->setText(tr("%1 SMS encore en cours au serveur ne sont plus suivis : créés il y a plus de "
                                             "%2 jours, leur état n'est plus demandé. Les listes les marquent « %3 ».")
                                  .arg(Suivi.SuiviArrete)
                                  .arg(smsgateway::kFollowUpDays)
                                  .arg(smsgateway::FollowUpStoppedText()));
    LabelDerniereMiseAJour->setText(
        tr("Dernière mise à jour d'état reçue : ")
        + (Suivi.DerniereMiseAJour.isValid() ? tr("le ") + dateHeure(Suivi.DerniereMiseAJour)
                                             : tr("aucune")));
    // The agent's line only where a school runs it.
    LabelAgent->setVisible(Suivi.DernierPassageAgent.isValid());
    // Without a valid date this text has a gap where the date belongs, but the line above has then
    // hidden the label.
    LabelAgent->setText(tr("Agent d'envoi : dernier passage le ") + dateHeure(Suivi.DernierPassageAgent)
                        + (Suivi.AgentPeutEnvoyer ? tr(" (il transmet les messages créés)")
                                                  : tr(" (il suit seulement l'état des messages)")));
    // A successful reading removes the message left by an earlier failure.
    LabelErreurSuivi->hide();
}

void TTableauSuivi::AfficherErreur(const QString& Message)
{
    // The figures and the time of the last update are left alone, so the view keeps the values of
    // the last successful reading, or the initial zeros if there was none.
    LabelErreurSuivi->setText(tr("Les chiffres n'ont pas pu être lus : ") + Message);
    LabelErreurSuivi->show();
}

} // namespace parlo
