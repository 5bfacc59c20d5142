/*
 * Texts the averages of one class to the recipients of an SMS campaign, from a modal dialog.
 * SmsGroup is to be set before InitData, which fills the class lists, the title and the preview;
 * without it the title stays empty and no recipient is found. The preview and the sending both get
 * their recipients from classRecipients, so the text shown is built the same way as the text sent.
 * A change of class reaches RefreshPreview through the cascade's callback, and a click on the send
 * button hands the work to GenerateForClass.
 */
#include "sms/forms/EnvoieMessageEvaluation.h"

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
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    // Fills BitBtnEnvoyer and BitBtnFermer by reference, so it has to run before the connections
    // at the end of the constructor.
    QHBoxLayout* buttons = ClassGeneratorButtons(this, BitBtnEnvoyer, BitBtnFermer);

    auto* grid = new QGridLayout;
    grid->addWidget(named<QLabel>(QStringLiteral("LabelSection"), this, tr("Section :")), 0, 0);
    grid->addWidget(ComboBoxSection, 0, 1);
    grid->addWidget(named<QLabel>(QStringLiteral("LabelNiveau"), this, tr("Niveau :")), 1, 0);
    grid->addWidget(ComboBoxNiveau, 1, 1);
    grid->addWidget(named<QLabel>(QStringLiteral("LabelClasse"), this, tr("Classe : ")), 2, 0);
    grid->addWidget(ComboBoxClasse, 2, 1);
    grid->addWidget(named<QLabel>(QStringLiteral("LabelObject"), this, tr("Object :")), 3, 0);
    grid->addWidget(EditObjectDuMessage, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(1, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelTitre);
    layout->addLayout(grid);
    layout->addWidget(GroupBoxApercu);
    layout->addLayout(buttons);

    // There is no "all" entry here: the averages and statistics below are read for a single class
    // code.
    m_cascade = new TClassCascade(ComboBoxSection, ComboBoxNiveau, ComboBoxClasse, m_session.Annee,
                                  TClassCascade::Entries::WithoutAll, this);
    // Set once the panel and the cascade exist, since RefreshPreview uses both.
    m_cascade->OnClassChanged = [this] { RefreshPreview(); };
    connect(BitBtnEnvoyer, &QPushButton::clicked, this, [this] { BitBtnEnvoyerClick(); });
    connect(BitBtnFermer, &QPushButton::clicked, this, [this] { BitBtnFermerClick(); });
}

TFormEnvoieMessageEvaluation::~TFormEnvoieMessageEvaluation() = default;

void TFormEnvoieMessageEvaluation::InitData()
{
    // The lists are loaded before the preview is refreshed, because classRecipients takes the
    // class from the cascade.
    m_cascade->Load();
    LabelTitre->setText(SmsGroup ? SmsGroup->GetIntitule() : QString());
    RefreshPreview();
}

void TFormEnvoieMessageEvaluation::ComboBoxSectionChange() { m_cascade->SectionChanged(); }

void TFormEnvoieMessageEvaluation::ComboBoxNiveauChange() { m_cascade->NiveauChanged(); }

void TFormEnvoieMessageEvaluation::BitBtnFermerClick() { close(); }

QList<TSmsRecipient> TFormEnvoieMessageEvaluation::classRecipients() const
{
    const auto classe = m_cascade->Classe();
    if (!classe || !SmsGroup)
        return {};
    const QString code = classe->GetCode();
    // A campaign without a type passes on 0, which is none of the types 1, 2 and 3 of this screen.
    const int type = SmsGroup->GetTypeSMS() ? SmsGroup->GetTypeSMS()->GetId() : 0;
    const TPeriodeMoyenne periode = PeriodeDeCampagne(type, SmsGroup->GetInfo());
    // Read once, outside the loop, and shared by the messages of the class. The campaign's id is
    // not passed here, unlike in the next call, so the statistics do not depend on who was already
    // messaged: in a class of 30 with 12 messaged, 18 recipients are returned.
    const TStatClasse stat = StatSession(m_session.Annee, code, periode);
    QList<TSmsRecipient> recipients;
    for (const TMoyenneEleve& e : GetElevesMoyenne(m_session.Annee, code, periode, SmsGroup->GetId()))
        recipients.append({e.Telephone, e.Matricule, -1,
                           FillMaskMoyenne(SmsGroup->GetTemplateSMS(), code, e, stat, type, SmsGroup->GetInfo(),
                                           SmsGroup->GetLangue())});
    return recipients;
}

void TFormEnvoieMessageEvaluation::RefreshPreview()
{
    // The reading is passed as a function so that it runs inside the panel, which turns a
    // ParloError into a text on the screen.
    GroupBoxApercu->ShowRecipients(SmsGroup ? SmsGroup->GetTemplateSMS() : QString(), [this] { return classRecipients(); });
}

void TFormEnvoieMessageEvaluation::showEvent(QShowEvent* event)
{
    RefreshPreview();
    QDialog::showEvent(event);
}

void TFormEnvoieMessageEvaluation::BitBtnEnvoyerClick()
{
    // The recipients are every student of the class still to message.
    GenerateForClass(this, m_session.Annee, m_cascade->Classe() != nullptr, SmsGroup, UnSmsParNumero, EditObjectDuMessage->text(),
                     [this] { return classRecipients(); });
    // The students just messaged leave the preview.
    RefreshPreview();
}

} // namespace parlo
