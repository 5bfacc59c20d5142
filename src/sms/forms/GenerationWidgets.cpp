#include "sms/forms/GenerationWidgets.h"

#include <QApplication>
#include <QProgressDialog>

namespace parlo {

TGenerationProgressWindow::TGenerationProgressWindow(QWidget* parent)
    : m_dialog(std::make_unique<QProgressDialog>(QStringLiteral("Génération des SMS en cours..."), QString(), 0, 1,
                                                 parent))
{
    m_dialog->setObjectName(QStringLiteral("ProgressDialogGeneration"));
    m_dialog->setWindowTitle(parent ? parent->windowTitle() : QString());
    m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

TGenerationProgressWindow::~TGenerationProgressWindow() { m_dialog->close(); }

TGenerationProgress TGenerationProgressWindow::callback()
{
    QProgressDialog* dialog = m_dialog.get();
    return [dialog](int done, int total) {
        if (dialog->maximum() != total)
            dialog->setMaximum(total);
        dialog->setValue(done);
        if (done == total) {
            if (!dialog->isVisible()) {
                // A short run: cancel the pending show, so the window does not appear later
                // over the result dialogs and take their focus.
                dialog->reset();
                return;
            }
            // The batch is then stored in one go: the window says so until the run ends.
            dialog->setLabelText(QStringLiteral("Enregistrement des SMS dans la base de données..."));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
}

} // namespace parlo
