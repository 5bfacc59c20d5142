/*
 * Supplies difficult texts for input fields and judges what became of each one after a screen
 * handled it. A test loops over the corpus, reads back what was stored and hands it to
 * StoredLiterallyOrRefused, whose failure messages pass through Printable. Containing computes the
 * rows a literal search should return. EditKeepsMoreThanColumn counts the cases set aside in a
 * file-wide counter that CasesLeftToEditLimits reads. ExecAsAdmin stands apart: it runs one
 * prepared statement on a short-lived connection.
 */
#include "support/hostileinputs.h"

#include "support/testenv.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>

namespace parlo::test {

const QList<HostileInput>& HostileInputs()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const QList<HostileInput> inputs = [] {
        QString tenThousand;
        tenThousand.reserve(10000);
        // The piece is 17 characters long, so the loop stops at 589 copies, 10,013 characters, and
        // truncate removes the last 13.
        while (tenThousand.size() < 10000)
            tenThousand += QStringLiteral("Dix mille é'\"\\%_ ");
        tenThousand.truncate(10000);
        return QList<HostileInput>{
            {"single quote", QStringLiteral("l'école d'Anne")},
            {"double quote", QStringLiteral("Anne \"Nana\"")},
            {"backquote", QStringLiteral("a`b` `c")},
            {"backslash alone", QStringLiteral("\\")},
            {"backslash at the end", QStringLiteral("Salle 12\\")},
            {"backslash quote", QStringLiteral("\\'")},
            {"percent and underscore", QStringLiteral("100% _ok_")},
            {"percent alone", QStringLiteral("%")},
            {"underscore alone", QStringLiteral("_")},
            {"NUL", QStringLiteral("avant") + QChar(0) + QStringLiteral("après")},
            {"tab", QStringLiteral("col1\tcol2")},
            {"CR LF", QStringLiteral("ligne 1\r\nligne 2")},
            {"escape", QStringLiteral("\x1b[31mrouge\x1b[0m")},
            {"emoji", QStringLiteral("Fête 😀👍🏽🇨🇲")},
            {"Arabic", QStringLiteral("مدرسة الأمل")},
            {"Hebrew and right-to-left override", QStringLiteral("שלום \u202Eabc\u202C fin")},
            {"10,000 characters", tenThousand},
            {"SQL drop", QStringLiteral("'); DROP TABLE sms; --")},
            {"SQL always true", QStringLiteral("' OR '1'='1")},
            {"JSON object fragment", QStringLiteral("\"}, {\"a\":")},
            {"JSON closing fragment", QStringLiteral("]]}")},
            {"mask placeholder", QStringLiteral("${NOM_ELEVE} ${CLASSE}")},
        };
    }();
    return inputs;
}

std::string Printable(const QString& value)
{
    QString out;
    // Works on UTF-16 units: a tab comes out as \x09 and an escape as \x1b, while accents, emoji
    // and direction marks pass unchanged. The cut is made before escaping, so the result can be
    // longer than 80.
    for (const QChar c : value.left(80)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    // The original size is given, not the size of what was cut: the long corpus text ends with
    // "…(10000 characters)".
    if (value.size() > 80)
        out += QStringLiteral("…(%1 characters)").arg(value.size());
    return out.toStdString();
}

::testing::AssertionResult StoredLiterallyOrRefused(const QString& typed, const std::optional<QString>& stored,
                                                    int maxLength, const QStringList& shown,
                                                    const QStringList& refusals)
{
    // An optional holding an empty string still counts as stored and is compared; only nullopt
    // leads to the dialog checks.
    if (stored) {
        // Four forms pass, because trimming may happen with or without the cut. With maxLength 8,
        // "l'école d'Anne" is kept as "l'école " and may also be stored as "l'école".
        const QString kept = typed.left(maxLength);
        for (const QString& accepted : {typed, typed.trimmed(), kept, kept.trimmed()})
            if (*stored == accepted)
                return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "stored \"" << Printable(*stored) << "\" for \"" << Printable(typed)
                                             << "\" (edit length " << maxLength << ")";
    }
    // Losing the value silently is a failure in itself, so at least one dialog is required before
    // their texts are compared.
    if (shown.isEmpty())
        return ::testing::AssertionFailure() << "nothing stored and nothing said for \"" << Printable(typed) << '"';
    // One unexpected dialog fails the case even when a proper refusal was shown too.
    for (const QString& text : shown)
        if (!refusals.contains(text))
            return ::testing::AssertionFailure() << "nothing stored for \"" << Printable(typed) << "\", and the dialog \""
                                                 << Printable(text) << "\" is not one of the screen's refusals";
    return ::testing::AssertionSuccess();
}

QStringList Containing(const QStringList& texts, const QString& typed)
{
    QStringList result;
    // Compares without regard to case but takes % and _ as ordinary characters: "_" selects only
    // texts that contain an underscore. The order of texts is kept.
    for (const QString& text : texts)
        if (text.contains(typed, Qt::CaseInsensitive))
            result.append(text);
    return result;
}

namespace {
int leftToEditLimits = 0;
}

bool EditKeepsMoreThanColumn(const QString& kept, int columnLength, const char* field)
{
    // A text exactly as long as the column fits, so only a longer one is set aside: 255 kept for a
    // column of 255 returns false, 256 returns true.
    if (kept.size() <= columnLength)
        return false;
    ++leftToEditLimits;
    std::printf("[ hostile  ] %s: the edit keeps %lld characters, its column holds %d: case left to the edit's limit\n",
                field, static_cast<long long>(kept.size()), columnLength);
    return true;
}

int CasesLeftToEditLimits() { return leftToEditLimits; }

void ExecAsAdmin(const QString& database, const QString& sql, const QList<QPair<QString, QVariant>>& values)
{
    // The fixed name can be reused by the next call because the connection is removed at the end
    // of this one.
    const QString name = QStringLiteral("parlo_test_admin_statement");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        const DbServer& s = adminServer();
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(database);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        if (!q.prepare(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
        // Values are bound by placeholder name after prepare, so quotes or backslashes in them
        // never become part of the SQL text.
        for (const auto& [placeholder, value] : values)
            q.bindValue(placeholder, value);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        // The query and the connection handle must both be gone before removeDatabase, hence the
        // inner block.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace parlo::test
