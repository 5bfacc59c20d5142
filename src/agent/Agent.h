#pragma once
// The sending agent: a program without window that a school runs on one machine of its
// choice. Each pass sends the waiting SMS and WhatsApp bulks of the active year (when the
// year's parameter allows it) and updates the states of those in progress, through the
// very routines of the workstations' menu commands, so that it takes the same claims.
// What those routines would show in dialogs is written as log lines instead.

#include "data/AgentStatus.h"
#include "data/session.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace parlo {


// What one pass did.
struct AgentPassResult {
    int sentBulks = 0; // bulks the gateways accepted (SMS and WhatsApp)
    int updated = 0;   // bulks whose states were asked for
    int failed = 0;    // failures reported by the routines (refusals, outages, errors)
    int unknown = 0;   // bulks whose sending outcome is unknown, as stored after the pass
    QString line() const; // "sent_bulks=… updated=… failed=… unknown=…"
};

// What the agent keeps from one pass to the next (the loop of --every).
struct AgentState {
    SessionState session;         // the gateway fields; LastCheckLogTime paces the SMS polls
    QDateTime lastWhatsAppPoll;   // local clock; paces the WhatsApp polls the same way
    int intervalMinutes = 0;      // recorded for the workstations; 0 when unknown (--once)
};

// Writes one log line on standard error, in the form the system journal reads: a "<N>"
// syslog priority, then the text on one line (line breaks turned into " | ").
enum class AgentLogLevel { Error = 3, Warning = 4, Info = 6 };
void AgentLog(AgentLogLevel Level, const QString& Text);

// Installs the dialog layer of the agent: every dialog becomes a log line; a dialog that
// tells of a failure (an error, a refusal, an HTTP status) is counted; every question is
// answered Yes. Returns the counter of failures the pass reads.
int& InstallAgentDialogs();

// One pass over the active year (read again at each pass from the central connection):
// sending when allowed, then polling when the minimum delay since the last poll has
// passed. Stops between its steps once Stop answers true. Records the pass's time and the
// interval in the year's parameters and writes a journal entry when it sent something or
// met a failure. The data module must have its central connection configured; the year
// connection is pointed at the active year here.
AgentPassResult RunAgentPass(AgentState& State, const std::function<bool()>& Stop = {});

} // namespace parlo
