#pragma once
// One corpus of hostile texts that every free-text field a person or a school record can
// fill is fed with, and the rule each outcome is judged by: the value is stored (and shown)
// literally, or cut by the edit to its length, or refused with one of the screen's own
// messages; never a database error, never a broken text at a gateway.

#include <QList>
#include <QString>
#include <QVariant>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace parlo::test {

struct HostileInput {
    const char* name; // for the failure messages
    QString value;
};

// Quotes, backslashes, LIKE wildcards, NUL and control characters, emoji and right-to-left
// text, a 10,000-character text, SQL, JSON and mask fragments.
const QList<HostileInput>& HostileInputs();

// The value printable in a failure message: control characters escaped, long texts cut.
std::string Printable(const QString& value);

// What became of a value typed into an edit of maxLength characters: stored is the value
// read back from the database (nullopt: nothing stored), shown the dialogs of the attempt.
// Accepted: stored equal to the typed value (or to it without surrounding blanks), or to
// the first maxLength characters the edit kept; or nothing stored and every dialog one of
// the screen's refusals (exact texts).
::testing::AssertionResult StoredLiterallyOrRefused(const QString& typed, const std::optional<QString>& stored,
                                                    int maxLength, const QStringList& shown,
                                                    const QStringList& refusals);

// The texts a LIKE search for "contains this text" must treat literally: a result list
// that holds exactly the rows whose text contains the typed one.
QStringList Containing(const QStringList& texts, const QString& typed);

// True when an edit keeps more characters than its column holds: the longest texts cannot
// be stored from it, so the case is left to the edit's length limit; it is reported on
// the output and counted, never passed silently.
bool EditKeepsMoreThanColumn(const QString& kept, int columnLength, const char* field);
int CasesLeftToEditLimits();

// Runs one statement with bound values as the privileged account in database (school
// records are written by the school-management program, never by this one).
void ExecAsAdmin(const QString& database, const QString& sql, const QList<QPair<QString, QVariant>>& values);

} // namespace parlo::test
