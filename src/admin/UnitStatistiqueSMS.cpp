/*
 * Lets the user choose a scope for SMS statistics, then prints them or draws them as stacked bars
 * per campaign. The checked radio's id is the scope itself: it decides which inputs are enabled,
 * which one Scope reads and which text ScopeLabel returns. Levels depend on the chosen section and
 * classes on the chosen level, so loading must go in that order. Both buttons first pass through
 * ScopeComplete and then load their figures with the same Scope, so the chart and the report cover
 * the same selection. The session is held by reference and must outlive the dialog.
 */
#include "admin/UnitStatistiqueSMS.h"

#include "admin/AdminWidgets.h"
#include "admin/ListeSMSCommun.h"
#include "ui/PrintPreview.h"
#include "ui/formutils.h"
#include "ui/ListScreen.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/sharedroutines.h"
#include "platform/dialogs.h"
#include "school/UniteCClasse.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSection.h"
#include "ui/schoolcomboboxes.h"
#include "sms/SmsGroup.h"
#include "sms/TypeSMS.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace parlo {

namespace {

// The order is binding: each position becomes a button id that is later cast to
// TPorteeStatistiques, so an entry must not be moved or inserted without changing the enum alike.
// The macro only marks the texts for translation; tr looks them up when the radios are built.
const char* const kPortees[] = {QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Globale"), QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Pour une section"), QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Pour un niveau"), QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Pour une classe"),
                                QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Pour un type de SMS"), QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Pour un group de SMS"), QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Pour un élève particulier")};

} // namespace

