#pragma once
// The print preview the printed reports share (statistics, listing): A4, the preview's own
// toolbar to print or to choose the PDF printer, a printing failure shown through the
// dialog layer.

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace parlo {

// The print preview of a printed document, shown modally over parent.
void ShowPrintPreview(const QString& Titre, const std::function<void(QPagedPaintDevice&)>& Print, QWidget* parent);

} // namespace parlo
