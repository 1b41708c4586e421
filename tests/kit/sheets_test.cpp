#include "Deadline.h"
#include "TestStore.h"
#include "QmlWarnings.h"
#include "Settle.h"
#include "TestFolder.h"
#include "calendar/LunarDate.h"
#include "calendar/LunarYearTable.h"
#include "frame/AppTheme.h"
#include "frame/ControllerRegistry.h"
#include "frame/PreferenceStore.h"
#include "kit/DateTimePickerController.h"
#include "kit/PickerHistory.h"
#include "kit/RegionPickerController.h"
#include "kit/WheelPickerController.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>

using ovantu::testsupport::deadline;

Q_IMPORT_QML_PLUGIN(Ovantu_KitPlugin)
Q_IMPORT_QML_PLUGIN(Ovantu_ControlsPlugin)

using namespace ovantu;
using namespace ovantu::kit;
using calendar::LunarDate;
using calendar::SolarDate;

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
    Text { objectName: "pageText"; x: 40; y: 40; text: "页面"; font.pixelSize: 24 }
    // A field and a button of the page beneath: keys that get past a sheet
    // would show in the field; the button opens the sheets by keyboard.
    TextField { objectName: "pageField"; x: 40; y: 90; width: 200 }
    Button { objectName: "opener"; x: 40; y: 140; text: "打开"; focusPolicy: Qt.TabFocus }
    DateTimePickerSheet { objectName: "dateSheet" }
    RegionPickerSheet { objectName: "regionSheet" }
    WheelPickerSheet { objectName: "wheelSheet" }
}
)";

QStringList texts(const QVariant& v) { return v.toStringList(); }

enum Wheel { Year, Month, Day, Hour, Minute };
const char* const kWheelNames[] = {"yearWheel", "monthWheel", "dayWheel", "hourWheel", "minuteWheel"};

// A turn: `rows` notches over one wheel, positive towards later items (the
// wheel turned towards the user), negative towards earlier ones.
struct Turn {
    Wheel wheel;
    int rows;
};
using Turns = QList<Turn>;

// A lunar date (negative month: the leap month) at a time of day.
qint64 lunarMsOf(int y, int signedMonth, int d, int h, int mi)
{
    const SolarDate& s = LunarDate::fromLunar(y, signedMonth, d).solar();
    return msOf(s.year(), s.month(), s.day(), h, mi);
}

QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

// The five texts the wheels show for a moment in a mode.
QStringList textsOf(qint64 ms, int mode)
{
    const SolarDate m = solarDateOfEpochMilliseconds(ms);
    const QString hour = twoDigits(m.hour()) + QStringLiteral("点");
    const QString minute = twoDigits(m.minute()) + QStringLiteral("分");
    if (mode == 0)
        return {QString::number(m.year()) + QStringLiteral("年"), QString::number(m.month()) + QStringLiteral("月"),
                QString::number(m.day()) + QStringLiteral("日"), hour, minute};
    const LunarDate lunar = LunarDate::fromSolar(m);
    const int month = lunar.month();
    return {QString::number(lunar.year()) + QStringLiteral("年"),
            QString(month < 0 ? QStringLiteral("闰") : QString())
                + QString::fromStdString(std::string(calendar::lunarMonthName(std::abs(month)))) + QStringLiteral("月"),
            QString::fromStdString(std::string(calendar::lunarDayName(lunar.day()))), hour, minute};
}

void collectTexts(QQuickItem* item, QList<QQuickItem*>& out)
{
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickText"))
            out.append(child);
        collectTexts(child, out);
    }
}

