#include "Deadline.h"
#include "frame/FeedbackServices.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace ovantu;
using ovantu::testsupport::deadline;

class FeedbackServicesTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ControllerRegistry::instance().clear(); }

    void safetyDelayIsSixSeconds() { QCOMPARE(LoadingOverlay::kSafetyDismissalMs, 6000); }

    // The first call's safety dismissal must not end the second call's overlay.
    void safetyDismissalEndsOnlyItsOwnOverlay()
    {
        auto* overlay = sharedController<LoadingOverlay>();
        const int first = overlay->showWithSafetyDismissal(60);
        overlay->dismiss(); // the first call ends
        const int second = overlay->showWithSafetyDismissal(3000);
        QVERIFY(first != second);
        // A later timer fires after the first call's, however slow the machine.
        bool pastFirst = false;
        QTimer::singleShot(200, [&] { pastFirst = true; });
        QTRY_VERIFY_WITH_TIMEOUT(pastFirst, deadline());
        QVERIFY2(overlay->isVisible(), "the first call's timer left the second overlay alone");
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisible(), deadline());
    }

    void overlappingCallsWithoutDismissal()
    {
        auto* overlay = sharedController<LoadingOverlay>();
        overlay->showWithSafetyDismissal(60);
        const int second = overlay->show(); // overlaps while the first is up
        // A pause kept on purpose: past the first call's 60 ms safety dismissal,
        // which must not take the overlay down while the second call runs.
        QTest::qWait(120);
        QVERIFY(overlay->isVisible());
        QCOMPARE(overlay->currentTicket(), second);
        overlay->dismissAfter(second, 10);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisible(), deadline());
    }

    void safetyDismissalOfAStillShowingOverlay()
    {
        auto* overlay = sharedController<LoadingOverlay>();
        QSignalSpy spy(overlay, &LoadingOverlay::visibleChanged);
        overlay->showWithSafetyDismissal(30);
        QVERIFY(overlay->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisible(), deadline());
        QCOMPARE(spy.count(), 2);
        overlay->dismiss(); // harmless when none is showing
        QCOMPARE(spy.count(), 2);
        QCOMPARE(overlay->currentTicket(), 0);
    }

    void toastReplacesAndHides()
    {
        auto* toast = sharedController<ToastService>();
        QSignalSpy shown(toast, &ToastService::shown);
        toast->show("邮箱不能为空", 50);
        toast->show("密码不能为空", 50);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(toast->text(), QString("密码不能为空"));
        QVERIFY(toast->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!toast->isVisible(), deadline());
    }

    // A text of any length (a service's message) shows at most 120
    // characters, the last one "…", and never half of a character.
    void longToastTextsAreCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        QTest::newRow("at the limit") << QString(120, QChar(0x9519)) << QString(120, QChar(0x9519));
        QTest::newRow("one past") << QString(121, 'x') << QString(119, 'x') + QChar(0x2026);
        QTest::newRow("100 MiB") << QString(100 * 1024 * 1024, 'x') << QString(119, 'x') + QChar(0x2026);
        QTest::newRow("pair across the cut") << QString(118, 'x') + emoji + "yy" << QString(118, 'x') + QChar(0x2026);
        QTest::newRow("pair before the cut") << QString(117, 'x') + emoji + "yy" << QString(117, 'x') + emoji + QChar(0x2026);
    }
    void longToastTextsAreCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        auto* toast = sharedController<ToastService>();
        QSignalSpy spy(toast, &ToastService::shown);
        toast->show(text);
        QCOMPARE(toast->text(), shown);
        QCOMPARE(spy.value(0).value(0).toString(), shown);
    }
};

QTEST_GUILESS_MAIN(FeedbackServicesTest)
#include "feedback_services_test.moc"
