#include "sms/forms/GenerationWidgets.h"

#include "data/maindatamodule.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QProgressDialog>
#include <QSignalBlocker>

namespace parlo {

TTriStateCheckBox::TTriStateCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setTristate(true);
}

void TTriStateCheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
}

void ShowHandlerError(const QString& message)
{
    if (TMainDataModule::hasCurrent())
        TMainDataModule::current().RollbackTransaction();
    platform::dialogs().error(QStringLiteral("Une erreur est survenue. Opération annulée.\r\n") + message);
}

int CheckedCount(const QListWidget* list)
{
    int checked = 0;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ++checked;
    return checked;
}

void SetAllChecked(QListWidget* list, bool checked)
{
    const QSignalBlocker blocker(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    list->viewport()->update();
}

Qt::CheckState SelectionState(int checked, int count)
{
    if (checked == 0)
        return Qt::Unchecked;
    return checked == count ? Qt::Checked : Qt::PartiallyChecked;
}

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
