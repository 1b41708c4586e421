#pragma once
// Faults gathered along a long walk of a page and reported together at its
// end, so one run names every stop that went wrong rather than the first.
#include <QDebug>
#include <QStringList>
#include <QTest>

namespace ovantu::testsupport {

inline void reportFaults(const QStringList& faults)
{
    for (const QString& fault : faults)
        qInfo().noquote() << "fault:" << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

} // namespace ovantu::testsupport
