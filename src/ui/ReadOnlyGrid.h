#pragma once
// The set-up shared by the read-only grids of the list screens.

#include <QAbstractItemView>
#include <QString>

class QTableView;

namespace parlo {

// A grid that shows rows and lets the user pick them without editing: whole rows are
// selected (one at a time unless Selection says otherwise), cells are not editable, the row
// header is hidden and the column titles answer clicks (for sorting); the last column takes
// the width left over unless StretchLastColumn is false.
void ConfigureReadOnlyGrid(QTableView* Grid,
                           QAbstractItemView::SelectionMode Selection = QAbstractItemView::SingleSelection,
                           bool StretchLastColumn = true);

// A read-only grid (as above) over Model, created on Parent under ObjectName.
QTableView* CreateReadOnlyGrid(const QString& ObjectName, QWidget* Parent, QAbstractItemModel* Model,
                               QAbstractItemView::SelectionMode Selection = QAbstractItemView::SingleSelection,
                               bool StretchLastColumn = true);

// The title-click sort: turns the direction Sens ("asc" or "desc") over and shows it on
// the grid's header at Column.
void TurnSortOver(QTableView* Grid, int Column, QString& Sens);

// Makes the first row of the grid the current one, when it has rows.
void SelectFirstRow(QTableView* Grid);

// The grid's current row, or the first row when none is current (or the grid is empty).
int CurrentGridRow(const QTableView* Grid);

} // namespace parlo
