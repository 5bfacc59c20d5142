#pragma once
// The window that shows the steps of a long task (see data/progress.h): application-modal
// for as long as the task runs, so that no click reaches the other windows and none
// queues up; the screen is repainted at each step; "Annuler" is offered only while the
// task reports steps that can stop.

#include "data/progress.h"

#include <QString>
#include <memory>

class QWidget;

namespace parlo {

class TProgressDialog;

class TProgressWindow {
public:
    // Shown at once with Text; ObjectName names the dialog (tests find it by that name).
    TProgressWindow(QWidget* parent, const QString& ObjectName, const QString& Text);
    ~TProgressWindow();
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;

    // The callback to hand to the task; valid for the life of this object.
    TaskProgress callback();

private:
    bool show(const TaskStep& Step);
    std::unique_ptr<TProgressDialog> m_dialog;
};

} // namespace parlo
