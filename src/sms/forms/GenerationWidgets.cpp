/*
 * Gives the SMS generator screens their common parts: the preview of a message, the subject box,
 * the button row and the generation for one class. The preview and the generation receive the
 * recipients as a function and call it themselves, so the list is read at the moment it is needed.
 * In the preview a failed reading is shown in the panel. A generation goes through a fixed order:
 * class, sending time, recipients, batch, confirmation, then the progress window.
 */
#include "sms/forms/GenerationWidgets.h"

#include "data/errors.h"
#include "platform/dialogs.h"
#include "sms/ColumnLengths.h"
#include "sms/MessageMoyenne.h"
#include "ui/ListScreen.h"
#include "ui/formutils.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

namespace parlo {

TGenerationProgressWindow::TGenerationProgressWindow(QWidget* parent)
    : TProgressWindow(parent, QStringLiteral("ProgressDialogGeneration"), QCoreApplication::translate("parlo::GenerationWidgets", "Génération des SMS en cours..."))
{
}

TMessagePreviewPanel::TMessagePreviewPanel(QWidget* parent)
    : QGroupBox(QCoreApplication::translate("parlo::GenerationWidgets", "Aperçu du message"), parent)
{
    setObjectName(QStringLiteral("GroupBoxApercu"));
    MemoApercu = named<QPlainTextEdit>(QStringLiteral("MemoApercu"), this);
    MemoApercu->setReadOnly(true);
    MemoApercu->setTabChangesFocus(true);
    // About four lines: an SMS of 160 characters shows whole on a screen of usual width.
    MemoApercu->setFixedHeight(QFontMetrics(MemoApercu->font()).lineSpacing() * 4 + 12);
    LabelApercuCompteur = named<QLabel>(QStringLiteral("LabelApercuCompteur"), this);
    LabelApercuTotal = named<QLabel>(QStringLiteral("LabelApercuTotal"), this);
    auto* counters = new QHBoxLayout;
    counters->addWidget(LabelApercuCompteur);
    counters->addStretch();
    counters->addWidget(LabelApercuTotal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MemoApercu);
    layout->addLayout(counters);
    // Starts from an empty preview; Show writes to the memo and both labels, so it comes after
    // their creation.
    Show(PreviewMessage(QString(), {}));
}

void TMessagePreviewPanel::Show(const TMessagePreview& Preview)
{
    // Setting the text again would move the cursor and the scrolling back to the start, so an
    // unchanged text is left alone.
    if (MemoApercu->toPlainText() != Preview.Text)
        MemoApercu->setPlainText(Preview.Text);
    LabelApercuCompteur->setText(Preview.Counter);
    LabelApercuTotal->setText(PreviewTotalText(Preview));
}

void TMessagePreviewPanel::ShowUnavailable(const QString& Mask, const QString& Why)
{
    // Show also writes the total label, so the reason has to be set after it or it would be
    // overwritten.
    Show(PreviewMessage(Mask, {}));
    LabelApercuTotal->setText(QCoreApplication::translate("parlo::GenerationWidgets", "Total indisponible : ") + Why);
}

void SetupSubjectEdit(QLineEdit* edit)
{
    edit->setMaxLength(columns::kSmsObjet);
    edit->setToolTip(QCoreApplication::translate("parlo::GenerationWidgets", kSubjectToolTip));
    edit->setPlaceholderText(QCoreApplication::translate("parlo::GenerationWidgets", "enregistré avec chaque SMS, hors du texte envoyé"));
}

// Counts the ticked items above the current one: with A ticked, B not and C ticked and current,
// the result is 1. It is also 0 when nothing is ticked, so the caller can't take the result as
// proof that a recipient exists.
int CurrentTickedIndex(const QListWidget* List)
{
    const QListWidgetItem* current = List->currentItem();
    if (!current || current->checkState() != Qt::Checked)
        return 0;
    int index = 0;
    for (int i = 0; i < List->count() && List->item(i) != current; ++i)
        if (List->item(i)->checkState() == Qt::Checked)
            ++index;
    return index;
}

void TMessagePreviewPanel::ShowRecipients(const QString& Mask,
                                          const std::function<QList<TSmsRecipient>()>& Recipients)
{
    // Recipients is called inside the try, so its ParloError ends up in the panel; an exception of
    // another type still goes to the caller.
    try {
        Show(PreviewMessage(Mask, Recipients()));
    } catch (const ParloError& e) {
        ShowUnavailable(Mask, e.message());
    }
}

QHBoxLayout* ClassGeneratorButtons(QWidget* Screen, QPushButton*& Envoyer, QPushButton*& Fermer)
{
    Envoyer = named<QPushButton>(QStringLiteral("BitBtnEnvoyer"), Screen, QCoreApplication::translate("parlo::GenerationWidgets", "&Génerer les SMS"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the subject box
    // could then start a generation.
    Envoyer->setAutoDefault(false);
    Fermer = named<QPushButton>(QStringLiteral("BitBtnFermer"), Screen, QCoreApplication::translate("parlo::GenerationWidgets", "&Fermer"));
    Fermer->setAutoDefault(false);
    QHBoxLayout* row = RightAlignedButtons({Envoyer, Fermer});
    row->insertWidget(0, new TSendTimeChooser(Screen));
    return row;
}

void GenerateForClass(QWidget* Screen, const QString& Annee, bool ClassChosen,
                      const std::shared_ptr<TSmsGroup>& SmsGroup, bool UnSmsParNumero, const QString& Subject,
                      const std::function<QList<TSmsRecipient>()>& Recipients)
{
    if (!ClassChosen) {
        platform::dialogs().error(resultats::kClasseRequise);
        return;
    }
    if (!SmsGroup)
        return;
    // Kept in the function's scope so that it is still alive while RunSmsGeneration runs below.
    // When ScheduleFromScreen returns false, the click ends here, before the recipients are read.
    std::optional<schedule::ScheduledStorage> scheduled;
    if (!ScheduleFromScreen(Screen, scheduled))
        return;
    // The window opens once the user has confirmed (the question comes after the class is
    // read and the batch built), then shows the storage.
    std::optional<TGenerationProgressWindow> progress;
    // Answers true as long as no window is open, and passes the steps to the window afterwards.
    // The capture is by reference because progress is filled later, inside the callback below.
    const TaskProgress toWindow = [&progress](const TaskStep& Step) { return !progress || progress->callback()(Step); };
    RunSmsGeneration(Annee, [&](const QString& sender, TSMSList& batch) {
        const QList<TSmsRecipient> recipients = Recipients();
        // The callback returns nothing, so it throws TGenerationEnded to stop without a batch.
        if (recipients.isEmpty()) {
            platform::dialogs().information(resultats::kDejaEnvoye);
            throw TGenerationEnded();
        }
        // The batch is built first so that the question says how many of the recipients the
        // one-SMS-per-number rule keeps.
        batch = BuildSmsBatch(recipients, UnSmsParNumero ? TPhoneNumberRule::CampaignAndRun : TPhoneNumberRule::None,
                              SmsGroup, sender, Subject);
        // With 30 recipients and 26 messages left by the number rule, the question receives 26 and
        // 30. A refusal throws before the window is created.
        if (!platform::dialogs().confirm(generation::ConfirmationTextEleves(SmsGroup, static_cast<int>(batch.size()),
                                                                            static_cast<int>(recipients.size()))))
            throw TGenerationEnded();
        // The window belongs to this function's local variable, so it is destroyed on return, even
        // when an exception passes through.
        progress.emplace(Screen);
    }, toWindow);
}

} // namespace parlo
