/*
 * Lets the user pick a campaign and opens the generator form that matches its type. LoadCampaigns
 * fills the list, BitBtn1Click asks for confirmation when one SMS per number is ticked, and
 * OpenGenerator maps the type to a Generator value that openGenerator turns into a form. That form
 * lives on the stack, receives the campaign and is shown through ShowGenerator, which callers may
 * replace. The two free functions at the end wrap this: one shows the chooser for the campaigns of
 * the year, the other goes straight to the evaluation marks when a single campaign fits. Campaigns
 * must be loaded before either shows anything.
 */
#include "sms/forms/SelectTypeMessageAEnvoyerU.h"

#include "ui/formutils.h"
#include "data/errors.h"
#include "data/session.h"
#include "platform/dialogs.h"
#include "sms/forms/EnvoieMessageAlerteVersement.h"
#include "sms/forms/EnvoieMessageEvaluation.h"
#include "sms/forms/GenerationWidgets.h"
#include "sms/forms/MessageEvaluation.h"
#include "sms/forms/UnitEnvoieMessageQuelquonqueEleve.h"
#include "sms/forms/UnitGenerateSMSPersonnelEtAutre.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <type_traits>

namespace parlo {

// ShowGenerator defaults to exec, which blocks until the generator closes. The session is kept by
// reference and must outlive the chooser.
TSelectTypeMessageAEnvoyer::TSelectTypeMessageAEnvoyer(SessionState& session, const QString& ApplicationTitle,
                                                       QWidget* parent)
    : QDialog(parent)
    , ShowGenerator([](QDialog& generator) { generator.exec(); })
    , m_session(session)
    , m_applicationTitle(ApplicationTitle)
{
    setObjectName(QStringLiteral("SelectTypeMessageAEnvoyer"));
    // The chooser texts are only marked for translation under this class's context, so they go
    // through this class's tr to be found at run time.
    setWindowTitle(ApplicationTitle + TSelectTypeMessageAEnvoyer::tr(chooser::kCaptionSuffix));
    setModal(true);

    Label2 = new QLabel(tr("Merci de sélectionner une campagne"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    ComboBoxSmsGroup = new QComboBox(this);
    ComboBoxSmsGroup->setObjectName(QStringLiteral("ComboBoxSmsGroup"));
    ComboBoxSmsGroup->setMinimumWidth(360);
    CheckBoxDuplicateSMSPerNumber =
        new QCheckBox(tr("Un sms Unique pour chaque numéro de Téléphone"), this);
    CheckBoxDuplicateSMSPerNumber->setObjectName(QStringLiteral("CheckBoxDuplicateSMSPerNumber"));
    CheckBoxDuplicateSMSPerNumber->setChecked(true);
    BitBtn1 = new QPushButton(tr("&Continuer"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(tr("&Fermer"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(ComboBoxSmsGroup);
    layout->addWidget(CheckBoxDuplicateSMSPerNumber);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TSelectTypeMessageAEnvoyer::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TSelectTypeMessageAEnvoyer::BitBtn2Click);
}

// The combo box is a child widget and still exists here: Qt deletes the children after this body
// has run.
TSelectTypeMessageAEnvoyer::~TSelectTypeMessageAEnvoyer() { TSmsGroup::FreeCombobox(ComboBoxSmsGroup); }

// Pure mapping from a type id to a form. A new type needs a case here, and a new Generator value
// also needs one in openGenerator.
TSelectTypeMessageAEnvoyer::Generator TSelectTypeMessageAEnvoyer::GeneratorForType(int IdTypeSMS)
{
    switch (IdTypeSMS) {
    case 1:
    case 2:
    case 3:
        return Generator::Evaluation;
    case 10:
    case 11:
    case 12:
        return Generator::AlerteVersement;
    case 13:
    case 100:
        return Generator::MessageEleve;
    case 17:
        return Generator::MessageEvaluation;
    case 110:
        return Generator::MessagePersonnel;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 14:
    case 15:
    case 16:
        return Generator::ComingSoon;
    // Also reached by id 0, which OpenGenerator passes for a campaign without a type; nothing
    // opens then.
    default:
        return Generator::None;
    }
}

// Loads the campaigns of the session's year, then drops those of other types. A negative id, the
// default, keeps them all.
void TSelectTypeMessageAEnvoyer::LoadCampaigns(int IdTypeSMS)
{
    TSmsGroup::LoadIntoCombobox(ComboBoxSmsGroup, m_session.Annee, false);
    if (IdTypeSMS < 0)
        return;
    // Runs from the end because removing an item shifts those after it: with items 0, 1 and 2,
    // removing 1 moves 2 into its place, which has already been checked. Going forwards would skip
    // it.
    for (int i = ComboBoxSmsGroup->count() - 1; i >= 0; --i) {
        const auto campaign = ComboObject<TSmsGroup>(ComboBoxSmsGroup, i);
        // A campaign without a type cannot match and is dropped too.
        if (!campaign || !campaign->GetTypeSMS() || campaign->GetTypeSMS()->GetId() != IdTypeSMS)
            ComboBoxSmsGroup->removeItem(i);
    }
    // The item selected by the load may have been removed, so the first remaining one is selected
    // again, or none in an empty list.
    ComboBoxSmsGroup->setCurrentIndex(ComboBoxSmsGroup->count() > 0 ? 0 : -1);
}

std::shared_ptr<TSmsGroup> TSelectTypeMessageAEnvoyer::SelectedSmsGroup() const
{
    return SelectedComboObject<TSmsGroup>(ComboBoxSmsGroup);
}

bool TSelectTypeMessageAEnvoyer::UnSmsParNumero() const { return CheckBoxDuplicateSMSPerNumber->isChecked(); }

void TSelectTypeMessageAEnvoyer::BitBtn1Click()
{
    // With no campaign selected the button does nothing and the chooser stays open.
    const std::shared_ptr<TSmsGroup> smsGroup = SelectedSmsGroup();
    if (!smsGroup)
        return;
    if (UnSmsParNumero()) {
        // Buttons No and OK: anything but OK keeps the chooser as it is.
        if (platform::dialogs().question(TSelectTypeMessageAEnvoyer::tr(chooser::kConfirmation), platform::QuestionButtons::OkNo)
            != platform::DialogButton::Ok)
            return;
    }
    OpenGenerator(smsGroup);
}

void TSelectTypeMessageAEnvoyer::OpenGenerator(const std::shared_ptr<TSmsGroup>& smsGroup)
{
    if (!smsGroup)
        return;
    // Type 17, for example, gives MessageEvaluation; a missing type becomes 0 and gives None.
    const int idType = smsGroup->GetTypeSMS() ? smsGroup->GetTypeSMS()->GetId() : 0;
    openGenerator(GeneratorForType(idType), smsGroup);
}

void TSelectTypeMessageAEnvoyer::BitBtn2Click() { close(); }

namespace {

// Centres a form on the screen when it is shown, in the size it shows in (the layout has
// set it by then); once.
class CenterWhenShown : public QObject {
public:
    // Being a child of the form, the filter is destroyed with it even if the form is never shown.
    explicit CenterWhenShown(QWidget* Form) : QObject(Form) { Form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Spontaneous show events come from the window system, such as a restored window, and must
        // not move the form.
        if (Event->type() == QEvent::Show && !Event->spontaneous()) {
            CenterForm(static_cast<QWidget*>(Watched));
            // Removed at once, so a second show before the deferred deletion does not centre the
            // form again.
            Watched->removeEventFilter(this);
            // Deferred because the object is still running its own event filter.
            deleteLater();
        }
        // Lets the form handle the event as usual; the filter only observes it.
        return false;
    }
};

// A generator opens at the centre of the screen: the chooser, its parent, is not shown when
// it opens the only campaign straight away.
void CenterGenerator(QDialog& form) { new CenterWhenShown(&form); }

} // namespace

void TSelectTypeMessageAEnvoyer::openGenerator(Generator generator, const std::shared_ptr<TSmsGroup>& smsGroup)
{
    // The screens that load their lists by the campaign's type get the campaign and the
    // one-SMS-per-number choice before they load.
    const auto openLoadingByType = [&](auto form_type, const QString& caption) {
        // The type_identity argument carries no data, only the form class to build. The form dies
        // when the lambda returns, so a replaced ShowGenerator must not keep the reference.
        typename decltype(form_type)::type form(m_session, this);
        form.setWindowTitle(m_applicationTitle + caption);
        form.SmsGroup = smsGroup;
        form.UnSmsParNumero = UnSmsParNumero();
        form.InitData();
        CenterGenerator(form);
        ShowGenerator(form);
    };
    // An error while building or loading a form destroys that form on the way out, shows its
    // message and leaves the chooser usable.
    try {
        switch (generator) {
        case Generator::ComingSoon:
            platform::dialogs().information(TSelectTypeMessageAEnvoyer::tr(chooser::kComingSoon));
            return;
        case Generator::MessageEleve: {
            TUnitEnvoieMessageQuelquonqueEleveForm form(m_session, this);
            form.setWindowTitle(m_applicationTitle + TSelectTypeMessageAEnvoyer::tr(chooser::kCaptionEleves));
            // Loads before the campaign is assigned, so this form's InitData cannot rely on
            // SmsGroup.
            form.InitData();
            form.SmsGroup = smsGroup;
            form.UnSmsParNumero = UnSmsParNumero();
            CenterGenerator(form);
            ShowGenerator(form);
            return;
        }
        case Generator::MessagePersonnel: {
            TFormGenerateSMSPersonnelEtAutre form(m_session, this);
            form.setWindowTitle(m_applicationTitle + TSelectTypeMessageAEnvoyer::tr(chooser::kCaptionPersonnel));
            form.InitData();
            form.SmsGroup = smsGroup;
            CenterGenerator(form);
            ShowGenerator(form);
            return;
        }
        // Types 1, 2 and 3 share this form; it tells them apart by the campaign it is given.
        case Generator::Evaluation:
            openLoadingByType(std::type_identity<TFormEnvoieMessageEvaluation>{}, TSelectTypeMessageAEnvoyer::tr(chooser::kCaptionMoyennes));
            return;
        case Generator::AlerteVersement:
            openLoadingByType(std::type_identity<TFormEnvoieMessageAlerteVersement>{}, TSelectTypeMessageAEnvoyer::tr(chooser::kCaptionVersements));
            return;
        case Generator::MessageEvaluation:
            openLoadingByType(std::type_identity<TFormMessageEvaluation>{}, TSelectTypeMessageAEnvoyer::tr(chooser::kCaptionMoyennes));
            return;
        case Generator::None:
            return;
        }
    } catch (const ParloError& e) {
        ShowHandlerError(e.message());
    }
}

void OpenSelectTypeMessageAEnvoyer(SessionState& session, const QString& ApplicationTitle, QWidget* Parent)
{
    // A local object: exec blocks until the user closes it, then the destructor frees the
    // campaigns.
    TSelectTypeMessageAEnvoyer chooser(session, ApplicationTitle, Parent);
    try {
        chooser.LoadCampaigns();
    } catch (const ParloError& e) {
        ShowHandlerError(e.message());
        return;
    }
    chooser.exec();
}

void OpenEvaluationMarksGenerator(SessionState& session, const QString& ApplicationTitle, QWidget* Parent,
                                  const std::function<void(QDialog&)>& Show)
{
    // Must stay the id that GeneratorForType maps to MessageEvaluation, otherwise the campaigns
    // kept by the filter would open another form.
    constexpr int kTypeNotesEvaluation = 17;
    TSelectTypeMessageAEnvoyer chooser(session, ApplicationTitle, Parent);
    // An empty Show keeps the constructor's default, exec.
    if (Show)
        chooser.ShowGenerator = Show;
    try {
        chooser.LoadCampaigns(kTypeNotesEvaluation);
    } catch (const ParloError& e) {
        ShowHandlerError(e.message());
        return;
    }
    // Counts what is left after the filter. A single campaign is already selected by LoadCampaigns
    // and opens without the confirmation question, which belongs to BitBtn1Click; two or more
    // leave the choice to the user.
    switch (chooser.ComboBoxSmsGroup->count()) {
    case 0:
        platform::dialogs().information(TSelectTypeMessageAEnvoyer::tr(chooser::kAucuneCampagneEvaluation));
        return;
    case 1:
        // Straight to the screen, with the chooser's default option (one SMS per number).
        chooser.OpenGenerator(chooser.SelectedSmsGroup());
        return;
    default:
        if (Show)
            Show(chooser);
        else
            chooser.exec();
    }
}

} // namespace parlo
