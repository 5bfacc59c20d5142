// Column widths of the read-only grids: each column as wide as its cells and title while
// the grid has room, the widest giving way first when it has not, no title ever cut; the
// list opens at its top.

#include "ui/ReadOnlyGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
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

} // namespace
