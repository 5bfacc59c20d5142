#pragma once
// What the workstations read of the sending agent (src/agent): its parameters in the year
// database, its last run, and the line the generations add to their success text. Kept
// below the messaging code, which tells the secretary when her messages will leave.

#include <QDateTime>
#include <QString>

namespace parlo {

namespace agent {
// The login the agent's journal entries are written under: it has no user of its own and
// works with the database account of the connection settings.
inline const QString kLogin = QStringLiteral("parlo-agent");
// Parameters of the year database: whether the agent may send ('1') or only follow the
// states ('0', the default), and what it records of its own runs for the workstations.
inline const QString kMaySendParameter = QStringLiteral("PARLO_AGENT_MAY_SEND");
inline const QString kLastRunParameter = QStringLiteral("PARLO_AGENT_LAST_RUN");
inline const QString kIntervalParameter = QStringLiteral("PARLO_AGENT_INTERVAL");
// The state of a message (WhatsApp) or an SMS whose sending outcome is unknown: the
// request left and no answer came back.
inline const QString kUnknownState = QStringLiteral("U");
// The date-time format of PARLO_AGENT_LAST_RUN (database server's clock).
inline const QString kLastRunFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace agent

// Bulks whose outcome is unknown in a year (SMS and WhatsApp), read from the stored rows.
int CountUnknownBulks(const QString& Annee);

// The agent's last run and interval as recorded in a year; a null date-time when it never
// ran. Interval 0 when unknown.
struct AgentRunInfo {
    bool maySend = false;
    QDateTime lastRun;
    int intervalMinutes = 0;
};
AgentRunInfo ReadAgentRunInfo(const QString& Annee);
// The line the generations add to their success text: when the agent may send, when it
// will run next; otherwise that the messages leave with the menu command.
QString AgentSendingNotice(const QString& Annee);

} // namespace parlo
