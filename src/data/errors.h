#pragma once
// Failures are exceptions carrying a French message; screens catch them and show the
// message through the dialog layer.

#include <QByteArray>
#include <QString>
#include <exception>

namespace parlo {

class ParloError : public std::exception {
public:
    explicit ParloError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // The message in French, for what is stored with the rows whatever the user's language:
    // the message itself unless the thrower gave its French apart.
    const QString& frenchMessage() const noexcept { return m_french.isNull() ? m_message : m_french; }

protected:
    void setFrenchMessage(QString french) { m_french = std::move(french); }

private:
    QString m_message;
    QByteArray m_utf8;
    QString m_french;
};

// An error reported by the database server or the driver; the message is the server's.
class DatabaseError : public ParloError {
public:
    using ParloError::ParloError;
    DatabaseError(QString message, QString nativeCode)
        : ParloError(std::move(message)), m_nativeCode(std::move(nativeCode))
    {
    }
    // The server's error number ("1213" for a deadlock), empty when not known.
    const QString& nativeCode() const noexcept { return m_nativeCode; }

private:
    QString m_nativeCode;
};

} // namespace parlo
