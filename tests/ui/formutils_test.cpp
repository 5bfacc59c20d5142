// Form helpers: centring and the objects owned by list items.

#include "ui/formutils.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace parlo;

TEST(FormUtils, CenterFormRoundsTowardsZero)
{
    CenterForm(nullptr); // does nothing
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget form;
    // One pixel wider and taller than the screen: (-1) div 2 is 0, (-3) div 2 is -1.
    form.resize(screen.width() + 1, screen.height() + 3);
    CenterForm(&form);
    EXPECT_EQ(form.pos(), QPoint(screen.x(), screen.y() - 1));
}

TEST(FormUtils, ListsReleaseTheirObjectsInItemOrder)
{
    struct Tracked {
        QString name;
        QStringList* released;
        ~Tracked() { released->append(name); }
    };
    QStringList released;
    QComboBox combo;
    QListWidget list;
    FreeComboBoxObjects(&combo); // empty: nothing to do
    FreeCheckListBoxObjects(&list);
    for (const char* name : {"a", "b", "c"}) {
        AddComboItem(&combo, QLatin1String(name), std::make_shared<Tracked>(Tracked{QLatin1String(name), &released}));
        AddCheckListItem(&list, QLatin1String(name),
                         std::make_shared<Tracked>(Tracked{QString(QLatin1String(name)).toUpper(), &released}), true);
    }
    released.clear(); // the temporaries copied into the shared pointers
    EXPECT_EQ(ComboObject<Tracked>(&combo, 1)->name, QStringLiteral("b"));
    EXPECT_EQ(CheckListObject<Tracked>(&list, 2)->name, QStringLiteral("C"));
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);

    FreeComboBoxObjects(&combo);
    FreeCheckListBoxObjects(&list);
    EXPECT_EQ(released, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("A"),
                                     QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(list.count(), 0);
}
