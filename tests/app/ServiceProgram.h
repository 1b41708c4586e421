#pragma once
// The `ovantu-service` program, started here over a database of the test's
// own, with the application's client pointed at it.
#include "server/ServerProcess.h"

#include "frame/AppConfig.h"

#include <QTemporaryDir>

#include <memory>

// Null when the program did not start.
inline std::unique_ptr<ovantu::server::testing::ServerProcess> serviceForTheApp(const QTemporaryDir& dir)
{
    auto service = std::make_unique<ovantu::server::testing::ServerProcess>(dir.filePath(QStringLiteral("service.sqlite")));
    if (!service->start())
        return nullptr;
    qputenv("OVANTU_API_BASE_URL", service->baseUrl.toUtf8());
    qputenv("OVANTU_CREDENTIAL_KEY", "2718281828459045");
    ovantu::AppConfig::reload();
    return service;
}
