/*
 * Opens the current row of a view through one callback reached by two paths: an event filter
 * catches the Enter keys and a signal connection catches double-clicks.
 */
#include "ui/GridActivation.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace parlo {
namespace {

class EnterOpensRow final : public QObject {
public:
    // The view is the parent, so it owns the filter and m_view stays valid while the filter lives.
    EnterOpensRow(QAbstractItemView* view, std::function<void()> open)
        : QObject(view), m_view(view), m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // With no current row the key goes on to its usual handling.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_view->currentIndex().isValid()) {
                m_open();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* m_view;
    std::function<void()> m_open;
};

} // namespace

void OpenRowOnEnterOrDoubleClick(QAbstractItemView* View, std::function<void()> Open)
{
    View->setTabKeyNavigation(false);
    // Open is copied, not moved, because the lambda below needs it too.
    View->installEventFilter(new EnterOpensRow(View, Open));
    QObject::connect(View, &QAbstractItemView::doubleClicked, View, [Open](const QModelIndex& index) {
        if (index.isValid())
            Open();
    });
}

} // namespace parlo
