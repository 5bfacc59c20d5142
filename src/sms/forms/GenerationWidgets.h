#pragma once
// The pieces the generator screens share: the progress window of a generation and the
// read-only preview of the campaign's message (the screens also use the
// "Tout sélectionner" bookkeeping and handler errors of ui/).

#include "sms/GenerationSMS.h"
#include "sms/MessagePreview.h"
#include "sms/forms/SendTimeChooser.h"
#include "ui/ProgressWindow.h"
#include "ui/ScreenErrors.h"
#include "ui/TriStateSelection.h"

#include <QGroupBox>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace parlo {

// The progress window of a generation: each recipient while the batch is built (with
// "Annuler"), then the storage; it closes before the result dialogs, or when the object
// is destroyed. Its callback goes to RunSmsGeneration (or GenerateSMS).
class TGenerationProgressWindow : public TProgressWindow {
public:
    explicit TGenerationProgressWindow(QWidget* parent);
};

// "Aperçu du message": the text one recipient will receive (read-only), its counter
// "N Caractère(s)/160, soit K SMS", and the SMS units of all the recipients.
class TMessagePreviewPanel : public QGroupBox {
public:
    explicit TMessagePreviewPanel(QWidget* parent);

    void Show(const TMessagePreview& Preview);
    // The recipients' texts could not be read (a database failure): the mask, and why.
    void ShowUnavailable(const QString& Mask, const QString& Why);
    // The preview of Mask over what Recipients returns; when reading them fails, the mask
    // and why.
    void ShowRecipients(const QString& Mask, const std::function<QList<TSmsRecipient>()>& Recipients);

    QPlainTextEdit* MemoApercu = nullptr;
    QLabel* LabelApercuCompteur = nullptr;
    QLabel* LabelApercuTotal = nullptr;
};

// The subject box of a generator screen: held to the column's length, and it says that
// the subject is stored with each SMS and is not part of the message.
void SetupSubjectEdit(QLineEdit* edit);
inline const char* const kSubjectToolTip =
    QT_TRANSLATE_NOOP("parlo::GenerationWidgets", "L'objet est enregistré avec chaque SMS pour le retrouver dans les listes ; "
                   "il ne fait pas partie du texte envoyé.");

// The buttons of a class generator screen, "&Génerer les SMS" (BitBtnEnvoyer) and "&Fermer"
// (BitBtnFermer), neither a default button, in a row pushed to the right, after the
// choice of the sending time (TSendTimeChooser).
QHBoxLayout* ClassGeneratorButtons(QWidget* Screen, QPushButton*& Envoyer, QPushButton*& Fermer);

// "Génerer les SMS" of a class generator screen: with no class chosen, the error dialog;
// else a generation over what Recipients returns (the students of the class still to
// message: none, and the dialog says they all were), after the confirmation, with the
// progress window opening once confirmed and Subject as each SMS's subject. The SMS wait
// until the time chosen on the screen's TSendTimeChooser, when it says later.
void GenerateForClass(QWidget* Screen, const QString& Annee, bool ClassChosen,
                      const std::shared_ptr<TSmsGroup>& SmsGroup, bool UnSmsParNumero, const QString& Subject,
                      const std::function<QList<TSmsRecipient>()>& Recipients);

// The index, among the ticked items of a check-list box, of the current item when it is
// ticked; 0 (the first ticked) otherwise.
int CurrentTickedIndex(const QListWidget* List);

} // namespace parlo
