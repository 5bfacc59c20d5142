/*
 * Runs a modal preview whose pages are drawn by the caller's Print function.
 */
#include "ui/PrintPreview.h"

#include "data/errors.h"
#include "platform/dialogs.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace parlo {

void ShowPrintPreview(const QString& Titre, const std::function<void(QPagedPaintDevice&)>& Print, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    printer.setDocName(Titre);
    // The preview's own toolbar prints; a PDF is had by choosing the PDF printer there.
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(Titre);
    // The preview can ask for its pages several times, for instance after a change of page set-up,
    // so Print must be repeatable. Holding it by reference is enough because exec blocks until the
    // preview closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&Print](QPrinter* p) {
        // An exception must not leave the slot and cross Qt's event loop.
        try {
            Print(*p);
        } catch (const ParloError& e) {
            platform::dialogs().error(e.message());
        }
    });
    preview.resize(900, 700);
    preview.exec();
}

} // namespace parlo
