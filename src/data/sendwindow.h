#pragma once
// The hours in which the sending agent may send (parameter PARLO_SEND_WINDOW), in the
// database server's clock: "hh:mm-hh:mm", from the first time included to the second
// excluded. A window whose end comes before its start runs across midnight
// ("20:00-07:00": from 20:00 in the evening to 07:00 the next morning). An empty value
// stands for no quiet hours. Outside the window the agent leaves every message waiting;
// a message scheduled inside quiet hours therefore leaves on the agent's first pass once
// they are over. A send by hand outside the window is asked for confirmation first.

#include <QString>
#include <QTime>
#include <optional>

namespace parlo {

inline const QString kSendWindowParameter = QStringLiteral("PARLO_SEND_WINDOW");
inline const QString kDefaultSendWindow = QStringLiteral("07:00-20:00");

struct SendWindow {
    QTime start; // both invalid: no quiet hours
    QTime end;

    bool always() const { return !start.isValid(); }
    bool acrossMidnight() const { return !always() && end < start; }
    // Whether a send at this time of day is inside the window.
    bool contains(const QTime& at) const;
    // "07:00-20:00", empty for none.
    QString text() const;
};

// The window a text gives, or the French reason it is malformed (Refusal, when given).
std::optional<SendWindow> ParseSendWindow(const QString& Text, QString* Refusal = nullptr);
// The reason a value typed for the parameter is refused; none when it may be saved.
std::optional<QString> SendWindowRefusal(const QString& Text);

// The year's window: the parameter's value, the default when the row is missing. A value
// stored malformed (written around the screens) counts as the default window, so that it
// never lets the agent send at night.
SendWindow YearSendWindow(const QString& Annee);

// The database server's time of day, read on the year connection.
QTime ServerTimeOfDay();

// The question asked before a send by hand outside the window: "Il est hh:nn : …
// Envoyer quand même ?".
QString OutsideSendWindowQuestion(const QTime& Now, const SendWindow& Window);

// For a send by hand: true when it may go on (inside the window, or the user confirmed
// sending outside it). Reads the window and the server's time; the question goes through
// the dialog layer.
bool ConfirmSendOutsideWindow(const QString& Annee);

} // namespace parlo
