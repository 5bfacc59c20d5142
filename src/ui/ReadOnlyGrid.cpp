#include "ui/ReadOnlyGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <numeric>

namespace parlo {

namespace {

// Keeps a grid's columns sized to their contents within the grid's width, the grid at the
// top of its list when it opens, and shows the whole text of a cell too narrow for it as a
// tooltip. Owned by the grid.
class GridColumnFitter : public QObject {
public:
    explicit GridColumnFitter(QTableView* Grid) : QObject(Grid), m_grid(Grid), m_viewport(Grid->viewport())
    {
        Grid->installEventFilter(this);
        m_viewport->installEventFilter(this);
        Grid->setTextElideMode(Qt::ElideRight);
        Grid->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    }

    // Follows Model's changes of rows and columns (after setModel).
    void watch(QAbstractItemModel* Model)
    {
        // A second call with the same model must not connect again, or each change would call
        // refitLater twice.
        if (m_model == Model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = Model;
        if (!Model)
            return;
        connect(Model, &QAbstractItemModel::modelReset, this, &GridColumnFitter::refitLater);
        connect(Model, &QAbstractItemModel::layoutChanged, this, &GridColumnFitter::refitLater);
        connect(Model, &QAbstractItemModel::rowsInserted, this, &GridColumnFitter::refitLater);
        connect(Model, &QAbstractItemModel::columnsInserted, this, &GridColumnFitter::refitLater);
        connect(Model, &QAbstractItemModel::dataChanged, this, &GridColumnFitter::refitLater);
        connect(Model, &QAbstractItemModel::headerDataChanged, this, &GridColumnFitter::refitLater);
        refitLater();
    }

protected:
    // The grid's own events still come here while it is being destroyed (its children are
    // removed once it is no longer a table view): only the watched pointers are compared,
    // and the grid is used as a table view only for the events of a living grid.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Watched == m_grid) {
            if (Event->type() == QEvent::Show && !m_opened) {
                // A list opens at its top and left edge whatever row is current.
                m_opened = true;
                fitColumns();
                m_grid->scrollToTop();
                m_grid->horizontalScrollBar()->setValue(0);
            } else if (Event->type() == QEvent::Resize) {
                fitColumns();
            } else if (Event->type() == QEvent::Hide) {
                m_opened = false;
            }
        } else if (Watched == m_viewport.data() && Event->type() == QEvent::ToolTip) {
            return showCutText(static_cast<QHelpEvent*>(Event));
        }
        return false;
    }

private:
    void refitLater()
    {
        // A burst of signals costs one fit: if 200 insertions are signalled before the event loop
        // runs again, the first queues the call and the other 199 return here.
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(this, [this] {
            // Cleared before the fit, so that a change signalled during it can queue another.
            m_pending = false;
            fitColumns();
        }, Qt::QueuedConnection);
    }

    // Each column as wide as its cells and title; when the grid is too narrow for that, the
    // widest columns give up room first, none narrower than its title.
    void fitColumns()
    {
        // A hidden grid is skipped without loss, since its next Show fits the columns.
        if (!m_grid->model() || !m_grid->isVisible())
            return;
        QHeaderView* header = m_grid->horizontalHeader();
        const int count = header->count();
        if (count == 0)
            return;
        // Hidden columns keep 0 in both lists and so add nothing to the total width.
        std::vector<int> wanted(count, 0), titles(count, 0);
        int largest = 0;
        for (int i = 0; i < count; ++i) {
            if (header->isSectionHidden(i))
                continue;
            titles[i] = header->sectionSizeHint(i);
            // The cast is needed because sizeHintForColumn is public in QAbstractItemView but
            // protected in QTableView; the call is still virtual.
            wanted[i] = std::max(titles[i], static_cast<const QAbstractItemView*>(m_grid)->sizeHintForColumn(i));
            largest = std::max(largest, wanted[i]);
        }
        const int room = m_grid->viewport()->width();
        // The grid's total width with columns cut to cap but never below their titles. It cannot
        // shrink as cap grows, which the search below relies on.
        auto widthUnder = [&](int cap) {
            int total = 0;
            for (int i = 0; i < count; ++i)
                total += std::max(titles[i], std::min(wanted[i], cap));
            return total;
        };
        // The largest cap on a column's width that lets every column fit.
        int cap = largest;
        // Example: wanted widths 50, 120 and 300, titles 40, 60 and 80, room 350. The full 470
        // does not fit; the search ends at cap 180, giving 50 + 120 + 180 = 350, so only the
        // widest column is cut.
        if (widthUnder(cap) > room) {
            int low = 0;
            int high = largest;
            while (low < high) {
                // Rounded up so that the search ends: with low 4 and high 5, rounding down would
                // give 4 and could leave low at 4 for ever.
                const int middle = (low + high + 1) / 2;
                if (widthUnder(middle) <= room)
                    low = middle;
                else
                    high = middle - 1;
            }
            // When the titles alone exceed the room, no cap fits and low stays 0; each column then
            // gets its title's width and the total is wider than the viewport.
            cap = low;
        }
        for (int i = 0; i < count; ++i)
            if (!header->isSectionHidden(i))
                header->resizeSection(i, std::max(titles[i], std::min(wanted[i], cap)));
    }

