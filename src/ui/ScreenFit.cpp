/*
 * Fits top-level windows to their screen through one event filter on the application. The filter
 * sees each Show event and passes real windows to FitToScreen, which first shrinks the window,
 * then moves it.
 */
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace parlo {

namespace {

// Shows of top-level windows, fitted to their screen just before they appear.
class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show && Watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(Watched);
            const Qt::WindowType type = widget->windowType();
            // Menus, tooltips and other popups have different window types and keep their own
            // placement.
            if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet))
                FitToScreen(widget);
        }
        return false;
    }
};

} // namespace

void FitToScreen(QWidget* Window)
{
    if (!Window || !Window->isWindow())
        return;
    const QScreen* screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before the first show both sizes are equal, so the difference is empty and the estimate
    // stands in.
    QSize frame = Window->frameGeometry().size() - Window->size();
    if (frame.isEmpty())
        frame = EstimatedWindowFrame;
    // Example: an area of 1366 x 728 less a frame of 16 x 40 leaves 1350 x 688.
    const QSize room(std::max(1, area.width() - frame.width()), std::max(1, area.height() - frame.height()));
    if (Window->width() > room.width() || Window->height() > room.height()) {
        const QSize fitted = Window->size().boundedTo(room);
        // The limits change before the resize, which a larger minimum would otherwise override.
        // With that room, a size fixed at 1400 x 900 ends with minimum, maximum and size all 1350
        // x 688.
        Window->setMinimumSize(Window->minimumSize().boundedTo(fitted));
        Window->setMaximumSize(Window->maximumSize().boundedTo(room).expandedTo(fitted));
        Window->resize(fitted);
    }
    // The whole frame inside the area: the left and top edges win over the right and bottom.
    const QSize outer = Window->size() + frame;
    const QPoint at = Window->pos();
    // Example: in an area from 0 to 1366, a window 816 wide at x = 700 moves to 550.
    const int x = std::max(area.left(), std::min(at.x(), area.x() + area.width() - outer.width()));
    const int y = std::max(area.top(), std::min(at.y(), area.y() + area.height() - outer.height()));
    if (x != at.x() || y != at.y())
        Window->move(x, y);
}

void InstallScreenFit()
{
    static ScreenFitFilter* filter = nullptr;
    // Later calls do nothing; a call made before the application object exists leaves filter null,
    // so a later one can still install it.
    if (filter || !qApp)
        return;
    filter = new ScreenFitFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace parlo
