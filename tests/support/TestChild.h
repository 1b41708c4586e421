#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace ovantu::testing {

// Starts a program a test needs beside it (the service, the wrapper that
// starts it, another test) so that it ends with the test, even when the test
// aborts or is killed with no chance to stop it: the system sends the child
// SIGTERM once the thread that started it ends. That is a thread, not the
// process, so this refuses any thread but the test's main one, which lives
// as long as the test. A test that ended between the fork and the request
// would go unnoticed; the child then finds another parent and leaves at once.
inline void startWithTest(QProcess& process, const QString& program, const QStringList& arguments)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        qFatal("a test's child process is started from the test's main thread");
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != test)
            ::_exit(127);
    });
    process.start(program, arguments);
}

} // namespace ovantu::testing