// The text a button shows.
QQuickItem* labelOf(QQuickItem* button)
{
    for (QQuickItem* child : button->childItems()) {
        if (child->inherits("QQuickText"))
            return child;
        if (QQuickItem* found = labelOf(child))
            return found;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Turns)

class SheetsTest : public QObject {
    Q_OBJECT

    StoreFolder m_dir;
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
    void settle() { QVERIFY(ovantu::testsupport::waitSettled(m_window)); }
    void shoot(const QString& name)
    {
        const QImage image = m_window->grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(ovantu::testsupport::shotFile(name)));
    }
    void clickAt(QQuickItem* target)
    {
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
    }

    QQuickItem* wheel(Wheel w) { return item(sheet("dateSheet"), kWheelNames[w]); }

    // The text a user reads on a wheel: the item drawn at its middle.
    QString shownOn(QQuickItem* w)
    {
        QList<QQuickItem*> texts;
        collectTexts(w, texts);
        const qreal middle = w->mapToScene(QPointF(0, w->height() / 2)).y();
        QString best;
        qreal nearest = std::numeric_limits<qreal>::max();
        for (QQuickItem* t : texts) {
            const qreal y = t->mapToScene(QPointF(0, t->height() / 2)).y();
            if (std::abs(y - middle) < nearest) {
                nearest = std::abs(y - middle);
                best = t->property("text").toString();
            }
        }
        return best;
    }
    QStringList shownTexts()
    {
        QStringList out;
        for (int w = Year; w <= Minute; ++w)
            out.append(shownOn(wheel(Wheel(w))));
        return out;
    }
    qint64 wouldConfirm()
    {
        return sheet("dateSheet")->property("controller").value<QObject*>()->property("finalTime").toLongLong();
    }

    // One notch of a mouse wheel over the wheel's middle.
    void notch(QQuickItem* w, int angle)
    {
        const QPointF centre = w->mapToScene(QPointF(w->width() / 2, w->height() / 2));
        QTest::mouseMove(m_window, centre.toPoint());
        QWheelEvent event(centre, m_window->mapToGlobal(centre), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_window, &event);
    }
    // Every wheel at rest.
    bool atRest()
    {
        return QTest::qWaitFor([this] {
            for (int w = Year; w <= Minute; ++w) {
                if (wheel(Wheel(w))->property("moving").toBool())
                    return false;
            }
            return true;
        }, deadline());
    }
    void turn(const Turn& t)
    {
        QQuickItem* w = wheel(t.wheel);
        QVERIFY(w);
        // A few tens of milliseconds apart, as a hand gives them.
        for (int i = 0; i < std::abs(t.rows); ++i) {
            notch(w, t.rows > 0 ? -120 : 120);
            QTest::qWait(60); // kept on purpose: the pace of a hand between notches
        }
        QVERIFY(atRest());
        QVERIFY(ovantu::testsupport::waitSettled(m_window));
    }

private slots:
    void initTestCase()
    {
        ovantu::testsupport::failOnQmlWarnings();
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

    void init()
    {
        ovantu::testsupport::failOnQmlWarnings();
        PreferenceStore::instance().remove(QString::fromLatin1(historyTimeListKey));
    }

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
        QTRY_VERIFY_WITH_TIMEOUT(s->property("opened").toBool(), deadline());
        QQuickItem* year = item(s, "yearWheel");
        QQuickItem* month = item(s, "monthWheel");
        QQuickItem* day = item(s, "dayWheel");
        QQuickItem* hour = item(s, "hourWheel");
        QVERIFY(year && month && day && hour);
        QCOMPARE(at(year), 124);
        QCOMPARE(at(month), 1);
        QCOMPARE(at(day), 28);
        QCOMPARE(at(hour), 9);
        shoot("inputkit_date_solar.png");

        turn(year, 123); // 2023: the 29th becomes the 28th
        QCOMPARE(at(day), 27);
        QCOMPARE(day->property("count").toInt(), 28);
        QCOMPARE(at(hour), 9);

        clickAt(item(s, "segment1")); // 农历
        QVERIFY(ovantu::testsupport::waitSettled(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(s->property("controller").value<QObject*>()->property("mode").toInt(), 1,
                                  deadline());
        QCOMPARE(texts(month->property("model")).at(at(month)), QString("二月"));
        QCOMPARE(texts(day->property("model")).at(at(day)), QString("初九"));
        shoot("inputkit_date_lunar.png");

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

    void wheelsShowWhatConfirmRecords_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("opening");
        QTest::addColumn<Turns>("turns");
        QTest::addColumn<qint64>("recorded");

        QTest::newRow("solar month then day")
            << 0 << msOf(2024, 3, 6, 9, 30) << Turns{{Month, -1}, {Day, 1}} << msOf(2024, 2, 7, 9, 30);
        QTest::newRow("solar year then month then day")
            << 0 << msOf(2023, 1, 31, 8, 10)
            << Turns{{Year, 1}, {Month, 1}, {Day, -1}, {Hour, 2}, {Minute, -3}, {Month, 2}, {Year, -1}}
            << msOf(2023, 4, 28, 10, 7);
        QTest::newRow("solar 29 February")
            << 0 << msOf(2024, 2, 29, 12, 0)
            << Turns{{Year, -1}, {Year, 1}, {Day, 1}, {Month, 1}, {Month, -1}, {Year, 4}, {Month, -1}, {Day, 2},
                     {Month, 1}}
            << msOf(2028, 2, 29, 12, 0);
        // The issue seen: 1900年 2月 1日 on the wheels, 1900-01-01 recorded.
        QTest::newRow("solar range start")
            << 0 << msOf(1901, 2, 1, 0, 5)
            << Turns{{Year, -1}, {Month, -1}, {Day, 1}, {Day, -1}, {Year, -3}, {Month, -2}, {Day, -1}}
            << msOf(1900, 1, 1, 0, 5);
        // Opening after the maximum opens on it, 2099-12-31 00:00; the hour
        // and minute wheels are not limited by the range.
        QTest::newRow("solar range end")
            << 0 << msOf(2100, 1, 5, 10, 0)
            << Turns{{Day, -1}, {Month, -1}, {Month, 1}, {Day, 1}, {Year, -1}, {Year, 3}, {Hour, 23}, {Minute, 59},
                     {Day, 2}, {Month, 1}}
            << msOf(2099, 12, 31, 23, 59);
        // 2023 has 闰二月 of 29 days after 二月.
        QTest::newRow("lunar leap month")
            << 1 << lunarMsOf(2023, 2, 19, 9, 0)
            << Turns{{Month, 1}, {Day, 11}, {Year, -1}, {Month, 1}, {Year, 1}, {Month, -1}, {Hour, -2}}
            << lunarMsOf(2023, -2, 29, 7, 0);
        // The first lunar year, 1899, holds only 腊月 from 初一 (1900-01-01).
        QTest::newRow("lunar range start")
            << 1 << msOf(1900, 2, 15, 6, 0)
            << Turns{{Year, -1}, {Day, 2}, {Month, 1}, {Month, -1}, {Year, 1}, {Year, -1}, {Day, -3}, {Minute, 1}}
            << msOf(1900, 1, 1, 6, 1);
        QTest::newRow("lunar range end")
            << 1 << msOf(2100, 1, 5, 10, 0)
            << Turns{{Day, -1}, {Month, -1}, {Month, 1}, {Day, 3}, {Year, -1}, {Year, 1}, {Hour, 1}}
            << msOf(2099, 12, 31, 1, 0);
    }

    void wheelsShowWhatConfirmRecords()
    {
        QFETCH(int, mode);
        QFETCH(qint64, opening);
        QFETCH(Turns, turns);
        QFETCH(qint64, recorded);
        QObject* s = sheet("dateSheet");
        QSignalSpy confirmed(s, SIGNAL(confirmed(double, int)));
        QQuickItem* page = findItem(m_window->contentItem(), QStringLiteral("pageText"));
        QVERIFY(page);

        QVERIFY(QMetaObject::invokeMethod(s, "openAt", Q_ARG(double, double(opening)), Q_ARG(int, mode)));
        QTRY_VERIFY_WITH_TIMEOUT(s->property("opened").toBool(), deadline());
        QVERIFY(atRest());
        QCOMPARE(shownTexts(), textsOf(wouldConfirm(), mode));

        const QStringList opened = shownTexts();
        for (int i = 0; i < turns.size(); ++i) {
            turn(turns[i]);
            // The wheels and what 确定 would record agree once the turn has
            // settled, which a busy machine can hold back past a fixed wait.
            (void)QTest::qWaitFor([&] { return shownTexts() == textsOf(wouldConfirm(), mode); }, deadline());
            const QStringList now = shownTexts();
            QVERIFY2(now == textsOf(wouldConfirm(), mode),
                     qPrintable(QStringLiteral("after turn %1 the wheels show %2, 确定 would record %3")
                                    .arg(i + 1)
                                    .arg(now.join(' '), textsOf(wouldConfirm(), mode).join(' '))));
            if (i == 0)
                QVERIFY2(now != opened, "the first turn moves its wheel");
        }
        QCOMPARE(wouldConfirm(), recorded);
        QCOMPARE(shownTexts(), textsOf(recorded, mode));

        const QString pageText = page->property("text").toString();
        QQuickItem* done = item(s, "rightButton");
        QVERIFY(done);
        clickAt(done);
        QTRY_COMPARE_WITH_TIMEOUT(confirmed.count(), 1, deadline());
        QCOMPARE(qint64(confirmed.at(0).at(0).toDouble()), recorded);
        QCOMPARE(confirmed.at(0).at(1).toInt(), mode);
        QTRY_VERIFY_WITH_TIMEOUT(!s->property("visible").toBool(), deadline());
        QCOMPARE(page->property("text").toString(), pageText); // the page beneath is as it was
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
        shoot("inputkit_region.png");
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
        shoot("inputkit_stem_branch.png");
        turn(stem, 2); // 乙
        QCOMPARE(at(branch), 0);
        QCOMPARE(texts(branch->property("model")).at(1), QString("丑"));
        // The branch wheel on its placeholder 干: 确定 is shown disabled and a
        // click on it does nothing, the sheet stays.
        QQuickItem* done = item(s, "rightButton");
        QVERIFY(!done->isEnabled());
        QVERIFY(done->opacity() < 0.5);
        shoot("inputkit_stem_branch_placeholder.png");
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
        shoot("inputkit_four_pillars.png");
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
        // Five notches a turn, as a hand gives them (a few tens of
        // milliseconds apart, the wheel still gliding from the last one).
        for (const char* name : {"yearWheel", "monthWheel", "dayWheel", "hourWheel", "minuteWheel"}) {
            QQuickItem* wheel = item(s, name);
            QVERIFY(wheel);
            const int start = at(wheel);
            for (int i = 1; i <= 5; ++i) {
                notch(wheel, -120);
                QTest::qWait(80); // kept on purpose: the pace of a hand, the wheel still gliding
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
                QQuickItem* label = labelOf(done);
                QVERIFY(label);
                QCOMPARE(label->property("color").value<QColor>(), theme->primary());
                QCOMPARE(s->property("backgroundColour").value<QColor>(), theme->surface());
            }
            QCOMPARE(item(sheet("dateSheet"), "yearWheel")->property("textColour").value<QColor>(),
                     theme->onSurface());
        }
        theme->setDark(false);
    }

    // The keyboard alone on each sheet, opened from a button of the page
    // reached by Tab: the keys open on 确定 with its mark; Tab goes round the
    // sheet and Shift+Tab back; Up and Down turn a wheel one row; Enter on a
    // wheel confirms what the wheels show, and does nothing while 确定 is
    // disabled; Escape closes as 取消 does; the keys go back to the button,
    // its mark shown again, and the page's field got none of them.
    void keysDriveTheSheets()
    {
        QQuickItem* field = findItem(m_window->contentItem(), QStringLiteral("pageField"));
        QQuickItem* opener = findItem(m_window->contentItem(), QStringLiteral("opener"));
        QVERIFY(field && opener);
        clickAt(field);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), deadline());
        QTest::keyClick(m_window, 'x');
        QTest::keyClick(m_window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(opener->hasActiveFocus(), deadline());
        QVERIFY(opener->property("visualFocus").toBool());
        const auto focused = [this] { return m_window->activeFocusItem(); };
        const auto name = [&] { return focused() ? focused()->objectName() : QString(); };
        // Opens the sheet as the button's handler would, then checks where
        // the keys are.
        const auto opensOnDone = [&](QObject* s) {
            QTRY_VERIFY_WITH_TIMEOUT(s->property("opened").toBool(), deadline());
            QTRY_COMPARE_WITH_TIMEOUT(name(), QStringLiteral("rightButton"), deadline());
            QVERIFY(focused()->property("visualFocus").toBool());
        };
        const auto tabRound = [&](QObject* s) {
            QQuickItem* content = qvariant_cast<QQuickItem*>(s->property("contentItem"));
            QQuickItem* start = focused();
            QList<QQuickItem*> forth;
            for (int i = 0; i < 20 && (forth.isEmpty() || forth.last() != start); ++i) {
                QTest::keyClick(m_window, Qt::Key_Tab);
                QVERIFY2(content->isAncestorOf(focused()), qPrintable(name()));
                forth << focused();
            }
            QCOMPARE(forth.last(), start);
            QVERIFY(forth.size() >= 3);
            for (int i = forth.size() - 2; i >= -1; --i) {
                QTest::keyClick(m_window, Qt::Key_Backtab);
                QCOMPARE(focused(), i >= 0 ? forth[i] : start);
            }
        };
        const auto tabTo = [&](const QString& target) {
            for (int i = 0; i < 20 && name() != target; ++i)
                QTest::keyClick(m_window, Qt::Key_Tab);
            QCOMPARE(name(), target);
            QVERIFY(focused()->property("visualFocus").toBool());
        };
        const auto backOnOpener = [&](QObject* s) {
            QTRY_VERIFY_WITH_TIMEOUT(!s->property("visible").toBool(), deadline());
            QTRY_VERIFY_WITH_TIMEOUT(opener->hasActiveFocus(), deadline());
            QVERIFY(opener->property("visualFocus").toBool());
            QCOMPARE(field->property("text").toString(), QStringLiteral("x"));
        };

        // The date sheet: Down on the year wheel, then Enter on it.
        QObject* date = sheet("dateSheet");
        QSignalSpy confirmed(date, SIGNAL(confirmed(double, int)));
        QSignalSpy dismissed(date, SIGNAL(dismissed()));
        QMetaObject::invokeMethod(date, "openAt", Q_ARG(double, double(kMay1st)), Q_ARG(int, 0));
        opensOnDone(date);
        shoot("shots-keydlg/date-sheet-done-focused.png");
        tabRound(date);
        tabTo(QStringLiteral("yearWheel"));
        QQuickItem* year = item(date, "yearWheel");
        const int before = at(year);
        QTest::keyClick(m_window, Qt::Key_Down);
        QTest::keyClick(m_window, Qt::Key_Down);
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(at(year), before + 1);
        QVERIFY(atRest());
        settle();
        // The wheel shows at its middle what 确定 takes.
        QCOMPARE(shownOn(year), QStringLiteral("2025年"));
        shoot("shots-keydlg/date-sheet-wheel-focused-light.png");
        sharedController<AppTheme>()->setDark(true);
        QVERIFY(ovantu::testsupport::waitSettled(m_window));
        shoot("shots-keydlg/date-sheet-wheel-focused-dark.png");
        sharedController<AppTheme>()->setDark(false);
        QCOMPARE(confirmed.count(), 0);
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(confirmed.count(), 1, deadline());
        QCOMPARE(solarDateOfEpochMilliseconds(qint64(confirmed.at(0).at(0).toDouble())).year(), 2025);
        backOnOpener(date);
        // Escape: closed, nothing recorded.
        QMetaObject::invokeMethod(date, "openAt", Q_ARG(double, double(kMay1st)), Q_ARG(int, 0));
        opensOnDone(date);
        QTest::keyClick(m_window, Qt::Key_Escape);
        backOnOpener(date);
        QCOMPARE(confirmed.count(), 1);
        QCOMPARE(dismissed.count(), 1);

        // The stem-branch wheels: a stem turned by Down puts the branch on
        // its placeholder, where Enter does nothing; a branch chosen, keypad
        // Enter confirms.
        QObject* wheels = sheet("wheelSheet");
        QSignalSpy accepted(wheels, SIGNAL(accepted(QVariant)));
        QMetaObject::invokeMethod(wheels, "openOn", Q_ARG(int, int(WheelPickerController::Kind::StemBranch)),
                                  Q_ARG(QVariant, QVariant(QVariantList{1, 7})));
        opensOnDone(wheels);
        tabRound(wheels);
        tabTo(QStringLiteral("wheel0"));
        QTest::keyClick(m_window, Qt::Key_Down);
        QCOMPARE(at(item(wheels, "wheel0")), 2);
        QCOMPARE(at(item(wheels, "wheel1")), 0);
        QVERIFY(!item(wheels, "rightButton")->isEnabled());
        QTest::keyClick(m_window, Qt::Key_Return);
        QTest::keyClick(m_window, Qt::Key_Enter, Qt::KeypadModifier);
        settle();
        QCOMPARE(accepted.count(), 0);
        QVERIFY(wheels->property("opened").toBool());
        tabTo(QStringLiteral("wheel1"));
        QTest::keyClick(m_window, Qt::Key_Down);
        QVERIFY(item(wheels, "rightButton")->isEnabled());
        QTest::keyClick(m_window, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, deadline());
        QCOMPARE(accepted.at(0).at(0).toList(), (QVariantList{2, 2})); // 乙 丑, as a click on 确定 gives
        backOnOpener(wheels);

        // The region wheels: Down on the province, Enter on 确定 itself.
        QObject* region = sheet("regionSheet");
        QSignalSpy regions(region, SIGNAL(accepted(QVariant)));
        const QVariant start = QStringList{"北京市", "北京城区", "东城区", "0", "0"};
        QMetaObject::invokeMethod(region, "openOn", Q_ARG(QVariant, start));
        opensOnDone(region);
        tabRound(region);
        tabTo(QStringLiteral("provinceWheel"));
        QTest::keyClick(m_window, Qt::Key_Down);
        QCOMPARE(at(item(region, "provinceWheel")), 1);
        tabTo(QStringLiteral("rightButton"));
        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(regions.count(), 1, deadline());
        QCOMPARE(regions.at(0).at(0).toStringList().value(0), QStringLiteral("天津市"));
        backOnOpener(region);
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
