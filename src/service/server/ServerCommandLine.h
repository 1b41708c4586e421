#pragma once

#include "service/server/LocalService.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ovantu::server {

// The program's command line, read with the configuration of the application
// (compiled-in defaults, the user's config.json, OVANTU_* variables) as the
// source of the defaults: the port of a loopback "apiBaseUrl", and
// "credentialKey".
struct CommandLine {
    ServiceOptions service;
    QString logFile;
    QString readyFile;           // receives the base URL once the service listens
    bool printApiBaseUrl = false; // print the configured "apiBaseUrl" and end
    qint64 stopWithPid = 0;       // end once this process has ended (0: never)
};

// nullopt with `message` holding the reason (or the help text, `isHelp` set).
std::optional<CommandLine> parseCommandLine(const QStringList& arguments, QString* message, bool* isHelp);

// The port of an "http://127.0.0.1:<port>" or "http://localhost:<port>"
// address; nullopt for any other address.
std::optional<quint16> loopbackPort(const QString& baseUrl);

QString defaultDatabasePath();

} // namespace ovantu::server
