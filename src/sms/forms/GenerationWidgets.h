#pragma once
// The progress window of a generation, shared by the generator screens (which also use
// the "Tout sélectionner" bookkeeping and handler errors of ui/).

#include "sms/GenerationSMS.h"
#include "ui/ProgressWindow.h"
#include "ui/ScreenErrors.h"
#include "ui/TriStateSelection.h"

class QWidget;

namespace parlo {

// The progress window of a generation: each recipient while the batch is built (with
// "Annuler"), then the storage; it closes before the result dialogs, or when the object
// is destroyed. Its callback goes to RunSmsGeneration (or GenerateSMS).
class TGenerationProgressWindow : public TProgressWindow {
public:
    explicit TGenerationProgressWindow(QWidget* parent);
};

} // namespace parlo
