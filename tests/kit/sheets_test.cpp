#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "kit/DateTimePickerController.h"
#include "kit/PickerHistory.h"
#include "kit/RegionPickerController.h"
#include "kit/WheelPickerController.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;
using namespace ovantu::kit;

namespace {

// 2024-05-01 09:30 China Standard Time.
constexpr qint64 kMay1st = 1714527000000LL;

qint64 msOf(int y, int mo, int d, int h = 0, int mi = 0)
{
    return epochMillisecondsOf(calendar::SolarDate::fromYmdHms(y, mo, d, h, mi, 0));
}

const char* kWindow = R"(
import QtQuick
import QtQuick.Controls
import Ovantu.Kit
ApplicationWindow {
    width: 1280; height: 768; visible: true
    color: "#F3F1EC"
    Text { x: 40; y: 40; text: "页面"; font.pixelSize: 24 }
    DateTimePickerSheet { objectName: "dateSheet" }
    RegionPickerSheet { objectName: "regionSheet" }
    WheelPickerSheet { objectName: "wheelSheet" }
}
)";

QStringList texts(const QVariant& v) { return v.toStringList(); }

} // namespace

class SheetsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QQmlEngine* m_engine = nullptr;
    QQuickWindow* m_window = nullptr;

    QObject* sheet(const char* name) { return m_window->findChild<QObject*>(name); }
    static QQuickItem* findItem(QQuickItem* from, const QString& name)
    {
        if (!from)
            return nullptr;
        if (from->objectName() == name)
            return from;
        for (QQuickItem* child : from->childItems()) {
            if (QQuickItem* found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* item(QObject* popup, const char* name)
    {
        return findItem(qvariant_cast<QQuickItem*>(popup->property("contentItem")), QString::fromLatin1(name));
    }
    // As a finger would: the wheel comes to rest on the item at once.
    void turn(QQuickItem* wheel, int index)
    {
        QVERIFY(QMetaObject::invokeMethod(wheel, "rest", Q_ARG(int, index)));
    }
    int at(QQuickItem* wheel) { return wheel->property("currentIndex").toInt(); }
    void settle() { QTest::qWait(450); }
    void shoot(const QString& path)
    {
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(path));
    }
    void clickAt(QQuickItem* target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QVERIFY(PreferenceStore::instance().init(m_dir.filePath("prefs.ini")));
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_engine);
        component.setData(kWindow, QUrl());
        QObject* root = component.create();
        QVERIFY2(root, qPrintable(component.errorString()));
        m_window = qobject_cast<QQuickWindow*>(root);
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void init() { PreferenceStore::instance().remove(QString::fromLatin1(historyTimeListKey)); }

    void cleanupTestCase()
    {
        delete m_window;
        ControllerRegistry::instance().clear();
    }

    void confirmingRecordsOnceNewestFirst()
    {
        DateTimePickerController c;
        QSignalSpy confirmed(&c, &DateTimePickerController::confirmed);
        c.start(kMay1st, 0);
        QCOMPARE(c.confirm(), kMay1st);
        c.setMinute(31);
        c.confirm();
        c.setMinute(30);
        c.confirm(); // the same minute again: one member, at the front
        QCOMPARE(confirmed.count(), 3);
        QCOMPARE(confirmed.at(0).at(0).toLongLong(), kMay1st); // milliseconds, not seconds
        const HistoryTimes h = readHistoryTimes();
        QCOMPARE(h.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(h[0].first), QString("2024年5月1日(三月廿三)09:30"));
        QCOMPARE(h[0].second, kMay1st);
        QCOMPARE(QString::fromStdString(h[1].first), QString("2024年5月1日(三月廿三)09:31"));
    }

    void controllerWheelsFollowTheModel()
    {
        DateTimePickerController c;
        QSignalSpy changed(&c, &DateTimePickerController::changed);
        c.start(msOf(2024, 2, 29, 8, 5), 0);
        c.setYearIndex(2023 - 1900);
        QCOMPARE(c.dayTexts().size(), 28);
        QCOMPARE(c.dayIndex(), 27);
        QCOMPARE(c.hourTexts().at(8), QString("08点"));
        QCOMPARE(c.minuteTexts().at(5), QString("05分"));
        c.setMode(1);
        QCOMPARE(c.mode(), 1);
        QCOMPARE(c.finalTime(), msOf(2023, 2, 28, 8, 5));
        c.setClockForTesting([] { return kMay1st; });
        c.now();
        QCOMPARE(c.monthTexts().at(c.monthIndex()), QString("三月"));
        QCOMPARE(changed.count(), 4);
    }

    void dateSheetInBothModesAndTheBarrier()
    {
        QObject* s = sheet("dateSheet");
        QVERIFY(s);
        QSignalSpy confirmed(s, SIGNAL(confirmed(double, int)));
        QSignalSpy dismissed(s, SIGNAL(dismissed()));
        QMetaObject::invokeMethod(s, "openAt", Q_ARG(double, double(msOf(2024, 2, 29, 9, 30))), Q_ARG(int, 0));
        settle();
        // The opening slide takes longer on a loaded machine.
        QTRY_VERIFY(s->property("opened").toBool());
        QQuickItem* year = item(s, "yearWheel");
        QQuickItem* month = item(s, "monthWheel");
        QQuickItem* day = item(s, "dayWheel");
        QQuickItem* hour = item(s, "hourWheel");
        QVERIFY(year && month && day && hour);
        QCOMPARE(at(year), 124);
        QCOMPARE(at(month), 1);
        QCOMPARE(at(day), 28);
        QCOMPARE(at(hour), 9);
        shoot("/tmp/inputkit_date_solar.png");

        turn(year, 123); // 2023: the 29th becomes the 28th
        QCOMPARE(at(day), 27);
        QCOMPARE(day->property("count").toInt(), 28);
        QCOMPARE(at(hour), 9);

        clickAt(item(s, "segment1")); // 农历
        QTest::qWait(50);
        QCOMPARE(s->property("controller").value<QObject*>()->property("mode").toInt(), 1);
        QCOMPARE(texts(month->property("model")).at(at(month)), QString("二月"));
        QCOMPARE(texts(day->property("model")).at(at(day)), QString("初九"));
        shoot("/tmp/inputkit_date_lunar.png");

        // Dragging a wheel down turns it back and leaves the sheet open.
        {
            const int before = at(year);
            QPoint p = year->mapToScene(QPointF(year->width() / 2, 20)).toPoint();
            QTest::mousePress(m_window, Qt::LeftButton, {}, p);
            for (int i = 0; i < 12; ++i) {
                p += QPoint(0, 12);
                QTest::mouseMove(m_window, p, 16);
            }
            QTest::mouseRelease(m_window, Qt::LeftButton, {}, p, 16);
            settle();
            settle();
            QVERIFY(s->property("opened").toBool());
            QVERIFY(at(year) < before);
        }

        // A tap on the barrier closes the sheet and records nothing.
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(640, 100));
        settle();
        QVERIFY(!s->property("opened").toBool());
        QCOMPARE(confirmed.count(), 0);
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(readHistoryTimes().empty());

        // 确定 reports the moment and the mode and records it.
        QMetaObject::invokeMethod(s, "openAt", Q_ARG(double, double(kMay1st)), Q_ARG(int, 1));
        settle();
        clickAt(item(s, "rightButton"));
        settle();
        QCOMPARE(confirmed.count(), 1);
        QCOMPARE(qint64(confirmed.at(0).at(0).toDouble()), kMay1st);
        QCOMPARE(confirmed.at(0).at(1).toInt(), 1);
        QCOMPARE(dismissed.count(), 1);
        QCOMPARE(readHistoryTimes().size(), std::size_t(1));
    }

    void regionSheetReportsOnlyTurns()
    {
        QObject* s = sheet("regionSheet");
        QVERIFY(s);
        auto* picker = qvariant_cast<QObject*>(s->property("picker"));
        auto* controller = qvariant_cast<RegionPickerController*>(picker->property("controller"));
        QVERIFY(controller);
        QSignalSpy reported(controller, &RegionPickerController::selectionReported);
        QSignalSpy accepted(s, SIGNAL(accepted(QVariant)));
        const QStringList start{"北京市", "北京城区", "东城区", "0", "0"};
        QMetaObject::invokeMethod(s, "openOn", Q_ARG(QVariant, start));
        settle();
        QCOMPARE(reported.count(), 0);
        QCOMPARE(controller->selection(), (QStringList{"北京市", "北京城区", "东城区", "116.4484808", "39.89751283"}));
        QQuickItem* province = item(s, "provinceWheel");
        QQuickItem* city = item(s, "cityWheel");
        QVERIFY(province && city);
        // Columns 123.79 + 119 + 123.79 centred in the sheet's 640 units.
        QCOMPARE(province->x(), 136.71428571428572);
        QCOMPARE(province->width(), 123.78571428571428);
        QCOMPARE(city->width(), 119.0);

        turn(province, 2); // 河北省
        turn(city, 5);
        QCOMPARE(controller->cityIndex(), 5);
        turn(province, 12); // 福建省 has at least six cities: the position stays
        QCOMPARE(at(city), 5);
        settle();
        shoot("/tmp/inputkit_region.png");
        turn(province, 0); // 北京市: one city
        QCOMPARE(at(city), 0);
        QCOMPARE(texts(city->property("model")), QStringList{"北京城区"});
        QCOMPARE(reported.count(), 4);

        clickAt(item(s, "rightButton"));
        settle();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.at(0).at(0).toStringList(), controller->selection());
    }

    void wheelSheetStemChange()
    {
        QObject* s = sheet("wheelSheet");
        QVERIFY(s);
        QSignalSpy accepted(s, SIGNAL(accepted(QVariant)));
        const QVariant values = QVariantList{1, 7};
        QMetaObject::invokeMethod(s, "openOn", Q_ARG(int, int(WheelPickerController::Kind::StemBranch)),
                                  Q_ARG(QVariant, values));
        settle();
        QQuickItem* stem = item(s, "wheel0");
        QQuickItem* branch = item(s, "wheel1");
        QVERIFY(stem && branch);
        QCOMPARE(at(branch), 4); // 午 in 干 子 寅 辰 午 申 戌
        shoot("/tmp/inputkit_stem_branch.png");
        turn(stem, 2); // 乙
        QCOMPARE(at(branch), 0);
        QCOMPARE(texts(branch->property("model")).at(1), QString("丑"));
        // The branch wheel on its placeholder 干: 确定 is shown disabled and a
        // click on it does nothing, the sheet stays.
        QQuickItem* done = item(s, "rightButton");
        QVERIFY(!done->isEnabled());
        QVERIFY(done->opacity() < 0.5);
        shoot("/tmp/inputkit_stem_branch_placeholder.png");
        clickAt(done);
        settle();
        QCOMPARE(accepted.count(), 0);
        QVERIFY(s->property("opened").toBool());
        turn(branch, 1); // 丑
        QVERIFY(done->isEnabled());
        QCOMPARE(done->opacity(), 1.0);
        turn(stem, 0); // the stem wheel on its placeholder too
        QVERIFY(!done->isEnabled());
        turn(stem, 2);
        turn(branch, 1);
        QVERIFY(done->isEnabled());
        clickAt(item(s, "rightButton"));
        settle();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted.at(0).at(0).toList(), (QVariantList{2, 2}));

        // The same sheet with five wheels: the day branch follows the day stem.
        const QVariant pillars = QVariantList{0, 2, 0, 2, 11};
        QMetaObject::invokeMethod(s, "openOn", Q_ARG(int, int(WheelPickerController::Kind::FourPillar)),
                                  Q_ARG(QVariant, pillars));
        settle();
        QQuickItem* dayStem = item(s, "wheel2");
        QQuickItem* dayBranch = item(s, "wheel3");
        QVERIFY(dayStem && dayBranch && item(s, "wheel4"));
        QCOMPARE(texts(dayBranch->property("model")).at(at(dayBranch)), QString("寅"));
        turn(dayStem, 1);
        QCOMPARE(texts(dayBranch->property("model")).at(at(dayBranch)), QString("卯"));
        settle();
        shoot("/tmp/inputkit_four_pillars.png");
        clickAt(item(s, "rightButton"));
        settle();
        QCOMPARE(accepted.at(1).at(0).toList(), (QVariantList{0, 2, 1, 3, 11}));
    }

    // Three notches of a mouse wheel move the year wheel three years, each way.
    void oneWheelNotchMovesOneRow()
    {
        QObject* s = sheet("dateSheet");
        QMetaObject::invokeMethod(s, "openAt", Q_ARG(double, double(kMay1st)), Q_ARG(int, 0));
        settle();
        QQuickItem* year = item(s, "yearWheel");
        QVERIFY(year);
        QObject* controller = s->property("controller").value<QObject*>();
        const int start = at(year);
        const QPointF centre = year->mapToScene(QPointF(year->width() / 2, year->height() / 2));
        auto notch = [&](int angle) {
            QWheelEvent event(centre, m_window->mapToGlobal(centre), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(m_window, &event);
        };
        // Up: earlier years (the sheet opened on its latest moment).
        QSignalSpy moved(year, SIGNAL(moved(int)));
        for (int i = 0; i < 3; ++i) {
            notch(120);
            qDebug() << "after notch" << at(year) << controller->property("yearIndex").toInt() << moved.count();
        }

        settle();
        QCOMPARE(at(year), start - 3);
        QCOMPARE(controller->property("yearIndex").toInt(), start - 3);
        // A touchpad's small steps add up to one row per 120 units.
        for (int i = 0; i < 4; ++i)
            notch(-60);
        settle();
        QCOMPARE(at(year), start - 1);
        QCOMPARE(controller->property("yearIndex").toInt(), start - 1);
        QMetaObject::invokeMethod(s, "close");
        settle();
    }

    // Right after a turn of the year wheel, the first notch over the month
    // wheel turns the month wheel (and each wheel after it, one row a notch).
    void everyWheelTurnsWithItsFirstNotch()
    {
        QObject* s = sheet("dateSheet");
        QMetaObject::invokeMethod(s, "openAt", Q_ARG(double, double(msOf(2024, 6, 15, 10, 20))), Q_ARG(int, 0));
        settle();
        auto notchOver = [&](QQuickItem* wheel, int angle) {
            const QPointF centre = wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2));
            QTest::mouseMove(m_window, centre.toPoint());
            QWheelEvent event(centre, m_window->mapToGlobal(centre), QPoint(), QPoint(0, angle), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QGuiApplication::sendEvent(m_window, &event);
        };
        // Five notches a turn, as a hand gives them (a few tens of
        // milliseconds apart, the wheel still gliding from the last one).
        for (const char* name : {"yearWheel", "monthWheel", "dayWheel", "hourWheel", "minuteWheel"}) {
            QQuickItem* wheel = item(s, name);
            QVERIFY(wheel);
            const int start = at(wheel);
            for (int i = 1; i <= 5; ++i) {
                notchOver(wheel, -120);
                QTest::qWait(80);
                QCOMPARE(at(wheel), start + i);
            }
            settle();
            QCOMPARE(at(wheel), start + 5);
        }
        QMetaObject::invokeMethod(s, "close");
        settle();
    }

    // Every sheet's 确定 (and the date sheet's mode switch) is in the
    // theme's accent, in both themes; the wheels' text in its text colour.
    void sheetsTakeTheThemeAccent()
    {
        auto* theme = sharedController<AppTheme>();
        for (const bool dark : {false, true}) {
            theme->setDark(dark);
            for (const char* name : {"dateSheet", "regionSheet", "wheelSheet"}) {
                QObject* s = sheet(name);
                QVERIFY(s);
                QQuickItem* done = item(s, "rightButton");
                QVERIFY(done);
                const auto label = qvariant_cast<QQuickItem*>(done->property("contentItem"));
                QCOMPARE(label->property("color").value<QColor>(), theme->primary());
                QCOMPARE(s->property("backgroundColour").value<QColor>(), theme->surface());
            }
            QCOMPARE(item(sheet("dateSheet"), "yearWheel")->property("textColour").value<QColor>(),
                     theme->onSurface());
        }
        theme->setDark(false);
    }

    void wheelControllerKinds()
    {
        WheelPickerController c;
        c.start(WheelPickerController::Kind::FourPillar, {0, 0, 0, 2, 0});
        c.setPosition(2, 1);
        QCOMPARE(c.result(), (QVariantList{0, 0, 1, 3, 0}));
        c.start(WheelPickerController::Kind::GuaZhu, {0, 0, 0});
        QCOMPARE(c.wheels().at(2).toStringList().join(""), QString("支丑卯巳未酉亥"));
        QCOMPARE(c.result(), (QVariantList{0, 0, 0}));
        c.start(WheelPickerController::Kind::NatalYear, {0, 199});
        QCOMPARE(c.wheels().at(1).toStringList().at(199), QString("2100-庚申"));
        QCOMPARE(c.result(), (QVariantList{0, 199}));
        c.start(WheelPickerController::Kind::QiMenJu, {18});
        QCOMPARE(c.result(), (QVariantList{18}));
    }
};

QTEST_MAIN(SheetsTest)
#include "sheets_test.moc"
