/*
 * Runs a dialog that turns the averages of one class into a batch of SMS for the campaign held in
 * SmsGroup. The caller sets SmsGroup first and then calls InitData, which fills the class lists
 * and the title. The preview and the generation both take their texts from classRecipients, so the
 * message shown is worked out the same way as those put in the batch. That list is read afresh on
 * each call, and the preview is refreshed after a change of class, on showing the dialog and after
 * a run.
 */
#include "sms/forms/EnvoieMessageEvaluation.h"

#include "data/errors.h"
#include "data/session.h"
#include "platform/dialogs.h"
#include "sms/GenerationSMS.h"
#include "sms/MessageMoyenne.h"
#include "sms/forms/GenerationWidgets.h"
#include "ui/ClassCascade.h"
#include "ui/formutils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace parlo {

TFormEnvoieMessageEvaluation::TFormEnvoieMessageEvaluation(SessionState& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormEnvoieMessageEvaluation"));
    setModal(true);

    LabelTitre = named<QLabel>(QStringLiteral("LabelTitre"), this);
    QFont titre = LabelTitre->font();
    titre.setBold(true);
    LabelTitre->setFont(titre);
    ComboBoxSection = named<QComboBox>(QStringLiteral("ComboBoxSection"), this);
    ComboBoxNiveau = named<QComboBox>(QStringLiteral("ComboBoxNiveau"), this);
    ComboBoxClasse = named<QComboBox>(QStringLiteral("ComboBoxClasse"), this);
    EditObjectDuMessage = named<QLineEdit>(QStringLiteral("EditObjectDuMessage"), this);
    SetupSubjectEdit(EditObjectDuMessage);
    GroupBoxApercu = new TMessagePreviewPanel(this);
    BitBtnEnvoyer = named<QPushButton>(QStringLiteral("BitBtnEnvoyer"), this, QStringLiteral("&Génerer les SMS"));
    // A QPushButton in a QDialog is auto-default unless told otherwise, so Enter in the subject
    // field could press it; this keeps a run from starting that way.
    BitBtnEnvoyer->setAutoDefault(false);
    BitBtnFermer = named<QPushButton>(QStringLiteral("BitBtnFermer"), this, QStringLiteral("&Fermer"));
    BitBtnFermer->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(named<QLabel>(QStringLiteral("LabelSection"), this, QStringLiteral("Section :")), 0, 0);
    grid->addWidget(ComboBoxSection, 0, 1);
    grid->addWidget(named<QLabel>(QStringLiteral("LabelNiveau"), this, QStringLiteral("Niveau :")), 1, 0);
    grid->addWidget(ComboBoxNiveau, 1, 1);
    grid->addWidget(named<QLabel>(QStringLiteral("LabelClasse"), this, QStringLiteral("Classe : ")), 2, 0);
    grid->addWidget(ComboBoxClasse, 2, 1);
    grid->addWidget(named<QLabel>(QStringLiteral("LabelObject"), this, QStringLiteral("Object :")), 3, 0);
    grid->addWidget(EditObjectDuMessage, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 320);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnEnvoyer);
    buttons->addWidget(BitBtnFermer);
    // Given the dialog as parent, this layout becomes the dialog's own; the grid and the button
    // row, created without a parent, pass to it through addLayout.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitre);
    layout->addLayout(grid);
    layout->addWidget(GroupBoxApercu);
    layout->addLayout(buttons);

    m_cascade = new TClassCascade(ComboBoxSection, ComboBoxNiveau, ComboBoxClasse, m_session.Annee,
                                  TClassCascade::Entries::WithoutAll, this);
    // Set before InitData loads the lists; from then on a change of class reaches the preview
    // through this callback alone, which is why the two combo handlers below only call the
    // cascade.
    m_cascade->OnClassChanged = [this] { RefreshPreview(); };
    connect(BitBtnEnvoyer, &QPushButton::clicked, this, [this] { BitBtnEnvoyerClick(); });
    connect(BitBtnFermer, &QPushButton::clicked, this, [this] { BitBtnFermerClick(); });
}

TFormEnvoieMessageEvaluation::~TFormEnvoieMessageEvaluation() = default;

// The cascade is loaded first because RefreshPreview reads the chosen class from it. Without a
// campaign the title is left blank.
void TFormEnvoieMessageEvaluation::InitData()
{
    m_cascade->Load();
    LabelTitre->setText(SmsGroup ? SmsGroup->GetIntitule() : QString());
    RefreshPreview();
}

