/*
 * Turns the stored sending hours into a SendWindow and decides whether a send by hand goes on. The
 * text is parsed, the server's time of day is tested against the result, and the user is asked
 * when it falls outside. Checking a typed value and reading a stored one use the same parser, so
 * both follow the same rules.
 */
#include "data/sendwindow.h"

#include "data/UnitParametres.h"
#include "data/maindatamodule.h"
#include "data/sqlquery.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace parlo {

bool SendWindow::contains(const QTime& at) const
{
    if (always())
        return true;
    // With 20:00-07:00, 23:30 passes the first test and 06:59 the second, while 07:00 fails both.
    // Joined with "and", as in the same-day case, the two tests would match no time.
    if (acrossMidnight())
        return at >= start || at < end;
    return at >= start && at < end;
}

QString SendWindow::text() const
{
    if (always())
        return QString();
    return start.toString(QStringLiteral("HH:mm")) + QLatin1Char('-') + end.toString(QStringLiteral("HH:mm"));
}

std::optional<SendWindow> ParseSendWindow(const QString& Text, QString* Refusal)
{
    const auto refuse = [Refusal](const QString& why) -> std::optional<SendWindow> {
        if (Refusal)
            *Refusal = why;
        return std::nullopt;
    };
    const QString text = Text.trimmed();
    // Empty text gives an engaged result whose two times are invalid, which always() recognises; a
    // disengaged result is kept for malformed text.
    if (text.isEmpty())
        return SendWindow{};
    // "7:00 - 20:00" is accepted, with its one-digit hour and blanks around the dash, but minutes
    // need two digits.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})\\s*-\\s*(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return refuse(QCoreApplication::translate(
            "SendWindow", "Heures d'envoi incorrectes : écrivez l'heure de début et l'heure de fin sous la forme "
                          "hh:mm-hh:mm (par exemple 07:00-20:00), ou laissez la valeur vide pour envoyer à toute heure."));
    const QTime start(m.captured(1).toInt(), m.captured(2).toInt());
    const QTime end(m.captured(3).toInt(), m.captured(4).toInt());
    // The pattern lets 24:00 or 12:75 through, and QTime makes them invalid. A window ending at
    // midnight is written 20:00-00:00.
    if (!start.isValid() || !end.isValid())
        return refuse(QCoreApplication::translate(
            "SendWindow", "Heures d'envoi incorrectes : les heures vont de 00 à 23 et les minutes de 00 à 59."));
    // Equal times would make contains() false at every hour.
    if (start == end)
        return refuse(QCoreApplication::translate(
            "SendWindow", "Heures d'envoi incorrectes : l'heure de début et l'heure de fin sont les mêmes. Laissez "
                          "la valeur vide pour envoyer à toute heure."));
    return SendWindow{start, end};
}

std::optional<QString> SendWindowRefusal(const QString& Text)
{
    QString refusal;
    if (ParseSendWindow(Text, &refusal))
        return std::nullopt;
    return refusal;
}

SendWindow YearSendWindow(const QString& Annee)
{
    const QString value = TParametre::GetParamValueText(Annee.trimmed(), kSendWindowParameter, kDefaultSendWindow);
    if (const std::optional<SendWindow> window = ParseSendWindow(value))
        return *window;
    // The default must stay parseable, because this result is dereferenced without a test.
    return *ParseSendWindow(kDefaultSendWindow);
}

QTime ServerTimeOfDay()
{
    // The layout is fixed here so that it matches the format parsed below; %i stands for minutes
    // in MySQL.
    SqlQuery q(TMainDataModule::current().YearSQLConnection(), QStringLiteral("SELECT DATE_FORMAT(NOW(), '%H:%i:%s')"));
    q.exec();
    if (!q.next())
        return QTime();
    return QTime::fromString(q.value(0).toString(), QStringLiteral("HH:mm:ss"));
}

QString OutsideSendWindowQuestion(const QTime& Now, const SendWindow& Window)
{
    return QCoreApplication::translate("SendWindow",
                                       "Il est %1 : les messages ne sont normalement envoyés qu'entre %2 et %3 "
                                       "(heures d'envoi du paramètre PARLO_SEND_WINDOW), et les destinataires "
                                       "risquent d'être dérangés. Envoyer quand même ?")
        .arg(Now.toString(QStringLiteral("HH:mm")), Window.start.toString(QStringLiteral("HH:mm")),
             Window.end.toString(QStringLiteral("HH:mm")));
}

bool ConfirmSendOutsideWindow(const QString& Annee)
{
    const SendWindow window = YearSendWindow(Annee);
    if (window.always())
        return true;
    const QTime now = ServerTimeOfDay();
    // Without a valid server time the send goes on and no question is asked.
    if (!now.isValid() || window.contains(now))
        return true;
    return platform::dialogs().question(OutsideSendWindowQuestion(now, window), platform::QuestionButtons::YesNo,
                                        platform::QuestionDefault::Negative)
        == platform::DialogButton::Yes;
}

} // namespace parlo
