/*
 * Shows a preview of the evaluation mark messages for one class and starts their generation. The
 * choices flow downwards: the cascade settles the class, class and sequence decide the evaluations
 * listed, and all three with the campaign decide the recipients. The preview and the generation
 * both build their recipients through classRecipients, so they apply the same selection and the
 * same text. The opener sets SmsGroup and UnSmsParNumero, then calls InitData; without a campaign
 * the form still works but has no recipients.
 */
#include "sms/forms/MessageEvaluation.h"

#include "data/session.h"
#include "sms/GenerationSMS.h"
#include "sms/MessageMoyenne.h"
#include "sms/forms/GenerationWidgets.h"
#include "ui/ClassCascade.h"
#include "ui/formutils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace parlo {

TFormMessageEvaluation::TFormMessageEvaluation(SessionState& session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FormMessageEvaluation"));
    setModal(true);

    ComboBoxSection = named<QComboBox>(QStringLiteral("ComboBoxSection"), this);
    ComboBoxNiveau = named<QComboBox>(QStringLiteral("ComboBoxNiveau"), this);
    ComboBoxClasse = named<QComboBox>(QStringLiteral("ComboBoxClasse"), this);
    ComboBoxSequence = named<QComboBox>(QStringLiteral("ComboBoxSequence"), this);
    for (int i = 1; i <= 6; ++i)
        ComboBoxSequence->addItem(QString::number(i));
    // Selected before the signals are connected below, so no handler runs on a half-built form.
    ComboBoxSequence->setCurrentIndex(0);
    ComboBoxEvaluation = named<QComboBox>(QStringLiteral("ComboBoxEvaluation"), this);
    GroupBoxApercu = new TMessagePreviewPanel(this);
    QHBoxLayout* buttons = ClassGeneratorButtons(this, BitBtnEnvoyer, BitBtnFermer);

    auto* grid = new QGridLayout;
    const QList<std::pair<QString, QString>> labels{
        {QStringLiteral("LabelSection"), tr("Section :")},
        {QStringLiteral("LabelNiveau"), tr("Niveau :")},
        {QStringLiteral("LabelClasse"), tr("Classe : ")},
        {QStringLiteral("LabelSequence"), tr("Sequence :")},
        {QStringLiteral("LabelEvaluation"), tr("Evaluation :")},
    };
    // Must keep the order and length of labels: the loop pairs both lists by index, so row 3 joins
    // "Sequence :" with ComboBoxSequence.
    const QList<QComboBox*> combos{ComboBoxSection, ComboBoxNiveau, ComboBoxClasse, ComboBoxSequence,
                                   ComboBoxEvaluation};
    for (int row = 0; row < combos.size(); ++row) {
        grid->addWidget(named<QLabel>(labels[row].first, this, labels[row].second), row, 0);
        grid->addWidget(combos[row], row, 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(GroupBoxApercu);
    layout->addLayout(buttons);

    m_cascade = new TClassCascade(ComboBoxSection, ComboBoxNiveau, ComboBoxClasse, m_session.Annee,
                                  TClassCascade::Entries::WithoutAll, this);
    // The evaluations are reloaded before the preview, which reads the evaluation selected in that
    // list.
    m_cascade->OnClassChanged = [this] {
        LoadCOmboboxEvaluation();
        RefreshPreview();
    };
    // The reload queries the evaluations again, so it runs inside RunGuarded rather than straight
    // from the signal.
    connect(ComboBoxSequence, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { ComboBoxSequenceChange(); }); });
    connect(ComboBoxEvaluation, &QComboBox::currentIndexChanged, this, [this] { RefreshPreview(); });
    connect(BitBtnEnvoyer, &QPushButton::clicked, this, [this] { BitBtnEnvoyerClick(); });
    connect(BitBtnFermer, &QPushButton::clicked, this, [this] { BitBtnFermerClick(); });
}

TFormMessageEvaluation::~TFormMessageEvaluation() = default;

