/*
 * Runs a modal dialog that sends a campaign's text to hand-picked students. The opener sets
 * SmsGroup and UnSmsParNumero and calls InitData; the order does not matter, because showEvent
 * redraws the preview. The three drop-down lists and the good-standing box lead to
 * refreshListEleves, which refills the student list, while a tick or a move of the current row
 * redraws the preview. The preview and the generation both take their texts from tickedRecipients,
 * so a change there affects both.
 */
#include "sms/forms/UnitEnvoieMessageQuelquonqueEleve.h"

#include "ui/formutils.h"
#include "data/errors.h"
#include "data/session.h"
#include "platform/dialogs.h"
#include "school/UniteCClasse.h"
#include "school/UniteCEleve.h"
#include "school/UniteCNiveau.h"
#include "school/UniteCSection.h"
#include "sms/GenerationSMS.h"
#include "sms/MessageLibre.h"
#include "sms/forms/GenerationWidgets.h"
#include "ui/ClassCascade.h"
#include "ui/TriStateSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parlo {

namespace {

QLabel* namedLabel(const QString& text, const QString& name, QWidget* parent)
{
    // The parent owns the label, so callers add it to a layout and keep no pointer.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// Builds the widgets and their connections; the student list stays empty until refreshListEleves
// runs. The session is held by reference and must outlive the dialog.
TUnitEnvoieMessageQuelquonqueEleveForm::TUnitEnvoieMessageQuelquonqueEleveForm(SessionState& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("UnitEnvoieMessageQuelquonqueEleveForm"));
    setModal(true);

    ComboBoxSection = new QComboBox(this);
    ComboBoxSection->setObjectName(QStringLiteral("ComboBoxSection"));
    ComboBoxNiveau = new QComboBox(this);
    ComboBoxNiveau->setObjectName(QStringLiteral("ComboBoxNiveau"));
    ComboBoxClasse = new QComboBox(this);
    ComboBoxClasse->setObjectName(QStringLiteral("ComboBoxClasse"));
    CheckBoxElevesEnRegleUniquement = new QCheckBox(tr("Elèves en règle uniquement"), this);
    CheckBoxElevesEnRegleUniquement->setObjectName(QStringLiteral("CheckBoxElevesEnRegleUniquement"));

    CheckListBoxEleves = new QListWidget(this);
    CheckListBoxEleves->setObjectName(QStringLiteral("CheckListBoxEleves"));
    // The items are aligned columns: matricule, then name and first name.
    CheckListBoxEleves->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    CheckListBoxEleves->setMinimumSize(560, 220);

    CheckBoxElevesSelectionner = new TTriStateCheckBox(tr("Tout sélectionner"), this);
    CheckBoxElevesSelectionner->setObjectName(QStringLiteral("CheckBoxElevesSelectionner"));
    LabelSelection = namedLabel(tr("Sélection : 0"), QStringLiteral("LabelSelection"), this);
    EditObjet = new QLineEdit(this);
    EditObjet->setObjectName(QStringLiteral("EditObjet"));
    SetupSubjectEdit(EditObjet);
    GroupBoxApercu = new TMessagePreviewPanel(this);

    BitBtn1 = new QPushButton(tr("&Générer les SMS"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // In a QDialog, Enter in a text field presses an auto-default button. Turning this off on both
    // buttons keeps Enter in EditObjet from starting a generation or closing the screen.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(tr("&Fermer"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* filters = new QGridLayout;
    filters->addWidget(namedLabel(tr("Section :"), QStringLiteral("LabelSection"), this), 0, 0);
    filters->addWidget(ComboBoxSection, 0, 1);
    filters->addWidget(namedLabel(tr("Niveau :"), QStringLiteral("LabelNiveau"), this), 1, 0);
    filters->addWidget(ComboBoxNiveau, 1, 1);
    filters->addWidget(namedLabel(tr("Classe : "), QStringLiteral("LabelClasse"), this), 2, 0);
    filters->addWidget(ComboBoxClasse, 2, 1);
    filters->addWidget(CheckBoxElevesEnRegleUniquement, 3, 1);
    filters->setColumnStretch(1, 1);

    auto* selection = new QHBoxLayout;
    selection->addWidget(CheckBoxElevesSelectionner);
    selection->addStretch();
    selection->addWidget(LabelSelection);

    auto* objet = new QHBoxLayout;
    objet->addWidget(namedLabel(tr("Objet : "), QStringLiteral("LabelObjet"), this));
    objet->addWidget(EditObjet, 1);

    auto* buttons = new QHBoxLayout;
    // No member keeps this widget: BitBtn1Click hands ScheduleFromScreen the dialog itself, not
    // the chooser.
    buttons->addWidget(new TSendTimeChooser(this));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(selection);
    layout->addWidget(CheckListBoxEleves, 1);
    layout->addWidget(GroupBoxApercu);
    layout->addLayout(objet);
    layout->addLayout(buttons);

    // The cascade takes the year by value here, whereas refreshListEleves reads m_session.Annee at
    // each call, so the two agree as long as the session keeps its year while the dialog exists.
    m_cascade = new TClassCascade(ComboBoxSection, ComboBoxNiveau, ComboBoxClasse, m_session.Annee,
                                  TClassCascade::Entries::WithAll, this);
    m_cascade->OnClassChanged = [this] { refreshListEleves(); };
    // The list is reloaded with Clear, so a student ticked under one filter does not stay ticked
    // under the next. That is why the rows need no SelectionKeyRole, unlike those of the contact
    // screen.
    m_selection = new TTriStateSelection(CheckListBoxEleves, CheckBoxElevesSelectionner, LabelSelection,
                                         TTriStateSelection::ReloadTicks::Clear, tr(" élève(s)"));
    m_selection->OnChanged = [this] { RefreshPreview(); };
    // The message shown is that of the current row, so moving through the list must redraw the
    // preview even when no tick changes.
    connect(CheckListBoxEleves, &QListWidget::currentItemChanged, this, [this] { RefreshPreview(); });
    // The clicked signal is emitted for the user's click but not for setChecked: code that sets
    // the box itself must call refreshListEleves afterwards.
    connect(CheckBoxElevesEnRegleUniquement, &QCheckBox::clicked, this,
            [this] { RunGuarded([this] { CheckBoxElevesEnRegleUniquementClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::close);
}

TUnitEnvoieMessageQuelquonqueEleveForm::~TUnitEnvoieMessageQuelquonqueEleveForm()
{
    // This runs while the list widget still exists; Qt deletes the child widgets later, in the
    // base class destructor.
    FreeCheckListBoxObjects(CheckListBoxEleves);
}

void TUnitEnvoieMessageQuelquonqueEleveForm::InitData()
{
    // Load must come first, since refreshListEleves reads the selected section, level and class.
    // Load does not call OnClassChanged, so without the second call the student list would stay
    // empty.
    m_cascade->Load();
    refreshListEleves();
}

// Queries with the current filters, then refills the list. A filter without a value (an "all"
// entry or an empty drop-down list) puts no restriction on the query. The query comes before
// Reload, so if it throws, the rows on screen are left as they were.
void TUnitEnvoieMessageQuelquonqueEleveForm::refreshListEleves()
{
    const QList<std::shared_ptr<TCEleve>> eleves =
        GetElevesMessageLibre(m_session.Annee, m_cascade->SectionId(), m_cascade->NiveauCode(),
                              m_cascade->ClasseCode(), CheckBoxElevesEnRegleUniquement->isChecked());
    m_selection->Reload([&] {
        for (const std::shared_ptr<TCEleve>& eleve : eleves)
            AddCheckListItem(CheckListBoxEleves, EleveItemText(*eleve), eleve);
    });
    // The old preview was built from rows that are now replaced, so it is redrawn even if no
    // student is ticked.
    RefreshPreview();
}

// The cascade reloads the levels, then the classes, and ends with OnClassChanged, so the students
// are queried with the new section, level and class together.
void TUnitEnvoieMessageQuelquonqueEleveForm::ComboBoxSectionChange() { m_cascade->SectionChanged(); }

void TUnitEnvoieMessageQuelquonqueEleveForm::ComboBoxNiveauChange() { m_cascade->NiveauChanged(); }

void TUnitEnvoieMessageQuelquonqueEleveForm::ComboBoxClasseChange() { m_cascade->ClasseChanged(); }

void TUnitEnvoieMessageQuelquonqueEleveForm::CheckBoxElevesEnRegleUniquementClick() { refreshListEleves(); }

void TUnitEnvoieMessageQuelquonqueEleveForm::CheckListBoxElevesClick() { m_selection->ListClicked(); }

void TUnitEnvoieMessageQuelquonqueEleveForm::CheckBoxElevesSelectionnerClick() { m_selection->BoxClicked(); }

// Walks the rows in order and composes each ticked student's text on the spot. Positions in the
// result are not row numbers: with rows 0 and 2 ticked out of three, row 2 becomes recipients[1].
QList<TSmsRecipient> TUnitEnvoieMessageQuelquonqueEleveForm::tickedRecipients() const
{
    // The codes of the section and level chosen on the screen: "Toutes" and an empty code
    // for the "all" entries.
    const auto section = m_cascade->Section();
    const auto niveau = m_cascade->Niveau();
    const QString codeSection = section ? section->GetCode() : QString();
    const QString codeNiveau = niveau ? niveau->GetCode() : QString();
    // Without a campaign, or with one that has no type, the type id falls back to 0 and the mask
    // to an empty text, so the preview can be drawn before SmsGroup is set.
    const int idType = SmsGroup && SmsGroup->GetTypeSMS() ? SmsGroup->GetTypeSMS()->GetId() : 0;
    const QString mask = SmsGroup ? SmsGroup->GetTemplateSMS() : QString();

    QList<TSmsRecipient> recipients;
    for (int i = 0; i < CheckListBoxEleves->count(); ++i) {
        if (CheckListBoxEleves->item(i)->checkState() != Qt::Checked)
            continue;
        const auto eleve = CheckListObject<TCEleve>(CheckListBoxEleves, i);
        if (!eleve)
            continue;
        // The third field carries the contact id in the contact screen, which leaves the matricule
        // empty instead. A student is identified by his matricule, hence -1 here.
        recipients.append({eleve->GetTelephone(), eleve->GetMatricule(), -1,
                           MessageLibreEleve(idType, mask, codeSection, codeNiveau, *eleve)});
    }
    return recipients;
}

// Composes the texts of all ticked students again at each call, so its cost grows with the number
// of ticks.
void TUnitEnvoieMessageQuelquonqueEleveForm::RefreshPreview()
{
    GroupBoxApercu->Show(PreviewMessage(SmsGroup ? SmsGroup->GetTemplateSMS() : QString(), tickedRecipients(),
                                        CurrentTickedIndex(CheckListBoxEleves)));
}

// SmsGroup is a plain member, so assigning it triggers nothing. Code that changes the campaign
// while the screen is visible must call RefreshPreview itself.
void TUnitEnvoieMessageQuelquonqueEleveForm::showEvent(QShowEvent* event)
{
    // The chooser sets the campaign after the lists are loaded.
    RefreshPreview();
    QDialog::showEvent(event);
}

void TUnitEnvoieMessageQuelquonqueEleveForm::BitBtn1Click()
{
    // The box sums up the ticks of the list: with 3 of 10 students ticked it is partially checked,
    // which passes this test.
    if (CheckBoxElevesSelectionner->checkState() == Qt::Unchecked) {
        platform::dialogs().warning(tr("Vous devez sélectionner au moins un élève."));
        return;
    }
    // An empty class list and the "all" entry both give no class code, so the count is what tells
    // them apart.
    if (ComboBoxClasse->count() == 0) {
        platform::dialogs().warning(tr("Aucune classe à sélectionner."));
        return;
    }
    // Declared at method level so that whatever ScheduleFromScreen puts in it lives until
    // GenerateSMS has returned; in a narrower scope it would be destroyed before the generation.
    std::optional<schedule::ScheduledStorage> scheduled;
    if (!ScheduleFromScreen(this, scheduled))
        return;
    // The number confirmed is the count of ticks, taken before the phone number rule is applied,
    // so it is not a count of SMS created.
    if (!platform::dialogs().confirm(generation::ConfirmationText(SmsGroup, m_selection->checkedCount())))
        return;

    const QList<TSmsRecipient> recipients = tickedRecipients();
    TGenerationProgressWindow progress(this);
    // UnSmsParNumero picks the rule: true gives CampaignAndRun, false gives None. The subject is
    // read from the screen at this point, after the confirmation.
    GenerateSMS(m_session.Annee, recipients,
                UnSmsParNumero ? TPhoneNumberRule::CampaignAndRun : TPhoneNumberRule::None, SmsGroup,
                EditObjet->text(), progress.callback());
}

} // namespace parlo
