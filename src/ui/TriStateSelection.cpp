/*
 * Keeps a check list, its select-all box and a count label in step. A tick in the list reaches
 * ListClicked, which derives the box and label from the list; a click on the box reaches
 * BoxClicked, which writes the list. The two do not loop, since setting the box from code emits no
 * clicked signal and SetAllChecked blocks the list's signals. Reload refills the list and, with
 * KeepTicks, restores ticks from the key sets.
 */
#include "ui/TriStateSelection.h"

#include "ui/formutils.h"

#include <QLabel>
#include <QSignalBlocker>

namespace parlo {

TTriStateCheckBox::TTriStateCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setTristate(true);
}

void TTriStateCheckBox::nextCheckState()
{
    // From greyed (some ticked) a click ticks all: the user asked to select everything.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

int CheckedCount(const QListWidget* list)
{
    int checked = 0;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ++checked;
    return checked;
}

void SetAllChecked(QListWidget* list, bool checked)
{
    const QSignalBlocker blocker(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    list->viewport()->update();
}

Qt::CheckState SelectionState(int checked, int count)
{
    // Tested first so that an empty list (0 of 0) gives unchecked, not checked; 1 of 3 gives
    // greyed.
    if (checked == 0)
        return Qt::Unchecked;
    return checked == count ? Qt::Checked : Qt::PartiallyChecked;
}

TTriStateSelection::TTriStateSelection(QListWidget* List, QCheckBox* Box, QLabel* Label, ReloadTicks Mode,
                                       QString AllSuffix)
    : QObject(List)
    , m_list(List)
    , m_box(Box)
    , m_label(Label)
    , m_mode(Mode)
    , m_allSuffix(std::move(AllSuffix))
{
    // The box, label and remembered ticks are updated before OnChanged runs, so the callback sees
    // the new state.
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        ListClicked();
        if (OnChanged)
            OnChanged();
    });
    connect(m_box, &QCheckBox::clicked, this, [this] {
        BoxClicked();
        if (OnChanged)
            OnChanged();
    });
}

void TTriStateSelection::rememberTicks()
{
    if (m_mode != ReloadTicks::KeepTicks)
        return;
    // Only keys now in the list are touched: with A and B remembered and a list showing B unticked
    // and C ticked, the set becomes A and C.
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        const QString key = item->data(SelectionKeyRole).toString();
        if (item->checkState() == Qt::Checked)
            m_ticked.insert(key);
        else
            m_ticked.remove(key);
    }
}

void TTriStateSelection::Reload(const std::function<void()>& Fill)
{
    // Must precede the release below, which removes the items that hold the ticks and keys.
    rememberTicks();
    {
        const QSignalBlocker blocker(m_list);
        FreeCheckListBoxObjects(m_list);
        Fill();
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem* item = m_list->item(i);
            bool ticked = false;
            if (m_mode == ReloadTicks::KeepTicks) {
                const QString key = item->data(SelectionKeyRole).toString();
                // The default for new items applies once per key, so one the user unticked stays
                // unticked when it shows again.
                if (!m_seen.contains(key)) {
                    m_seen.insert(key);
                    if (m_newItemsTicked)
                        m_ticked.insert(key);
                }
                ticked = m_ticked.contains(key);
            }
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    const int checked = CheckedCount(m_list);
    m_box->setCheckState(SelectionState(checked, m_list->count()));
    showCount(checked, false);
}

void TTriStateSelection::ListClicked()
{
    const int checked = CheckedCount(m_list);
    showCount(checked, false);
    m_box->setCheckState(SelectionState(checked, m_list->count()));
    rememberTicks();
}

void TTriStateSelection::BoxClicked()
{
    switch (m_box->checkState()) {
    case Qt::Checked:
        SetAllChecked(m_list, true);
        showCount(m_list->count(), true);
        break;
    case Qt::Unchecked:
        SetAllChecked(m_list, false);
        showCount(0, false);
        break;
    default:
        break;
    }
    // SetAllChecked kept itemChanged silent, so ListClicked did not record these ticks.
    rememberTicks();
}

void TTriStateSelection::showCount(int checked, bool all)
{
    if (!m_label)
        return;
    m_label->setText(tr("Sélection : ") + QString::number(checked) + (all ? m_allSuffix : QString()));
}

} // namespace parlo
