#pragma once
// Small helpers for forms and list controls.

#include <QComboBox>
#include <QListWidget>
#include <QVariant>
#include <memory>
#include <utility>

class QPlainTextEdit;
class QWidget;

namespace parlo {

// A control created on its parent under its object name: named<QComboBox>("ComboBoxClasse", this),
// named<QLabel>("LabelTitre", this, text).
template <class T, class... Args>
T* named(const QString& objectName, QWidget* parent, Args&&... args)
{
    auto* control = new T(std::forward<Args>(args)..., parent);
    control->setObjectName(objectName);
    return control;
}

// Holds what can be typed or pasted into a multi-line box to MaxLength characters (the
// length of its column): a longer text is cut at that length.
void LimitLength(QPlainTextEdit* edit, int MaxLength);

// Places a form at the centre of the screen; does nothing without a form.
void CenterForm(QWidget* form);
// Releases the objects carried by the items (in item order) and empties the list.
void FreeComboBoxObjects(QComboBox* combo);
void FreeCheckListBoxObjects(QListWidget* list);

// Objects on list items: an item carries a shared pointer in its user data, so the list
// owns it and releases it when the item is removed, the list cleared or destroyed.
inline constexpr int ItemObjectRole = Qt::UserRole + 1;

template <class T>
void AddComboItem(QComboBox* combo, const QString& text, std::shared_ptr<T> object)
{
    combo->addItem(text, QVariant::fromValue(std::move(object)));
}

template <class T>
std::shared_ptr<T> ComboObject(const QComboBox* combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return nullptr;
    return combo->itemData(index).template value<std::shared_ptr<T>>();
}

template <class T>
std::shared_ptr<T> SelectedComboObject(const QComboBox* combo)
{
    return ComboObject<T>(combo, combo ? combo->currentIndex() : -1);
}

// A checkable item of a check-list box carrying its object.
template <class T>
QListWidgetItem* AddCheckListItem(QListWidget* list, const QString& text, std::shared_ptr<T> object,
                                  bool checked = false)
{
    auto* item = new QListWidgetItem(text, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(ItemObjectRole, QVariant::fromValue(std::move(object)));
    return item;
}

template <class T>
std::shared_ptr<T> CheckListObject(const QListWidget* list, int row)
{
    if (!list || row < 0 || row >= list->count())
        return nullptr;
    return list->item(row)->data(ItemObjectRole).template value<std::shared_ptr<T>>();
}

} // namespace parlo
