#pragma once
// The one deadline of every wait in the tests: how long a test waits for a
// state before it calls the state missing. A wait ends as soon as its state
// is there, so the deadline costs nothing in a passing run; it only has to
// outlast the slowest honest machine: 30 s, times OVANTU_TEST_SLOWDOWN when
// that is set (a sanitizer build, an emulated or heavily shared machine).
// A wait that shows something does NOT happen is no deadline: it keeps its
// own short pause and says why.

#include <QString>
#include <QtGlobal>

namespace ovantu::testsupport {

inline int deadline()
{
    static const int ms = [] {
        bool ok = false;
        const double slowdown = qEnvironmentVariable("OVANTU_TEST_SLOWDOWN").toDouble(&ok);
        return int(30000 * (ok && slowdown > 1 ? slowdown : 1.0));
    }();
    return ms;
}

} // namespace ovantu::testsupport
