#pragma once
// The application's client pointed at a fake of the service:
//
//   void initTestCase() { failOnQmlWarnings(); QVERIFY(servedBy(service)); }
//
// The fake listens on 127.0.0.1 from now on, and every request the
// application makes goes to it.
#include "FakeService.h"

#include "frame/AppConfig.h"

namespace ovantu::testsupport {

inline bool servedBy(ovantu::testing::FakeService& service)
{
    if (!service.start())
        return false;
    qputenv("OVANTU_API_BASE_URL", service.baseUrl().toUtf8());
    ovantu::AppConfig::reload();
    return true;
}

} // namespace ovantu::testsupport
