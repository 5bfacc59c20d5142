/*
 * Turns a grid's model into a CSV file. ExportGridToCsv obtains a path, loads the rows still to be
 * fetched and calls WriteCsvFile, which writes the text built by ModelToCsv, where each title and
 * cell passes through the same escaping. Write failures travel up as ParloError and become a
 * message in ExportGridToCsv. The installed file chooser is the one piece of shared state.
 */
#include "ui/CsvExport.h"

#include "data/errors.h"
#include "platform/dialogs.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>

namespace parlo {

namespace {

// A cell a spreadsheet would read as a formula ("=", "+", "-", "@", or a tab or carriage
// return in front of one) is written as text: a leading apostrophe, which the spreadsheet
// shows as the usual "text" mark. Names, texts and gateway answers come from outside.
bool looksLikeFormula(const QString& text)
{
    // front() must not be called on an empty string.
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
        || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
}

// The apostrophe goes on before the quoting so that it ends up inside the quotes: =A1;"x" first
// becomes '=A1;"x" and then "'=A1;""x""". A plain negative number is marked too: -5 gives '-5.
QString field(const QString& cell)
{
    const QString text = looksLikeFormula(cell) ? QLatin1Char('\'') + cell : cell;
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added; the other way round, the outer pair
    // would be doubled as well.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

CsvFileChooser& chooser()
{
    // Starts out empty, which ExportGridToCsv takes as the order to use the real file dialog.
    static CsvFileChooser current;
    return current;
}

} // namespace

// Reads the rows the model holds now and fetches none, so a caller with a lazily loaded model must
// load it first. A model without rows still gives the title line.
QString ModelToCsv(const QAbstractItemModel& model)
{
    QString csv;
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c)
        cells.append(field(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    csv += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    for (int r = 0; r < model.rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < model.columnCount(); ++c)
            cells.append(field(model.data(model.index(r, c), Qt::DisplayRole).toString()));
        csv += cells.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return csv;
}

void WriteCsvFile(const QAbstractItemModel& model, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failure
    // leaves an existing file untouched. It also remembers write errors, which is why commit() is
    // the one result checked after the writes.
    QSaveFile file(path);
    // Opened without the Text flag: on Windows that flag would turn each CR LF already in the text
    // into CR CR LF.
    if (!file.open(QIODevice::WriteOnly))
        throw ParloError(QCoreApplication::translate("parlo::CsvExport", "Impossible d'écrire le fichier ") + QDir::toNativeSeparators(path) + QStringLiteral(" : ")
                         + file.errorString());
    file.write("\xEF\xBB\xBF");
    file.write(ModelToCsv(model).toUtf8());
    if (!file.commit())
        throw ParloError(QCoreApplication::translate("parlo::CsvExport", "Impossible d'écrire le fichier ") + QDir::toNativeSeparators(path) + QStringLiteral(" : ")
                         + file.errorString());
}

CsvFileChooser SetCsvFileChooser(CsvFileChooser next)
{
    // The previous chooser is returned so that the caller can put it back; passing an empty
    // function restores the file dialog.
    CsvFileChooser previous = std::move(chooser());
    chooser() = std::move(next);
    return previous;
}

QString DatedCsvName(const QString& list, const QDate& date)
{
    return list + QLatin1Char('-') + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}

void ExportGridToCsv(QWidget* parent, const QTableView* grid, const QString& listName)
{
    if (!grid || !grid->model())
        return;
    const QString suggestedName = DatedCsvName(listName, QDate::currentDate());
    QString path;
    if (chooser()) {
        path = chooser()(parent, suggestedName);
    } else {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        path = QFileDialog::getSaveFileName(parent, QCoreApplication::translate("parlo::CsvExport", "Exporter la liste"), QDir(dir).filePath(suggestedName),
                                            QCoreApplication::translate("parlo::CsvExport", "Fichiers CSV (*.csv)"));
    }
    if (path.isEmpty())
        return;
    // A grid that fetches its rows as they are shown holds only the first ones: the file
    // gets every row of the list, so the rest is fetched first.
    QAbstractItemModel* model = grid->model();
    // Runs after the path is chosen, so cancelling loads nothing. A model holding 100 of 250 rows
    // and fetching 100 at a time goes round twice; the loop ends when canFetchMore turns false, so
    // each fetchMore must make progress.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    // Covers the writing alone: an exception from fetchMore goes to the caller.
    try {
        WriteCsvFile(*model, path);
    } catch (const ParloError& e) {
        platform::dialogs().error(e.message());
        return;
    }
    platform::dialogs().information(QCoreApplication::translate("parlo::CsvExport", "Liste exportée dans le fichier ") + QDir::toNativeSeparators(path));
}

} // namespace parlo
