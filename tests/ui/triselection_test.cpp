// The "Tout sélectionner" bookkeeping of a check-list box: the box follows the ticks, a
// click on it ticks or unticks every item, and a reload never ticks an item the user did
// not tick.

#include "ui/TriStateSelection.h"
#include "ui/formutils.h"

#include <QLabel>
#include <QListWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace parlo;

namespace {

struct Screen {
    QWidget widget;
    QListWidget* list = new QListWidget(&widget);
    TTriStateCheckBox* box = new TTriStateCheckBox(QStringLiteral("Tout sélectionner"), &widget);
    QLabel* label = new QLabel(&widget);
};

// Fills the list with the given keys (an item's text is its key).
void fill(QListWidget* list, const QStringList& keys)
{
    for (const QString& key : keys) {
        QListWidgetItem* item = AddCheckListItem(list, key, std::make_shared<QString>(key));
        item->setData(SelectionKeyRole, key);
    }
}

QStringList ticked(const QListWidget* list)
{
    QStringList keys;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            keys.append(list->item(i)->text());
    return keys;
}

} // namespace

TEST(TriStateSelection, BoxFollowsTheTicksAndTicksEverything)
{
    Screen s;
    TTriStateSelection selection(s.list, s.box, s.label, TTriStateSelection::ReloadTicks::Clear,
                                 QStringLiteral(" élève(s)"));
    int changes = 0;
    selection.OnChanged = [&] { ++changes; };
    selection.Reload([&] { fill(s.list, {"a", "b", "c"}); });
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(s.box->checkState(), Qt::Unchecked);
    EXPECT_EQ(s.label->text(), QStringLiteral("Sélection : 0"));

    s.list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(s.box->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(s.label->text(), QStringLiteral("Sélection : 1"));
    s.box->click(); // greyed → checked: everything ticked
    EXPECT_EQ(s.box->checkState(), Qt::Checked);
    EXPECT_EQ(ticked(s.list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(s.label->text(), QStringLiteral("Sélection : 3 élève(s)"));
    s.box->click(); // checked → unchecked
    EXPECT_EQ(ticked(s.list), QStringList{});
    EXPECT_EQ(s.label->text(), QStringLiteral("Sélection : 0"));
    s.box->click(); // unchecked → checked
    EXPECT_EQ(ticked(s.list), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(changes, 4);

    // A new list: nothing ticked, whatever the box showed.
    selection.Reload([&] { fill(s.list, {"d"}); });
    EXPECT_EQ(ticked(s.list), QStringList{});
    EXPECT_EQ(s.box->checkState(), Qt::Unchecked);
}

// A search that shows one contact, ticked, turns the box checked; clearing the search must
// not tick the contacts that come back.
TEST(TriStateSelection, FilteredReloadKeepsOnlyTheUsersTicks)
{
    Screen s;
    TTriStateSelection selection(s.list, s.box, nullptr, TTriStateSelection::ReloadTicks::KeepTicks);
    selection.Reload([&] { fill(s.list, {"alice", "bob", "carl"}); });
    selection.Reload([&] { fill(s.list, {"bob"}); });
    s.list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(s.box->checkState(), Qt::Checked);

    selection.Reload([&] { fill(s.list, {"alice", "bob", "carl"}); });
    EXPECT_EQ(ticked(s.list), QStringList{"bob"});
    EXPECT_EQ(s.box->checkState(), Qt::PartiallyChecked);

    // Ticks of hidden items are kept, an untick too.
    s.list->item(2)->setCheckState(Qt::Checked);
    selection.Reload([&] { fill(s.list, {"alice"}); });
    EXPECT_EQ(s.box->checkState(), Qt::Unchecked);
    selection.Reload([&] { fill(s.list, {"alice", "bob", "carl"}); });
    EXPECT_EQ(ticked(s.list), (QStringList{"bob", "carl"}));
    s.list->item(1)->setCheckState(Qt::Unchecked);
    selection.Reload([&] { fill(s.list, {"bob", "carl"}); });
    EXPECT_EQ(ticked(s.list), QStringList{"carl"});
}

TEST(TriStateSelection, NewItemsTickedByDefault)
{
    Screen s;
    TTriStateSelection selection(s.list, s.box, nullptr, TTriStateSelection::ReloadTicks::KeepTicks);
    selection.setNewItemsTicked(true);
    selection.Reload([&] { fill(s.list, {"1", "2"}); });
    EXPECT_EQ(s.box->checkState(), Qt::Checked);
    s.list->item(1)->setCheckState(Qt::Unchecked);
    selection.Reload([&] { fill(s.list, {"1", "2", "3"}); });
    EXPECT_EQ(ticked(s.list), (QStringList{"1", "3"}));
    EXPECT_EQ(s.box->checkState(), Qt::PartiallyChecked);
}
