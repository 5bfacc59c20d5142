#pragma once
// Small helpers for forms and list controls.

class QWidget;
class QComboBox;
class QListWidget;

namespace parlo {

// Places a form at the centre of the screen; does nothing without a form.
void CenterForm(QWidget* form);
// Releases the objects carried by the items (in item order) and empties the list.
void FreeComboBoxObjects(QComboBox* combo);
void FreeCheckListBoxObjects(QListWidget* list);

} // namespace parlo
