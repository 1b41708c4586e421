#pragma once
// The pages a long test visits, each a situation with a unique name, split
// into groups that run as parts of their own (one test function per group):
//
//   Situations<Situation> situations;          // Situation has a `name`
//   void inputs_data() { situations.addRows(0, inputEnd); }
//   void inputs() { QFETCH(QString, situation); use(situations.named(situation)); }
#include <QList>
#include <QString>
#include <QTest>

namespace ovantu::testsupport {

template <typename Situation>
struct Situations : QList<Situation> {
    const Situation& named(const QString& name) const
    {
        for (const Situation& s : *this) {
            if (s.name == name)
                return s;
        }
        qFatal("no situation %s", qPrintable(name));
    }

    // One data row, column "situation", per situation from `from` up to `to`.
    void addRows(qsizetype from, qsizetype to) const
    {
        QTest::addColumn<QString>("situation");
        for (qsizetype i = from; i < to; ++i)
            QTest::newRow(qPrintable(this->at(i).name)) << this->at(i).name;
    }
};

// Two data rows of one bool column: `off` false, `on` true.
inline void addBoolRows(const char* column, const char* off, const char* on)
{
    QTest::addColumn<bool>(column);
    QTest::newRow(off) << false;
    QTest::newRow(on) << true;
}

} // namespace ovantu::testsupport
