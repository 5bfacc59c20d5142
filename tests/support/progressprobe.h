#pragma once
// Watches the progress windows of long tasks while a test drives a screen: records the
// name and each label of the application-modal progress dialog that is up, and presses
// its "Annuler" when the label matches what the test asks for.

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace parlo::test {

class ProgressProbe {
public:
    ProgressProbe()
    {
        // Fires whenever the task lets events through, as the window does at each step.
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start();
    }
    // Presses "Annuler" the first time a label satisfies When.
    void cancelWhen(std::function<bool(const QString& label)> When) { m_cancelWhen = std::move(When); }

    QStringList names;       // object names of the modal progress dialogs seen, in order
    QStringList labels;      // their labels, each once, in order
    QStringList cancellable; // the labels shown with an "Annuler" button
    bool cancelled = false;

private:
    void look()
    {
        auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (!names.contains(dialog->objectName()))
            names.append(dialog->objectName());
        const QString label = dialog->labelText();
        if (!labels.contains(label))
            labels.append(label);
        QPushButton* cancel = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == QStringLiteral("Annuler"))
                cancel = b;
        if (cancel && !cancellable.contains(label))
            cancellable.append(label);
        if (cancel && !cancelled && m_cancelWhen && m_cancelWhen(label)) {
            cancelled = true;
            cancel->click();
        }
    }

    QTimer m_timer;
    std::function<bool(const QString&)> m_cancelWhen;
};

} // namespace parlo::test
