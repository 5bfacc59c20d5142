/*
 * Takes a MySQL named lock in the constructor and gives it back in the destructor over the same
 * connection, since the server ties such a lock to the session that took it.
 */
#include "data/serverlock.h"

#include "data/maindatamodule.h"
#include "data/sqlquery.h"

#include <QCryptographicHash>

namespace parlo {

ServerNamedLock::ServerNamedLock(const QSqlDatabase& db, const QString& name, int timeoutSeconds)
    : m_db(db), m_name(name.left(64))
{
    SqlQuery q(db, QStringLiteral("SELECT GET_LOCK(:name, :timeout)"));
    q.bind(QStringLiteral(":name"), m_name).bind(QStringLiteral(":timeout"), timeoutSeconds).exec();
    // GET_LOCK answers 1 when obtained, 0 on timeout and NULL on an error; anything but 1 counts
    // as Busy.
    m_state = q.next() && !q.value(0).isNull() && q.value(0).toInt() == 1 ? State::Held : State::Busy;
}

ServerNamedLock::~ServerNamedLock()
{
    if (m_state != State::Held)
        return;
    try {
        ExecSql(m_db, QStringLiteral("DO RELEASE_LOCK(:name)"), {{QStringLiteral(":name"), m_name}});
    } catch (...) {
    }
}

QString YearLockName(const QString& Kind, const QString& Key)
{
    const QByteArray key = (TMainDataModule::current().YearDatabase() + QLatin1Char(':') + Key).toUtf8();
    return QStringLiteral("parlo_") + Kind + QLatin1Char(':')
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
}

} // namespace parlo
