#pragma once
// Shared machinery of the school read model: the refusal messages of the argument
// checks, the single-row rules of the finders, and the parsing of the integer lists that
// callers hand over as text. Every query runs on the year connection of the data module,
// with its values bound as parameters.

#include "data/errors.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace parlo::school {

// A text given in the language installed when it is used.
struct TrText {
    const char* Source;
    operator QString() const { return QCoreApplication::translate("parlo::school", Source); }
};

// Refusal messages, with the school application's own wording.
namespace msg {
inline constexpr TrText AnneePasser{QT_TRANSLATE_NOOP("parlo::school", "Vous devez passer l'annéée scolaire.")};
inline constexpr TrText AnneeIndiquer{QT_TRANSLATE_NOOP("parlo::school", "Vous devez indiquer l'année scolaire.")};
inline constexpr TrText ComposantNull{QT_TRANSLATE_NOOP("parlo::school", "Impossible de charger un composant null.")};
inline constexpr TrText ComposantNullSection{QT_TRANSLATE_NOOP("parlo::school", "Impossible de charger un composant null")};
inline constexpr TrText ResultatUnique{QT_TRANSLATE_NOOP("parlo::school", "Impossible de renvoyer un résultat unique.")};
inline constexpr TrText ErreurSurvenueEspace{QT_TRANSLATE_NOOP("parlo::school", "Une erreur est survenue : \r\n")};
inline constexpr TrText ErreurSurvenue{QT_TRANSLATE_NOOP("parlo::school", "Une erreur est survenue :\r\n")};
} // namespace msg

// A statement of the school read model. A text value is always bound as a text, so an
// empty one compares equal to '' (a null QString would otherwise reach the server as NULL).
class SchoolQuery : public SqlQuery {
public:
    using SqlQuery::SqlQuery;
    SchoolQuery& bind(const QString& placeholder, const QVariant& value);
};

// The connection every school query runs on.
inline QSqlDatabase YearDb() { return TMainDataModule::current().YearSQLConnection(); }

// Blank: empty once the surrounding spaces are removed.
inline bool IsBlank(const QString& value) { return value.trimmed().isEmpty(); }

inline void Require(bool condition, const QString& message)
{
    if (!condition)
        throw ParloError(message);
}

inline void RequireText(const QString& value, const QString& message) { Require(!IsBlank(value), message); }

// How a finder turns the rows it reads into one result.
enum class RowRule {
    Unique,     // several rows raise "Impossible de renvoyer un résultat unique."
    ExactlyOne, // several rows give none
    LastRow,    // several rows give the last one read
    FirstRow,   // several rows give the first one in the query's order
};

// Reads the rows of an executed query and applies the rule; build makes an object of the
// current row.
template <class T, class Build>
std::unique_ptr<T> ReadOne(SqlQuery& query, RowRule rule, Build build)
{
    std::unique_ptr<T> result;
    int rows = 0;
    while (query.next()) {
        ++rows;
        if (rows > 1) {
            if (rule == RowRule::Unique)
                throw ParloError(msg::ResultatUnique);
            if (rule == RowRule::ExactlyOne)
                return nullptr;
            if (rule == RowRule::FirstRow)
                continue;
        }
        result = build(query);
    }
    return result;
}

// Integers given as text by the calling code ("3, 7, 12", "(3,4)"): optional enclosing
// parentheses, comma-separated decimal integers. Anything else is refused, so such a list
// can never carry SQL. An empty (or blank) text gives an empty list.
QList<int> ParseIntegerList(const QString& text);

// ":prefix0, :prefix1, ..." for a list of n values, and their binding.
QString Placeholders(const QString& prefix, qsizetype count);
void BindAll(SqlQuery& query, const QString& prefix, const QList<int>& values);

// A text value written as an SQL string literal (quotes and backslashes escaped), for the
// code lists some routines hand back to callers that splice them into their own SQL.
QString QuotedLiteral(const QString& value);

} // namespace parlo::school
