#pragma once
// Runs a part of a test as if the computer were set to another time zone (TZ), then puts
// the previous setting back.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace parlo::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* ianaId) : m_had(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", ianaId);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_previous;
};

} // namespace parlo::test