TFormStatistiqueSMS::TFormStatistiqueSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormStatistiqueSMS"));
    setModal(true);
    setWindowTitle(ApplicationTitle + tr(" -- Impression des statistiques des SMS"));
    resize(900, 520);

    RadioGroupPortee = named<QGroupBox>("RadioGroupPortee", this, tr("Quelles Statistiques voullez-vous?"));
    m_portees = new QButtonGroup(this);
    auto* radios = new QVBoxLayout(RadioGroupPortee);
    for (int i = 0; i < int(std::size(kPortees)); ++i) {
        auto* radio = new QRadioButton(tr(kPortees[i]), RadioGroupPortee);
        radio->setObjectName(QStringLiteral("RadioPortee%1").arg(i));
        // The explicit id makes checkedId return the scope index directly; without it the group
        // would assign negative ids of its own.
        m_portees->addButton(radio, i);
        radios->addWidget(radio);
    }
    ComboBoxSection = named<QComboBox>("ComboBoxSection", this);
    ComboBoxNiveau = named<QComboBox>("ComboBoxNiveau", this);
    ComboBoxClasse = named<QComboBox>("ComboBoxClasse", this);
    ComboBoxTypeSMS = named<QComboBox>("ComboBoxTypeSMS", this);
    ComboBoxGroupeSMS = named<QComboBox>("ComboBoxGroupeSMS", this);
    EditMatricule = named<QLineEdit>("EditMatricule", this);
    BitBtnImprimer = named<QPushButton>("BitBtnImprimer", this, tr("Imprimer"));
    BitBtnGraphique = named<QPushButton>("BitBtnGraphique", this, tr("Graphique"));
    BitBtnFermer = named<QPushButton>("BitBtnFermer", this, tr("Fermer"));
    ChartViewLivraison = named<QChartView>("ChartViewLivraison", this);
    ChartViewLivraison->setRenderHint(QPainter::Antialiasing);
    ChartViewLivraison->setMinimumWidth(460);

    auto* inputs = new QFormLayout;
    inputs->addRow(tr("Section :"), ComboBoxSection);
    inputs->addRow(tr("Niveau :"), ComboBoxNiveau);
    inputs->addRow(tr("Classe :"), ComboBoxClasse);
    inputs->addRow(tr("Type :"), ComboBoxTypeSMS);
    inputs->addRow(tr("Campagne:"), ComboBoxGroupeSMS);
    inputs->addRow(tr("Matricule :"), EditMatricule);
    auto* buttons = new QHBoxLayout;
    // Stops Enter in the matricule field from pressing one of the buttons, which are auto-default
    // in a QDialog.
    for (QPushButton* b : {BitBtnImprimer, BitBtnGraphique, BitBtnFermer}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* left = new QVBoxLayout;
    left->addWidget(RadioGroupPortee);
    left->addLayout(inputs);
    left->addStretch();
    left->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(ChartViewLivraison, 1);

    // The report is captured by reference, so it has to stay alive until ShowPrintPreview returns.
    ShowPreview = [this](const TFormEtatStatistiquesSMS& report) {
        ShowPrintPreview(report.Titre, [&report](QPagedPaintDevice& device) { report.Print(device); }, this);
    };

    // One change of scope toggles two radios, the old one off and the new one on. Reacting only to
    // the checked one updates the inputs once.
    connect(m_portees, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroupPorteeClick();
    });
    connect(ComboBoxSection, &QComboBox::currentIndexChanged, this, &TFormStatistiqueSMS::ComboBoxSectionChange);
    connect(ComboBoxNiveau, &QComboBox::currentIndexChanged, this, &TFormStatistiqueSMS::ComboBoxNiveauChange);
    connect(BitBtnImprimer, &QPushButton::clicked, this, &TFormStatistiqueSMS::BitBtnImprimerClick);
    connect(BitBtnGraphique, &QPushButton::clicked, this, &TFormStatistiqueSMS::BitBtnGraphiqueClick);
    connect(BitBtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

TFormStatistiqueSMS::~TFormStatistiqueSMS()
{
    // Runs while the combos still exist, because the child widgets are deleted after this body. A
    // new combo whose entries carry objects has to be added to this list.
    for (QComboBox* c : {ComboBoxSection, ComboBoxNiveau, ComboBoxClasse, ComboBoxTypeSMS, ComboBoxGroupeSMS})
        FreeComboBoxObjects(c);
}

void TFormStatistiqueSMS::Initialiser()
{
    TTypeSMS::LoadIntoCombobox(ComboBoxTypeSMS, m_session.Annee, false);
    TSmsGroup::LoadIntoCombobox(ComboBoxGroupeSMS, m_session.Annee, false);
    {
        // Without the blocker, filling the combo would fire ComboBoxSectionChange and reload the
        // levels and classes early. That slot also shows errors itself, whereas a failure here
        // must reach the caller of Initialiser.
        const QSignalBlocker block(ComboBoxSection);
        forms::TCSection::LoadCombobox(ComboBoxSection, m_session.Annee, false);
        // Picks the first section, or none when the list is empty; loadNiveaux then finds no
        // section and passes -1.
        ComboBoxSection->setCurrentIndex(ComboBoxSection->count() > 0 ? 0 : -1);
    }
    // The levels come first because loadClasses reads the level selected by this call.
    loadNiveaux();
    loadClasses();
    SetPorteeIndex(0);
    // Checking a radio that is already checked emits nothing, so a repeated Initialiser would not
    // refresh the inputs through the signal. The direct call sets them in either case.
    RadioGroupPorteeClick();
}

// Gives -1 while no radio is checked, which is why the readers of this index clamp it with
// std::max(0, ...).
int TFormStatistiqueSMS::PorteeIndex() const { return m_portees->checkedId(); }

void TFormStatistiqueSMS::SetPorteeIndex(int index)
{
    // An index without a radio yields a null button and leaves the choice as it was.
    if (QAbstractButton* b = m_portees->button(index))
        b->setChecked(true);
}

void TFormStatistiqueSMS::RadioGroupPorteeClick()
{
    // Before a choice is made, max(0, -1) gives 0, the id of the "Globale" radio, and every input
    // below is disabled.
    const auto portee = TPorteeStatistiques(std::max(0, PorteeIndex()));
    using P = TPorteeStatistiques;
    // A class is reached through its section and level, so the wider combos stay enabled too. For
    // a level, for example, section and level are enabled and class is not.
    ComboBoxSection->setEnabled(portee == P::Section || portee == P::Niveau || portee == P::Classe);
    ComboBoxNiveau->setEnabled(portee == P::Niveau || portee == P::Classe);
    ComboBoxClasse->setEnabled(portee == P::Classe);
    ComboBoxTypeSMS->setEnabled(portee == P::TypeSMS);
    ComboBoxGroupeSMS->setEnabled(portee == P::GroupeSMS);
    EditMatricule->setEnabled(portee == P::Eleve);
}

void TFormStatistiqueSMS::loadNiveaux()
{
    // As the signal is blocked, the class list does not follow by itself; callers must run
    // loadClasses afterwards.
    const QSignalBlocker block(ComboBoxNiveau);
    const auto section = SelectedComboObject<TCSection>(ComboBoxSection);
    // -1 stands in for the section id when none is selected.
    forms::TCNiveau::LoadComboboxNiveau(ComboBoxNiveau, m_session.Annee, section ? section->GetId() : -1, false);
    ComboBoxNiveau->setCurrentIndex(ComboBoxNiveau->count() > 0 ? 0 : -1);
}

void TFormStatistiqueSMS::loadClasses()
{
    const QSignalBlocker block(ComboBoxClasse);
    const auto niveau = SelectedComboObject<TCNiveau>(ComboBoxNiveau);
    // Without a level there is no code to load classes by, so the objects of the previous ones are
    // just released.
    if (niveau) {
        forms::TCClasse::LoadComboboxClasse(ComboBoxClasse, m_session.Annee, niveau->GetCode(), false);
        ComboBoxClasse->setCurrentIndex(ComboBoxClasse->count() > 0 ? 0 : -1);
    } else {
        FreeComboBoxObjects(ComboBoxClasse);
    }
}

void TFormStatistiqueSMS::ComboBoxSectionChange()
{
    // Called from a signal, where an exception must not travel back through Qt's event handling,
    // so it is shown here. If the levels fail to load, the classes are not reloaded.
    try {
        loadNiveaux();
        loadClasses();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

void TFormStatistiqueSMS::ComboBoxNiveauChange()
{
    try {
        loadClasses();
    } catch (const ParloError& e) {
        ShowListError(e.message());
    }
}

TStatistiquesScope TFormStatistiqueSMS::Scope() const
{
    TStatistiquesScope scope;
    // Clamped like the other readers of the index, so an unchecked group gives the same scope
    // everywhere.
    scope.Portee = TPorteeStatistiques(std::max(0, PorteeIndex()));
    switch (scope.Portee) {
    case TPorteeStatistiques::Globale:
        break;
    case TPorteeStatistiques::Section:
        // Valeur is set only when an object is selected, and otherwise keeps its default.
        // Depending on the scope it receives an id (section, type, campaign) or a code (level,
        // class).
        if (const auto s = SelectedComboObject<TCSection>(ComboBoxSection))
            scope.Valeur = s->GetId();
        break;
    case TPorteeStatistiques::Niveau:
        if (const auto n = SelectedComboObject<TCNiveau>(ComboBoxNiveau))
            scope.Valeur = n->GetCode();
        break;
    case TPorteeStatistiques::Classe:
        if (const auto c = SelectedComboObject<TCClasse>(ComboBoxClasse))
            scope.Valeur = c->GetCode();
        break;
    case TPorteeStatistiques::TypeSMS:
        if (const auto t = SelectedComboObject<TTypeSMS>(ComboBoxTypeSMS))
            scope.Valeur = t->GetId();
        break;
    case TPorteeStatistiques::GroupeSMS:
        if (const auto g = SelectedComboObject<TSmsGroup>(ComboBoxGroupeSMS))
            scope.Valeur = g->GetId();
        break;
    case TPorteeStatistiques::Eleve:
        // Trimmed in the same way as in ScopeComplete, so the matricule tested there is the one
        // used here.
        scope.Valeur = EditMatricule->text().trimmed();
        break;
    }
    return scope;
}

QString TFormStatistiqueSMS::ScopeLabel() const
{
    switch (TPorteeStatistiques(std::max(0, PorteeIndex()))) {
    case TPorteeStatistiques::Section:
        return ComboBoxSection->currentText();
    case TPorteeStatistiques::Niveau:
        return ComboBoxNiveau->currentText();
    case TPorteeStatistiques::Classe:
        return ComboBoxClasse->currentText();
    case TPorteeStatistiques::TypeSMS:
        return ComboBoxTypeSMS->currentText();
    case TPorteeStatistiques::GroupeSMS:
        return ComboBoxGroupeSMS->currentText();
    // The global and student scopes have no combo text to offer; for a student, the matricule is
    // already in the scope's Valeur.
    default:
        return QString();
    }
}

bool TFormStatistiqueSMS::ScopeComplete()
{
    // Only the student scope can be refused, when its matricule is empty or blank. The focus then
    // goes to the field to fill in.
    if (TPorteeStatistiques(std::max(0, PorteeIndex())) == TPorteeStatistiques::Eleve
        && EditMatricule->text().trimmed().isEmpty()) {
        PlayFailureSound();
        platform::dialogs().warning(tr("Veuillez saisir le matricule de l'élève."));
        EditMatricule->setFocus();
        return false;
    }
    return true;
}

void TFormStatistiqueSMS::BitBtnImprimerClick()
{
    if (!ScopeComplete())
        return;
    TFormEtatStatistiquesSMS report;
    // Rows, header, title and server time are gathered together; if one fails, the message is
    // shown and the preview is skipped.
    try {
        const TStatistiquesScope scope = Scope();
        report.Lignes = LoadStatistiques(m_session.Annee, scope);
        InitDocumentsHeader(m_session.Annee, true, report.Header);
        report.Titre = StatistiquesTitle(m_session.Annee, scope, ScopeLabel());
        report.ImprimeLe = GetServerDateTime();
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    if (ShowPreview)
        ShowPreview(report);
}

void TFormStatistiqueSMS::BitBtnGraphiqueClick()
{
    if (!ScopeComplete())
        return;
    QList<TStatistiquesLigne> lignes;
    // Loading comes before any chart object is created, so an error leaves the chart on display
    // untouched and nothing to clean up.
    try {
        lignes = LoadStatistiques(m_session.Annee, Scope());
    } catch (const ParloError& e) {
        ShowListError(e.message());
        return;
    }
    auto* chart = new QChart;
    chart->setTitle(tr("Livraison des SMS par campagne"));
    auto* series = new QStackedBarSeries;
    // The member pointer names the counter a bar set draws, so one loop serves them all. The order
    // of the array is the stacking order, from the bottom up.
    struct Set {
        const char* label;
        qint64 TStatistiquesLigne::*value;
        QColor color;
    };
    // As the report counts them: the sent units first (their stack is the report's
    // "Enoyés"), the waiting ones, not sent yet, on top.
    const Set sets[] = {{QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Reçus"), &TStatistiquesLigne::Recus, QColor(0x3c, 0x9a, 0x5f)},
                        {QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "En cours"), &TStatistiquesLigne::EnCours, QColor(0x4a, 0x7f, 0xc1)},
                        {QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Echecs"), &TStatistiquesLigne::Echecs, QColor(0xc8, 0x3e, 0x3e)},
                        {QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "Expiré"), &TStatistiquesLigne::Expire, QColor(0x8a, 0x8a, 0x8a)},
                        {QT_TRANSLATE_NOOP("parlo::TFormStatistiqueSMS", "En attente"), &TStatistiquesLigne::EnAttente, QColor(0xe0, 0xa8, 0x2e)}};
    QStringList categories;
    for (const TStatistiquesLigne& l : lignes)
        categories.append(l.IntituleGroupe);
    // Bars and categories are matched by position only: both loops walk lignes in the same order,
    // so value i of each set belongs to campaign i.
    for (const Set& s : sets) {
        auto* set = new QBarSet(tr(s.label));
        set->setColor(s.color);
        for (const TStatistiquesLigne& l : lignes)
            set->append(double(l.*(s.value)));
        series->append(set);
    }
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    // Campaign names are shown whole: slanted when they are wider than a bar's room.
    axisX->setTruncateLabels(false);
    // Measures the longest name with the view's font to see whether the labels fit side by side.
    int widest = 0;
    for (const QString& category : categories)
        widest = std::max(widest, ChartViewLivraison->fontMetrics().horizontalAdvance(category));
    // Taking the minimum width as a floor keeps the room at 460 - 80 = 380 pixels or more, even if
    // the view has not been laid out yet. With a view 860 wide and 6 campaigns, each bar has 780 /
    // 6 = 130 pixels, so a name 150 wide slants the labels. The empty test avoids dividing by
    // zero.
    const int barRoom = std::max(ChartViewLivraison->width(), ChartViewLivraison->minimumWidth()) - 80;
    if (!categories.isEmpty() && widest > barRoom / int(categories.size()))
        axisX->setLabelsAngle(-45);
    // An axis can be attached only once it and the series belong to the same chart, so addSeries
    // and addAxis have to come before attachAxis.
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%d"));
    axisY->setTitleText(QStringLiteral("SMS"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // setChart hands the former chart back to the caller instead of deleting it, so it is
    // remembered here and deleted after the swap; otherwise each redraw would leak one.
    QChart* previous = ChartViewLivraison->chart();
    ChartViewLivraison->setChart(chart); // the view owns the chart it shows
    delete previous;
}

QStringList TFormStatistiqueSMS::ChartCategories() const
{
    QStringList lines;
    QChart* chart = ChartViewLivraison->chart();
    // Before the first drawing the view holds a chart without series, which gives an empty list.
    if (!chart || chart->series().isEmpty())
        return lines;
    auto* series = qobject_cast<QStackedBarSeries*>(chart->series().first());
    if (!series)
        return lines;
    // Produces one line per bar set, for example "Reçus: 12,5" for two campaigns with 12 and 5
    // units.
    for (QBarSet* set : series->barSets()) {
        QStringList values;
        for (int i = 0; i < set->count(); ++i)
            values.append(QString::number(set->at(i)));
        lines.append(set->label() + QStringLiteral(": ") + values.join(QLatin1Char(',')));
    }
    return lines;
}

void OpenStatistiqueSMS(const SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    // The form lives on the stack, so its combo objects are released when this function returns.
    TFormStatistiqueSMS form(session, ApplicationTitle, Parent);
    OpenLoadedForm(form, [&form] { form.Initialiser(); }, ShowListError);
}

} // namespace parlo
