#pragma once
// Opening a list row's details from the keyboard as well as the mouse.

#include <functional>

class QAbstractItemView;

namespace parlo {

// Runs Open when a row of View is double-clicked or when Enter/Return is pressed while
// the view has the focus and a current row (the key then stays in the view, so that it
// does not also press the dialog's default button). Tab leaves the view for the next
// control instead of moving between cells.
void OpenRowOnEnterOrDoubleClick(QAbstractItemView* View, std::function<void()> Open);

} // namespace parlo
