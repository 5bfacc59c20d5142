#pragma once
// The progress window of a long generation, shared by the generator screens (which also
// use the "Tout sélectionner" bookkeeping and handler errors of ui/).

#include "sms/GenerationSMS.h"
#include "ui/ScreenErrors.h"
#include "ui/TriStateSelection.h"

#include <memory>

class QProgressDialog;
class QWidget;

namespace parlo {

// A progress window for building a batch, shown by itself when the run lasts; it keeps the
// screen repainted and tells how far the run is, then that the batch is being stored; it
// closes when the object is destroyed.
class TGenerationProgressWindow {
public:
    explicit TGenerationProgressWindow(QWidget* parent);
    ~TGenerationProgressWindow();
    TGenerationProgressWindow(const TGenerationProgressWindow&) = delete;
    TGenerationProgressWindow& operator=(const TGenerationProgressWindow&) = delete;

    // The callback to hand to the batch builder.
    TGenerationProgress callback();

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace parlo
