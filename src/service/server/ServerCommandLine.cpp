/*
 * Turns the program's arguments into a CommandLine, or into a message for the caller to show.
 * parseCommandLine declares the options, lets Qt split the arguments and then checks the values
 * one after another, stopping at the first it cannot accept. An option that is not given falls
 * back to the configuration (port and credential key), to the default declared with the option, or
 * to the value the CommandLine already holds. loopbackPort and defaultDatabasePath work out two of
 * these defaults. Printing a message and starting the service are left to the caller.
 */
#include "service/server/ServerCommandLine.h"

#include "frame/AppConfig.h"

#include <QCommandLineParser>
#include <QStandardPaths>
#include <QUrl>

namespace ovantu::server {
namespace {

constexpr quint16 kFallbackPort = 18765;

} // namespace

std::optional<quint16> loopbackPort(const QString& baseUrl)
{
    const QUrl url(baseUrl);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.port() <= 0)
        return std::nullopt;
    const QString host = url.host();
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost"))
        return std::nullopt;
    return static_cast<quint16>(url.port());
}

QString defaultDatabasePath()
{
    // Qt builds this location from the organisation and application names, so those must be set
    // before the first call. The directory is not created here.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/service/ovantu-service.sqlite");
}

std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString* message, bool* isHelp)
{
    *isHelp = false;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The account and case service of Ovantu排盘. Listens on 127.0.0.1 unless --listen names another "
        "address. Verification codes are written to this program's log, never sent."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 picks a free one. Default: the port of a "
                                                 "loopback apiBaseUrl in the configuration, else 18765."),
                                  QStringLiteral("port"));
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption database(QStringLiteral("database"),
                                      QStringLiteral("SQLite file (default: %1).").arg(defaultDatabasePath()),
                                      QStringLiteral("path"), defaultDatabasePath());
    const QCommandLineOption key(QStringLiteral("credential-key"),
                                 QStringLiteral("The 16-character key of the e-mail field cipher (default: the "
                                                "configuration value credentialKey)."),
                                 QStringLiteral("key"));
    const QCommandLineOption logFile(QStringLiteral("log-file"),
                                     QStringLiteral("Also append the log to this file."), QStringLiteral("path"));
    const QCommandLineOption readyFile(QStringLiteral("ready-file"),
                                       QStringLiteral("Write the base URL to this file once listening (a second "
                                                                      "line names a damaged database kept aside); "
                                                                      "the reason to <path>.failed when it cannot "
                                                                      "start."),
                                       QStringLiteral("path"));
    const QCommandLineOption tokenLifetime(QStringLiteral("token-lifetime"),
                                           QStringLiteral("Seconds a log-in stays valid (default 30 days)."),
                                           QStringLiteral("seconds"));
    const QCommandLineOption stopWith(QStringLiteral("stop-with"),
                                      QStringLiteral("End once the process with this id has ended."),
                                      QStringLiteral("pid"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                            QStringLiteral("Connections read at once (default 128); past it a new "
                                                           "one takes the place of the one that waited longest, "
                                                           "and an eighth more may be ending after their answers."),
                                            QStringLiteral("count"));
    const QCommandLineOption headTimeout(QStringLiteral("head-timeout"),
                                         QStringLiteral("Seconds a request's head may take to arrive (default 10)."),
                                         QStringLiteral("seconds"));
    const QCommandLineOption bodyTimeout(QStringLiteral("body-timeout"),
                                         QStringLiteral("Seconds a request's body may take to arrive (default 30)."),
                                         QStringLiteral("seconds"));
    const QCommandLineOption idleTimeout(QStringLiteral("idle-timeout"),
                                         QStringLiteral("Seconds an idle connection is kept open (default 30)."),
                                         QStringLiteral("seconds"));
    const QCommandLineOption printUrl(QStringLiteral("print-api-base-url"),
                                      QStringLiteral("Print the configured apiBaseUrl and end."));
    parser.addOptions({help, port, listen, database, key, logFile, readyFile, tokenLifetime, stopWith, maxConnections,
                       headTimeout, bodyTimeout, idleTimeout, printUrl});
    // parse() only reports an error, whereas process() would print it and end the program itself.
    // That keeps the decision with the caller.
    if (!parser.parse(arguments)) {
        *message = parser.errorText();
        return std::nullopt;
    }
    // Help comes before the checks of positional arguments and values, so "--help" works next to a
    // bad port. An unknown option still wins, because parse() has failed by then.
    if (parser.isSet(help)) {
        *isHelp = true;
        *message = parser.helpText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *message = QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    CommandLine line;
    // Only recorded here. The checks below still run, so a bad value is refused with this option
    // too.
    line.printApiBaseUrl = parser.isSet(printUrl);
    const AppConfig& config = AppConfig::instance();
    if (parser.isSet(port)) {
        bool ok = false;
        // The range is checked on the wider type, before the cast: 65537 cast straight to 16 bits
        // would become port 1. A negative number already fails in toUInt.
        const uint value = parser.value(port).toUInt(&ok);
        if (!ok || value > 65535) {
            *message = QStringLiteral("--port needs a number from 0 to 65535");
            return std::nullopt;
        }
        line.service.port = static_cast<quint16>(value);
    } else {
        line.service.port = loopbackPort(config.apiBaseUrl()).value_or(kFallbackPort);
    }
    // Takes a numeric address only; a host name such as "localhost" is refused.
    if (!line.service.address.setAddress(parser.value(listen))) {
        *message = QStringLiteral("--listen needs an IP address");
        return std::nullopt;
    }
    line.service.databasePath = parser.value(database);
    // Decided by isSet and not by an empty value, so an empty --credential-key is refused below
    // instead of silently giving way to the configured key.
    line.service.settings.credentialKey =
        (parser.isSet(key) ? parser.value(key) : config.credentialKey()).toUtf8();
    // Counted in UTF-8 bytes, which is what the AES-128 key needs. Sixteen Chinese characters make
    // 48 bytes and are refused.
    if (line.service.settings.credentialKey.size() != 16) {
        *message = QStringLiteral("the credential key must be 16 characters");
        return std::nullopt;
    }
    if (parser.isSet(tokenLifetime)) {
        bool ok = false;
        const qint64 seconds = parser.value(tokenLifetime).toLongLong(&ok);
        // The LL suffix makes the product 64 bits wide. The bound is 315,360,000 seconds, so the
        // conversion to milliseconds below cannot overflow.
        if (!ok || seconds < 1 || seconds > 10LL * 365 * 24 * 3600) {
            *message = QStringLiteral("--token-lifetime needs a number of seconds from 1 to ten years");
            return std::nullopt;
        }
        line.service.settings.tokenLifetimeMs = seconds * 1000;
    }
    if (parser.isSet(stopWith)) {
        bool ok = false;
        line.stopWithPid = parser.value(stopWith).toLongLong(&ok);
        // Zero is refused because stopWithPid uses it for "never".
        if (!ok || line.stopWithPid < 1) {
            *message = QStringLiteral("--stop-with needs a process id");
            return std::nullopt;
        }
    }
    if (parser.isSet(maxConnections)) {
        bool ok = false;
        const int count = parser.value(maxConnections).toInt(&ok);
        if (!ok || count < 1 || count > 100000) {
            *message = QStringLiteral("--max-connections needs a number from 1 to 100000");
            return std::nullopt;
        }
        line.service.limits.maxConnections = count;
    }
    // Pairs each option with the limit it sets, so that the three share one check. The pointers
    // refer to `line` and the options above, which outlive the loop.
    const std::pair<const QCommandLineOption*, int*> timeouts[] = {
        {&headTimeout, &line.service.limits.headTimeoutMs},
        {&bodyTimeout, &line.service.limits.bodyTimeoutMs},
        {&idleTimeout, &line.service.limits.idleTimeoutMs},
    };
    for (const auto& [option, ms] : timeouts) {
        // An option that is not given leaves the limit's own default in place.
        if (!parser.isSet(*option))
            continue;
        bool ok = false;
        const double seconds = parser.value(*option).toDouble(&ok);
        // Written as a negated range because every comparison with NaN is false, so "nan" is
        // refused as well. Fractions are allowed: 0.5 becomes 500 ms. The upper bound gives
        // 3,600,000 ms, which fits an int.
        if (!ok || !(seconds >= 0.01 && seconds <= 3600)) {
            *message = QStringLiteral("--%1 needs a number of seconds from 0.01 to 3600").arg(option->names().first());
            return std::nullopt;
        }
        *ms = static_cast<int>(seconds * 1000);
    }
    // Neither option declares a default, so both texts stay empty when not given.
    line.logFile = parser.value(logFile);
    line.readyFile = parser.value(readyFile);
    return line;
}

} // namespace ovantu::server
