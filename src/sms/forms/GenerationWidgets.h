#pragma once
// Pieces shared by the generator screens: the three-state "Tout sélectionner" box of a
// check-list box, and the progress window of a long generation.

#include "data/errors.h"
#include "sms/GenerationSMS.h"

#include <QCheckBox>
#include <QListWidget>
#include <memory>

class QProgressDialog;
class QWidget;

namespace parlo {

// A three-state box that the user toggles between unchecked and checked: a click on a
// checked or greyed box unchecks it, a click on an unchecked box checks it. Greyed is set
// by the program only (some items selected).
class TTriStateCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TTriStateCheckBox(const QString& text, QWidget* parent);

protected:
    void nextCheckState() override;
};

// A screen handler's failure: the open transaction is rolled back and the error dialog
// shows "Une erreur est survenue. Opération annulée.\r\n" and the message.
void ShowHandlerError(const QString& message);

// Runs a screen handler; an error it raises is shown with ShowHandlerError.
template <class F>
void RunGuarded(F&& handler)
{
    try {
        handler();
    } catch (const ParloError& e) {
        ShowHandlerError(e.message());
    }
}

// Number of checked items of a check-list box.
int CheckedCount(const QListWidget* list);
// Checks or unchecks every item without emitting the list's change signals.
void SetAllChecked(QListWidget* list, bool checked);
// The box state for a selection: unchecked for none, checked for all, greyed otherwise.
Qt::CheckState SelectionState(int checked, int count);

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
