#pragma once
// The "Tout sélectionner" bookkeeping of a check-list box: a three-state box that shows
// whether none, all or some items are ticked, ticks or unticks every item when the user
// clicks it, and an optional "Sélection : n" label.
//
// A reload of the list never ticks an item the user did not tick: the box is recomputed
// from the ticks actually in the new list, never applied to the new items. A list whose
// reloads only filter what is shown (KeepTicks) remembers the ticks per item key, so an
// item ticked before a search is still ticked, and only it, when it shows again.

#include <QCheckBox>
#include <QListWidget>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QLabel;

namespace parlo {

// A three-state box that the user toggles between unchecked and checked: a click on a
// checked box unchecks it, a click on an unchecked or greyed box checks it. Greyed is set
// by the program only (some items selected).
class TTriStateCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TTriStateCheckBox(const QString& text, QWidget* parent);

protected:
    void nextCheckState() override;
};

// Number of checked items of a check-list box.
int CheckedCount(const QListWidget* list);
// Checks or unchecks every item without emitting the list's change signals.
void SetAllChecked(QListWidget* list, bool checked);
// The box state for a selection: unchecked for none, checked for all, greyed otherwise.
Qt::CheckState SelectionState(int checked, int count);

// The key under which a KeepTicks list remembers an item's tick (an id of its object).
inline constexpr int SelectionKeyRole = Qt::UserRole + 2;

class TTriStateSelection : public QObject {
    Q_OBJECT
public:
    enum class ReloadTicks {
        Clear,     // a reload shows a new list: nothing is ticked
        KeepTicks, // a reload filters one list: ticks are kept per item key
    };

    // Follows List's ticks and Box's clicks; Label (optional) shows "Sélection : n", with
    // AllSuffix after the count when the box ticks everything.
    TTriStateSelection(QListWidget* List, QCheckBox* Box, QLabel* Label = nullptr,
                       ReloadTicks Mode = ReloadTicks::Clear, QString AllSuffix = QString());

    // KeepTicks: whether an item never shown before comes ticked (a list that starts with
    // everything ticked, such as the fees of a reminder); unticked otherwise.
    void setNewItemsTicked(bool ticked) { m_newItemsTicked = ticked; }

    // Rebuilds the list: the items are released, Fill adds the new ones (with their key
    // under SelectionKeyRole for KeepTicks), their ticks are set as the mode says and the
    // box and label follow the ticks now in the list. No change is reported meanwhile.
    void Reload(const std::function<void()>& Fill);

    // A tick changed in the list: counts, label, box state.
    void ListClicked();
    // The box was clicked: checked ticks every item, unchecked unticks them all.
    void BoxClicked();

    int checkedCount() const { return CheckedCount(m_list); }

    // Called after each change the user made (a tick or the box), not on a reload.
    std::function<void()> OnChanged;

private:
    void rememberTicks();
    void showCount(int checked, bool all);

    QListWidget* m_list;
    QCheckBox* m_box;
    QLabel* m_label;
    ReloadTicks m_mode;
    QString m_allSuffix;
    bool m_newItemsTicked = false;
    QSet<QString> m_ticked; // KeepTicks: keys ticked, shown or not
    QSet<QString> m_seen;   // KeepTicks: keys shown at least once
};

} // namespace parlo
