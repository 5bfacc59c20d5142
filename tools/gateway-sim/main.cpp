// gateway-sim: the bulk-SMS and WhatsApp gateways on 127.0.0.1, for tests and demonstrations.

#include "gatewaysimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using gatewaysim::GatewaySimulator;
using gatewaysim::Progression;
using gatewaysim::SimOptions;

namespace {

// Qt::endl flushes the message before the process ends. std::exit() does not unwind the stack, so
// objects local to main() are not destroyed. Being noreturn, it lets callers go on as if their
// check had passed.
[[noreturn]] void fail(const QString& message)
{
    QTextStream(stderr) << "gateway-sim: " << message << Qt::endl;
    std::exit(2);
}

// Reads an option as a whole number or ends the program. Text such as "12x", an empty value or a
// number beyond 64 bits clears ok; with a minimum of 0, "-1" parses but is refused.
qint64 integerOption(const QCommandLineParser& parser, const QString& name, qint64 minimum)
{
    bool ok = false;
    const qint64 value = parser.value(name).toLongLong(&ok);
    if (!ok || value < minimum)
        fail(QStringLiteral("--%1 expects an integer of at least %2").arg(name).arg(minimum));
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before the parser reads the arguments from it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gateway-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the bulk-SMS and WhatsApp gateways on 127.0.0.1. Control endpoints live under /_sim/."));
    parser.addHelpOption();
    // Default-built options supply the values for arguments left out, so the command line and the
    // library start from the same settings.
    const SimOptions defaults;
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."), QStringLiteral("N"), QStringLiteral("0")},
        {QStringLiteral("sms-user"), QStringLiteral("Bulk-SMS account user name."), QStringLiteral("U"), defaults.smsUser},
        {QStringLiteral("sms-password"), QStringLiteral("Bulk-SMS account password."), QStringLiteral("P"), defaults.smsPassword},
        {QStringLiteral("whatsapp-token"), QStringLiteral("WhatsApp gateway token."), QStringLiteral("T"), defaults.whatsappToken},
        {QStringLiteral("end-account-ref"), QStringLiteral("WhatsApp sub-account reference."), QStringLiteral("R"), defaults.endAccountRef},
        {QStringLiteral("balance"), QStringLiteral("Starting SMS units (and WhatsApp messages unless --whatsapp-balance)."),
         QStringLiteral("N"), QString::number(defaults.smsBalance)},
        {QStringLiteral("whatsapp-balance"), QStringLiteral("Starting WhatsApp messages."), QStringLiteral("N")},
        {QStringLiteral("error-share"), QStringLiteral("Share (0..1) of accepted messages that end in error."),
         QStringLiteral("X"), QStringLiteral("0")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the draws deciding which messages fail."), QStringLiteral("N"),
         QString::number(defaults.seed)},
        {QStringLiteral("progress-after-seconds"),
         QStringLiteral("Move messages one state on every S seconds (default: on every status request)."),
         QStringLiteral("S")},
    });
    // Ends the program by itself on --help or an unknown option; the code below sees only
    // arguments the parser accepted.
    parser.process(app);

    SimOptions options;
    options.smsUser = parser.value(QStringLiteral("sms-user"));
    options.smsPassword = parser.value(QStringLiteral("sms-password"));
    options.whatsappToken = parser.value(QStringLiteral("whatsapp-token"));
    options.endAccountRef = parser.value(QStringLiteral("end-account-ref"));
    options.smsBalance = integerOption(parser, QStringLiteral("balance"), 0);
    // This option has no default in the parser, so isSet() decides: with "--balance 500" alone,
    // both gateways start at 500.
    options.whatsappBalance = parser.isSet(QStringLiteral("whatsapp-balance"))
        ? integerOption(parser, QStringLiteral("whatsapp-balance"), 0)
        : options.smsBalance;
    options.seed = static_cast<quint32>(integerOption(parser, QStringLiteral("seed"), 0));

    bool ok = false;
    options.errorShare = parser.value(QStringLiteral("error-share")).toDouble(&ok);
    if (!ok || options.errorShare < 0.0 || options.errorShare > 1.0)
        fail(QStringLiteral("--error-share expects a number between 0 and 1"));
    if (parser.isSet(QStringLiteral("progress-after-seconds"))) {
        // Without this option the progression mode stays at its default; giving it is what
        // switches to Timed.
        const double seconds = parser.value(QStringLiteral("progress-after-seconds")).toDouble(&ok);
        if (!ok || seconds <= 0.0)
            fail(QStringLiteral("--progress-after-seconds expects a positive number"));
        options.progression = Progression::Timed;
        // Seconds become whole milliseconds with the remainder cut off: 1.5 gives 1500.
        options.progressAfter = std::chrono::milliseconds(static_cast<qint64>(seconds * 1000.0));
    }
    const qint64 port = integerOption(parser, QStringLiteral("port"), 0);
    // Checked before the cast to quint16 below, which would otherwise wrap 65536 to 0 and pick a
    // free port.
    if (port > 65535)
        fail(QStringLiteral("--port expects a port number"));

    // Declared after the application, so it is destroyed first and its server thread ends while
    // the application still exists.
    GatewaySimulator simulator(options);
    // On failure start() has already ended its own thread, so leaving through fail() abandons no
    // running server.
    if (!simulator.start(static_cast<quint16>(port)))
        fail(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    // The first line tells a driving script where to send its requests.
    QTextStream(stdout) << "gateway-sim listening on " << simulator.baseUrl().toString() << Qt::endl;
    // Requests are served on the simulator's thread; this loop only keeps the process alive until
    // it is told to quit.
    return app.exec();
}
