#include "ui/ProgressWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressDialog>

namespace parlo {

// A progress dialog that cannot be closed or escaped from while the task cannot stop.
class TProgressDialog : public QProgressDialog {
public:
    using QProgressDialog::QProgressDialog;
    bool canStop = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Escape && !canStop) {
            e->accept();
            return;
        }
        QProgressDialog::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (!canStop) {
            e->ignore();
            return;
        }
        QProgressDialog::closeEvent(e);
    }
};

TProgressWindow::TProgressWindow(QWidget* parent, const QString& ObjectName, const QString& Text)
    : m_dialog(std::make_unique<TProgressDialog>(Text, QString(), 0, 0, parent))
{
    m_dialog->setObjectName(ObjectName);
    m_dialog->setWindowTitle(QCoreApplication::translate("parlo::TProgressWindow", "Parlo"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
    QCoreApplication::processEvents();
}

TProgressWindow::~TProgressWindow()
{
    if (m_dialog->isVisible()) {
        // Input queued during the last step is delivered while the dialog still blocks
        // the other windows, so it is dropped.
        QCoreApplication::processEvents();
        m_dialog->hide();
    }
}

TaskProgress TProgressWindow::callback()
{
    return [this](const TaskStep& Step) { return show(Step); };
}

bool TProgressWindow::show(const TaskStep& Step)
{
    TProgressDialog& d = *m_dialog;
    if (Step.Finished) {
        // The task's result dialogs follow: the window goes, and input queued until now
        // is dropped first.
        if (d.isVisible()) {
            QCoreApplication::processEvents();
            d.hide();
        }
        return true;
    }
    if (Step.CanStop && d.wasCanceled())
        return false;
    if (!d.isVisible())
        d.show();
    if (Step.CanStop != d.canStop) {
        d.canStop = Step.CanStop;
        if (Step.CanStop)
            d.setCancelButtonText(QCoreApplication::translate("parlo::TProgressWindow", "Annuler"));
        else
            d.setCancelButton(nullptr);
    }
    if (!Step.Text.isEmpty() && d.labelText() != Step.Text)
        d.setLabelText(Step.Text);
    const int total = Step.Total > 0 ? Step.Total : 0;
    if (d.maximum() != total)
        d.setRange(0, total);
    if (total > 0)
        d.setValue(qBound(0, Step.Done, total));
    // The window stays painted and the cancel button answers; input meant for the other
    // windows is refused while this one is up.
    QCoreApplication::processEvents();
    return !(Step.CanStop && d.wasCanceled());
}

} // namespace parlo
