#include "ui/ReadOnlyGrid.h"

#include <QHeaderView>
#include <QTableView>

namespace parlo {

void ConfigureReadOnlyGrid(QTableView* Grid, QAbstractItemView::SelectionMode Selection, bool StretchLastColumn)
{
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(Selection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setSectionsClickable(true);
    if (StretchLastColumn)
        Grid->horizontalHeader()->setStretchLastSection(true);
}

QTableView* CreateReadOnlyGrid(const QString& ObjectName, QWidget* Parent, QAbstractItemModel* Model,
                               QAbstractItemView::SelectionMode Selection, bool StretchLastColumn)
{
    auto* grid = new QTableView(Parent);
    grid->setObjectName(ObjectName);
    grid->setModel(Model);
    ConfigureReadOnlyGrid(grid, Selection, StretchLastColumn);
    return grid;
}

void TurnSortOver(QTableView* Grid, int Column, QString& Sens)
{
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

int CurrentGridRow(const QTableView* Grid)
{
    const int row = Grid->currentIndex().row();
    return Grid->model() && row >= 0 && row < Grid->model()->rowCount() ? row : 0;
}

} // namespace parlo
