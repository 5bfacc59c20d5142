#pragma once
// Export of what a list screen shows to a CSV file that a French spreadsheet opens as is:
// UTF-8 with a byte-order mark, ";" between fields, the grid's column titles first, each
// cell as the grid displays it (a cell that would read as a formula behind an apostrophe),
// CR LF line ends.

#include <QString>
#include <functional>

class QAbstractItemModel;
class QDate;
class QTableView;
class QWidget;

namespace parlo {

// The CSV text of a model's displayed rows (without the byte-order mark).
QString ModelToCsv(const QAbstractItemModel& model);
// Writes the file; raises ParloError with a French message when it cannot be written.
void WriteCsvFile(const QAbstractItemModel& model, const QString& path);

// The name proposed for a list's file: "SMS-eleves" on 14 December 2026 gives
// "SMS-eleves-2026-12-14.csv".
QString DatedCsvName(const QString& list, const QDate& date);

// Asks where to save (a file dialog, or the chooser installed for tests), proposing the
// list's name with today's date, and writes the grid's model there; the outcome is shown
// through the dialog layer. Nothing happens when the user cancels the choice.
void ExportGridToCsv(QWidget* parent, const QTableView* grid, const QString& listName);

// Replaces the file dialog (tests answer with a path, or an empty text for "cancelled").
using CsvFileChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;
CsvFileChooser SetCsvFileChooser(CsvFileChooser chooser);

} // namespace parlo