    bool showCutText(QHelpEvent* Event)
    {
        const QModelIndex index = m_grid->indexAt(Event->pos());
        // A tooltip supplied by the model wins: false leaves the event to the view.
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = m_grid->visualRect(index);
        // The cell's text margins, as the item delegate draws them.
        const int margins = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1);
        // The text fits, so a tooltip left from another cell is removed and the request ends here.
        if (text.isEmpty() || m_grid->fontMetrics().horizontalAdvance(text) + margins <= cell.width()) {
            QToolTip::hideText();
            Event->ignore();
            return true;
        }
        // Passing the cell's rectangle makes the tooltip disappear once the mouse leaves that
        // cell.
        QToolTip::showText(Event->globalPos(), text, m_grid->viewport(), cell);
        return true;
    }

    QTableView* m_grid;
    QPointer<QWidget> m_viewport;
    // Becomes null when the model is destroyed, so watch never disconnects from a dead object.
    QPointer<QAbstractItemModel> m_model;
    bool m_pending = false;
    bool m_opened = false;
};

} // namespace

void ConfigureReadOnlyGrid(QTableView* Grid, QAbstractItemView::SelectionMode Selection, bool StretchLastColumn)
{
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(Selection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionsClickable(true);
    if (StretchLastColumn)
        Grid->horizontalHeader()->setStretchLastSection(true);
    GridColumnFitter* fitter = nullptr;
    // Configuring a grid again reuses its fitter. The class has no Q_OBJECT macro, so dynamic_cast
    // is what identifies it among the children.
    for (QObject* child : Grid->children())
        if ((fitter = dynamic_cast<GridColumnFitter*>(child)))
            break;
    if (!fitter)
        fitter = new GridColumnFitter(Grid);
    // Only the model set at this moment is watched; after a later setModel the grid has to be
    // configured again.
    fitter->watch(Grid->model());
}

QTableView* CreateReadOnlyGrid(const QString& ObjectName, QWidget* Parent, QAbstractItemModel* Model,
                               QAbstractItemView::SelectionMode Selection, bool StretchLastColumn)
{
    auto* grid = new QTableView(Parent);
    grid->setObjectName(ObjectName);
    // Must come before the configuration, which hands the grid's model to the fitter.
    grid->setModel(Model);
    ConfigureReadOnlyGrid(grid, Selection, StretchLastColumn);
    return grid;
}

void TurnSortOver(QTableView* Grid, int Column, QString& Sens)
{
    // Any value other than "asc", an empty one included, becomes "asc", so a first click sorts
    // ascending.
    Sens = Sens == QLatin1String("asc") ? QStringLiteral("desc") : QStringLiteral("asc");
    Grid->horizontalHeader()->setSortIndicatorShown(true);
    Grid->horizontalHeader()->setSortIndicator(Column, Sens == QLatin1String("asc") ? Qt::AscendingOrder
                                                                                   : Qt::DescendingOrder);
}

void SelectFirstRow(QTableView* Grid)
{
    if (Grid->model() && Grid->model()->rowCount() > 0)
        Grid->setCurrentIndex(Grid->model()->index(0, 0));
}

// An invalid current index has row -1 and gives 0. An empty grid gives 0 as well, so the result
// does not prove that a row exists.
int CurrentGridRow(const QTableView* Grid)
{
    const int row = Grid->currentIndex().row();
    return Grid->model() && row >= 0 && row < Grid->model()->rowCount() ? row : 0;
}

} // namespace parlo
