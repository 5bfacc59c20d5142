// Column widths of the read-only grids: each column as wide as its cells and title while
// the grid has room, the widest giving way first when it has not, no title ever cut; the
// list opens at its top; a cell too narrow for its text shows it whole as a tooltip.

#include "ui/ReadOnlyGrid.h"

#include <QApplication>
#include <QHelpEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace parlo;

namespace {

int contentWidth(QTableView& grid, int column)
{
    return std::max(grid.horizontalHeader()->sectionSizeHint(column),
                    static_cast<QAbstractItemView&>(grid).sizeHintForColumn(column));
}

TEST(ReadOnlyGrid, ColumnsFitTheirContentsWithinTheGrid)
{
    struct Case {
        const char* name;
        int gridWidth;
        bool roomForAll;
    };
    const Case cases[] = {{"wide grid", 1200, true}, {"narrow grid", 420, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(0, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("Créé le"), QStringLiteral("Type"), QStringLiteral("Campagne")});
        for (int row = 0; row < 1000; ++row)
            model.appendRow({new QStandardItem(QStringLiteral("14/12/2026 09:15")),
                             new QStandardItem(QStringLiteral("Message libre aux parents d'élèves de la classe")),
                             new QStandardItem(QStringLiteral("Réunion des parents du premier trimestre %1").arg(row))});
        QTableView grid;
        grid.setModel(&model);
        ConfigureReadOnlyGrid(&grid, QAbstractItemView::SingleSelection, false);
        grid.resize(c.gridWidth, 300);
        grid.scrollTo(model.index(999, 0));
        grid.show();
        QApplication::processEvents();

        QHeaderView* header = grid.horizontalHeader();
        int total = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i)) << "title cut in column " << i;
            total += header->sectionSize(i);
        }
        if (c.roomForAll) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(header->sectionSize(i), contentWidth(grid, i)) << i;
        } else {
            EXPECT_LE(total, grid.viewport()->width());
            // The date column keeps its width; the long ones share what is left.
            EXPECT_EQ(header->sectionSize(0), contentWidth(grid, 0));
            EXPECT_LT(header->sectionSize(1), contentWidth(grid, 1));
            EXPECT_LT(header->sectionSize(2), contentWidth(grid, 2));
        }
        EXPECT_EQ(grid.verticalScrollBar()->value(), 0) << "the list opens at its top";
    }
}

// Hovering a cell: a cut text is shown whole as a tooltip, a text that fits shows none.
TEST(ReadOnlyGrid, CutCellShowsItsWholeTextAsTooltip)
{
    const QString date = QStringLiteral("14/12/2026");
    const QString campagne = QStringLiteral("Rappel des frais de scolarité de la deuxième tranche, classes de sixième");
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Campagne")});
    model.appendRow({new QStandardItem(date), new QStandardItem(campagne)});
    QTableView grid;
    grid.setModel(&model);
    ConfigureReadOnlyGrid(&grid, QAbstractItemView::SingleSelection, false);
    grid.resize(260, 200);
    grid.show();
    QApplication::processEvents();
    ASSERT_LT(grid.horizontalHeader()->sectionSize(1), contentWidth(grid, 1)) << "the long cell must be cut";
    ASSERT_EQ(grid.horizontalHeader()->sectionSize(0), contentWidth(grid, 0));

    auto hover = [&grid](int column) {
        const QPoint at = grid.visualRect(grid.model()->index(0, column)).center();
        QHelpEvent event(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &event);
    };
    hover(0);
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    hover(1);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), campagne);
    QToolTip::hideText();
}

} // namespace