// Needs SmsGroup set beforehand for a useful preview. The cascade loads first because the
// evaluations depend on the class it selects.
void TFormMessageEvaluation::InitData()
{
    m_cascade->Load();
    LoadCOmboboxEvaluation();
    RefreshPreview();
}

// Refills the evaluations for the current class and sequence and selects the first. It does not
// refresh the preview; the caller does that afterwards.
void TFormMessageEvaluation::LoadCOmboboxEvaluation()
{
    // Clearing and filling would emit currentIndexChanged and refresh the preview on a list still
    // changing. Blocked, the callers refresh once, when the list is final.
    const QSignalBlocker blocker(ComboBoxEvaluation);
    ComboBoxEvaluation->clear();
    // Without a class the list stays empty, since the clearing has already been done.
    const auto classe = m_cascade->Classe();
    if (!classe)
        return;
    ComboBoxEvaluation->addItems(GetEvaluations(m_session.Annee, classe->GetCode(), ComboBoxSequence->currentText()));
    ComboBoxEvaluation->setCurrentIndex(ComboBoxEvaluation->count() > 0 ? 0 : -1);
}

void TFormMessageEvaluation::ComboBoxSectionChange() { m_cascade->SectionChanged(); }

void TFormMessageEvaluation::ComboBoxNiveauChange() { m_cascade->NiveauChanged(); }

void TFormMessageEvaluation::ComboBoxClasseChange() { m_cascade->ClasseChanged(); }

void TFormMessageEvaluation::ComboBoxSequenceChange()
{
    LoadCOmboboxEvaluation();
    RefreshPreview();
}

void TFormMessageEvaluation::BitBtnFermerClick() { close(); }

// Reads the widgets at the moment of the call, so the result follows the current selection and is
// not cached. Each call queries the students and the statistics again.
QList<TSmsRecipient> TFormMessageEvaluation::classRecipients() const
{
    const auto classe = m_cascade->Classe();
    if (!classe || !SmsGroup)
        return {};
    const QString code = classe->GetCode();
    const QString sequence = ComboBoxSequence->currentText();
    const QString evaluation = ComboBoxEvaluation->currentText();
    // Computed once before the loop: the class statistics are the same for each student's text.
    const TStatClasse stat = StatEvaluation(code, evaluation, sequence);
    QList<TSmsRecipient> recipients;
    // The campaign's id is part of the query because the students already messaged in this
    // campaign are left out.
    for (const TMoyenneEleve& e : GetElevesEvaluation(m_session.Annee, code, sequence, evaluation, SmsGroup->GetId()))
        recipients.append(
            {e.Telephone, e.Matricule, -1, FillMaskMoyenne(SmsGroup->GetTemplateSMS(), code, e, stat, 0, QString(), SmsGroup->GetLangue())});
    return recipients;
}

void TFormMessageEvaluation::RefreshPreview()
{
    // An empty template stands for no campaign; classRecipients returns an empty list in that case
    // as well.
    GroupBoxApercu->ShowRecipients(SmsGroup ? SmsGroup->GetTemplateSMS() : QString(), [this] { return classRecipients(); });
}

void TFormMessageEvaluation::showEvent(QShowEvent* event)
{
    // SmsGroup is a plain field and setting it refreshes nothing, so the preview is rebuilt here
    // for a campaign set after InitData.
    RefreshPreview();
    QDialog::showEvent(event);
}

void TFormMessageEvaluation::BitBtnEnvoyerClick()
{
    // The recipients are every student of the class with a mark still to message; each SMS
    // has the campaign's title as subject.
    const QString subject = SmsGroup ? SmsGroup->GetIntitule() : QString();
    // The recipients are passed as a function over the same classRecipients as the preview, and
    // the presence of a class as a separate flag, so that an empty list can be told from no class
    // chosen.
    GenerateForClass(this, m_session.Annee, m_cascade->Classe() != nullptr, SmsGroup, UnSmsParNumero, subject,
                     [this] { return classRecipients(); });
    // The students just messaged leave the preview.
    RefreshPreview();
}

} // namespace parlo