void TFormEnvoieMessageEvaluation::ComboBoxSectionChange() { m_cascade->SectionChanged(); }

void TFormEnvoieMessageEvaluation::ComboBoxNiveauChange() { m_cascade->NiveauChanged(); }

void TFormEnvoieMessageEvaluation::BitBtnFermerClick() { close(); }

// Works from the campaign to the texts: its type and info give the period, the period gives the
// class statistics and the students, and each student's figures are put into the template. It
// catches nothing, so a ParloError raised by a read reaches the caller; RefreshPreview handles it,
// while the generation callback lets it through to RunSmsGeneration.
QList<TSmsRecipient> TFormEnvoieMessageEvaluation::classRecipients() const
{
    const auto classe = m_cascade->Classe();
    if (!classe || !SmsGroup)
        return {};
    const QString code = classe->GetCode();
    // A campaign without a type counts as type 0, which avoids a null dereference and still gives
    // the period and mask functions a number.
    const int type = SmsGroup->GetTypeSMS() ? SmsGroup->GetTypeSMS()->GetId() : 0;
    const TPeriodeMoyenne periode = PeriodeDeCampagne(type, SmsGroup->GetInfo());
    // Read once ahead of the loop because the figures are those of the whole class: 40 students
    // cost one call here and 40 calls to FillMaskMoyenne.
    const TStatClasse stat = StatSession(m_session.Annee, code, periode);
    QList<TSmsRecipient> recipients;
    for (const TMoyenneEleve& e : GetElevesMoyenne(m_session.Annee, code, periode, SmsGroup->GetId()))
        recipients.append({e.Telephone, e.Matricule, -1,
                           FillMaskMoyenne(SmsGroup->GetTemplateSMS(), code, e, stat, type, SmsGroup->GetInfo())});
    return recipients;
}

void TFormEnvoieMessageEvaluation::RefreshPreview()
{
    // Read outside the try so that the catch block still has the mask to show when the recipients
    // can't be read.
    const QString mask = SmsGroup ? SmsGroup->GetTemplateSMS() : QString();
    try {
        GroupBoxApercu->Show(PreviewMessage(mask, classRecipients()));
    } catch (const ParloError& e) {
        GroupBoxApercu->ShowUnavailable(mask, e.message());
    }
}

void TFormEnvoieMessageEvaluation::showEvent(QShowEvent* event)
{
    RefreshPreview();
    QDialog::showEvent(event);
}

// A missing class is reported to the user, a missing campaign ends the click silently. The rest
// happens in the callback given to RunSmsGeneration, which leaves by throwing TGenerationEnded
// when there is nobody to message or the user declines.
void TFormEnvoieMessageEvaluation::BitBtnEnvoyerClick()
{
    if (!m_cascade->Classe()) {
        platform::dialogs().error(resultats::kClasseRequise);
        return;
    }
    if (!SmsGroup)
        return;
    // The window opens once the user has confirmed (the question comes after the class is
    // read and the batch built), then shows the storage.
    std::optional<TGenerationProgressWindow> progress;
    // Holds progress by reference because the window doesn't exist yet. While it is empty the
    // function answers true; once it is filled, the window's own callback gives the answer.
    const TaskProgress toWindow = [&progress](const TaskStep& Step) { return !progress || progress->callback()(Step); };
    RunSmsGeneration(m_session.Annee, [&](const QString& sender, TSMSList& batch) {
        const QList<TSmsRecipient> recipients = classRecipients();
        if (recipients.isEmpty()) {
            platform::dialogs().information(resultats::kDejaEnvoye);
            throw TGenerationEnded();
        }
        // The recipients are every student of the class still to
        // message; the batch is built first so that the question says how many of them the
        // one-SMS-per-number rule keeps.
        batch = BuildSmsBatch(recipients, UnSmsParNumero ? TPhoneNumberRule::CampaignAndRun : TPhoneNumberRule::None,
                              SmsGroup, sender, EditObjectDuMessage->text());
        // Both counts go into the question: with 30 recipients of whom the number rule keeps 28,
        // it receives 28 and 30.
        if (!platform::dialogs().confirm(generation::ConfirmationTextEleves(SmsGroup, static_cast<int>(batch.size()),
                                                                            static_cast<int>(recipients.size()))))
            throw TGenerationEnded();
        // Kept as the last step, so neither an empty class nor a refusal opens the window. It
        // lives until the click handler returns.
        progress.emplace(this);
    }, toWindow);
    // The students just messaged leave the preview.
    RefreshPreview();
}

} // namespace parlo
