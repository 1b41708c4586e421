// The Mei Hua chart page's state: the start from a panel result or a case id,
// the failed-cast rule, the method label, tiles and trigram colours, the
// chips and more-sheet actions with their stored options, the twin table's
// hidden spirits, the case-load seam and 保存.
#include "meihua/pages/MieHuaPageState.h"

#include "TestStore.h"

#include "frame/BaseController.h"
#include "frame/FeedbackServices.h"
#include "frame/SettingsController.h"
#include "meihua/CeGuiTable.h"
#include "service/UserSessionController.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace ovantu;
using meihuapages::MieHuaPageState;

namespace {

constexpr qint64 kNewYearNoon = 1704081600000; // 2024-01-01 12:00 China Standard Time
constexpr qint64 kHour = 3600 * 1000;

// Uses a fixed offset of eight hours, so expected moments do not depend on the time zone of the
// machine that runs the tests.
qint64 cst(int y, int mo, int d, int h, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
}

// Builds the map a cast panel hands to the page. The defaults make it complete, and tests for
// refusals take a good map and spoil a single entry. b counts from the bottom line, dl lists six
// flags from the top.
QVariantMap panel(int type, int sg, int xg, int b, QVariantList dl = {}, qint64 n1 = 0, qint64 n2 = 0, qint64 n3 = 0,
                  int sc = 0, qint64 at = kNewYearNoon)
{
    return {{"type", type}, {"dateTime", QDateTime::fromMSecsSinceEpoch(at)}, {"sgVal", sg}, {"xgVal", xg},
            {"bVal", b},    {"dlVal", dl}, {"n1", n1}, {"n2", n2}, {"n3", n3}, {"sc", sc}};
}

// Without isNavigated among the arguments the page counts as shown in place and casts the result
// at once.
QVariantMap inPlace(const QVariantMap& result) { return {{"result", result}}; }

SettingsController* settings() { return sharedController<SettingsController>(); }

// An unknown role yields an empty string and no error, so a mistyped role shows up as a failed
// comparison.
QString nameOf(const MieHuaPageState& s, const char* role)
{
    return s.hexagrams().value(role).toMap().value("name").toString();
}

QStringList tileLabels(const MieHuaPageState& s)
{
    QStringList out;
    for (const QVariant& t : s.tiles())
        out << t.toMap().value("label").toString();
    return out;
}

QStringList column(const QVariantMap& entry, const char* key)
{
    return entry.value(key).toStringList();
}

// The ideographic space that fills a table cell without an entry.
const QString blank = QStringLiteral("\u3000");

} // namespace

// Qt Test calls the private slots one by one, with init() before and cleanup() after each, and
// feeds a test from the slot of the same name ending in _data. A test gets its own store, so
// options stored by one do not reach the next.
class MieHuaPageStateTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> m_store;
    // Held by pointer so that it can be made after the store in init() and dropped before it in
    // cleanup().
    std::unique_ptr<QSignalSpy> m_toasts;

    // The latest message, or an empty string when none was shown, so a comparison with an expected
    // text fails instead of reading past the end of the list.
    QString lastToast() const { return m_toasts->isEmpty() ? QString() : m_toasts->last().at(0).toString(); }

private slots:
    void init()
    {
        m_store = std::make_unique<TestStore>();
        setDebugLog(silentDebugPrint);
        // Half past twelve, thirty minutes after the moment in the panel results. A page that took
        // its moment from the clock and not from the result would therefore be noticed.
        MieHuaPageState::setClockForTesting([] { return kNewYearNoon + 30 * 60 * 1000; });
        m_toasts = std::make_unique<QSignalSpy>(sharedController<ToastService>(), &ToastService::shown);
    }
    void cleanup()
    {
        // Undoes init() in reverse order, the store last.
        m_toasts.reset();
        MieHuaPageState::setClockForTesting({});
        m_store.reset();
    }

    // ---- start and failed casts ----

    void startCastsThePanelResultAndKeepsItsMoment()
    {
        MieHuaPageState s;
        // 3 is 离 and 5 is 巽, so the main hexagram is 火风鼎. Both moments must be those of the
        // result, not of the fixed clock.
        s.initState(inPlace(panel(3, 3, 5, 2, {}, 3, 5, 0, 7)));
        QVERIFY(!s.isNavigated());
        QCOMPARE(qint64(s.castMilliseconds()), kNewYearNoon);
        QCOMPARE(qint64(s.restoreMilliseconds()), kNewYearNoon);
        QCOMPARE(nameOf(s, "main"), QStringLiteral("火风鼎"));
        QCOMPARE(s.chartRecord().value("sg").toString(), QStringLiteral("3"));
        QVERIFY(s.hasLiuYaoChart());
        QVERIFY(m_toasts->isEmpty());
    }

    void refusedPanelResults_data()
    {
        QTest::addColumn<QVariantMap>("result");
        QVariantMap noSc = panel(3, 3, 5, 2, {}, 3, 5);
        // A missing sc is refused even for type 3, whose text does not use it; an sc of 0 is
        // accepted elsewhere.
        noSc.remove("sc");
        QTest::newRow("without sc") << noSc;
        QVariantMap noDate = panel(1, 1, 1, 1);
        noDate.remove("dateTime");
        QTest::newRow("without dateTime") << noDate;
        QTest::newRow("sgVal 9") << panel(3, 9, 5, 2, {}, 9, 5);
        QTest::newRow("xgVal 0") << panel(2, 1, 0, 2);
        QTest::newRow("bVal 7") << panel(2, 1, 1, 7);
        QTest::newRow("sc 13") << panel(5, 1, 1, 1, {}, 1, 1, 0, 13);
        QTest::newRow("type 6") << panel(6, 1, 1, 1);
        QTest::newRow("type 0") << panel(0, 1, 1, 1);
        QTest::newRow("n1 negative") << panel(3, 1, 1, 1, {}, -1, 1);
        // Ten digits are the limit: 9,999,999,999 is accepted in tenDigitNumbersSurviveTheRecord,
        // one more is not.
        QTest::newRow("n1 eleven digits") << panel(3, 1, 1, 1, {}, 10'000'000'000LL, 1);
        QTest::newRow("mode 4, five flags") << panel(4, 1, 1, 0, {0, 0, 0, 0, 1});
        QTest::newRow("mode 4, a flag 2") << panel(4, 1, 1, 0, {0, 0, 0, 0, 0, 2});
        // Flags belong to type 4; with a type that names its line through bVal they are refused
        // rather than ignored.
        QTest::newRow("mode 3 with flags") << panel(3, 1, 1, 1, {0, 0, 0, 0, 0, 1}, 1, 1);
        QVariantMap text = panel(2, 1, 1, 1);
        // The entry must already be a number. Text that would convert to 1 is refused, and so is
        // the fraction below, which is not rounded.
        text["sgVal"] = QStringLiteral("1");
        QTest::newRow("sgVal as text") << text;
        QVariantMap fraction = panel(2, 1, 1, 1);
        fraction["bVal"] = 1.5;
        QTest::newRow("bVal 1.5") << fraction;
        // The two moments lie just outside the accepted years at either end; 01:00 on 1 January
        // 1900 is still cast in stepOutOfTheCalendarIsRefused.
        QTest::newRow("moment in 2100") << panel(2, 1, 1, 1, {}, 0, 0, 0, 0, cst(2100, 1, 1, 0));
        QTest::newRow("moment before 1900") << panel(1, 1, 1, 1, {}, 0, 0, 0, 0, cst(1899, 12, 31, 23));
    }
    // A cast that cannot be made: "排盘失败" over the empty chart, nothing
    // cast and nothing to save.
    void refusedPanelResults()
    {
        QFETCH(QVariantMap, result);
        MieHuaPageState s;
        // A page that was never started gives the expected values. The fixed clock makes the start
        // moments of the two equal.
        const MieHuaPageState fresh;
        s.initState(inPlace(result));
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QCOMPARE(s.castMilliseconds(), fresh.castMilliseconds());
        QCOMPARE(s.restoreMilliseconds(), fresh.restoreMilliseconds());
        QCOMPARE(s.methodLabel(), QString());
        QCOMPARE(s.chartRecord(), fresh.chartRecord());
        // Type 0 marks a record without a cast; it is refused as a panel type above, so no panel
        // cast can leave it.
        QCOMPARE(s.chartRecord().value("type").toInt(), 0);
        QVERIFY(s.tiles().isEmpty());
        QVERIFY(!s.hasLiuYaoChart());
        QVERIFY(!s.canSave());
    }

    // ---- method label and casting text ----

    void methodLabels_data()
    {
        QTest::addColumn<QVariantMap>("result");
        QTest::addColumn<QString>("label");
        // The 7 given as sc must not appear, since type 3 prints no hour; type 9 in the next row
        // does print it.
        QTest::newRow("two numbers") << panel(3, 3, 5, 2, {}, 3, 5, 0, 7) << "报数排盘(3,5)";
        QTest::newRow("three numbers with the hour") << panel(9, 2, 7, 1, {}, 2, 7, 4, 7) << "报数排盘(2,7,4,午时)";
        QTest::newRow("two numbers with 子") << panel(5, 4, 7, 2, {}, 12, 7, 0, 1) << "报数排盘(12,7,子时)";
        QTest::newRow("three numbers") << panel(7, 3, 5, 2, {}, 3, 5, 8, 3) << "报数排盘(3,5,8)";
        QTest::newRow("time") << panel(1, 1, 1, 1) << "时间排盘";
        QTest::newRow("random") << panel(2, 4, 6, 3) << "随机排盘";
        QTest::newRow("chosen lines") << panel(4, 1, 1, 0, {0, 0, 0, 0, 0, 0}) << "自选排盘";
        QTest::newRow("hour and minute") << panel(8, 7, 3, 4) << "时分排盘";
        // An sc of 0 names no hour, so the casting text is empty and the label loses its brackets
        // altogether.
        QTest::newRow("with the hour, sc 0") << panel(5, 1, 1, 2, {}, 1, 1, 0, 0) << "报数排盘";
    }
    void methodLabels()
    {
        QFETCH(QVariantMap, result);
        QFETCH(QString, label);
        MieHuaPageState s;
        s.initState(inPlace(result));
        QCOMPARE(s.methodLabel(), label);
    }

    void castingTextOfAStoredTypeSixRecordIsEmpty()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(3, 3, 5, 2, {}, 3, 5)));
        // setCastingText accepts a type the panel path refuses and replaces type 3 by it. As type
        // 6 has neither a method name nor a text, both strings are empty.
        QVERIFY(s.setCastingText({{"type", 6}, {"n1", 3}, {"n2", 5}, {"time", "1704081600000"}}));
        QCOMPARE(s.castType(), 6);
        QCOMPARE(s.castingText(), QString());
        QCOMPARE(s.methodLabel(), QString());
        // A type given as text makes the call fail, and the 6 set before has to survive it.
        QVERIFY(!s.setCastingText({{"type", "three"}}));
        QCOMPARE(s.castType(), 6);
    }

    // ---- the ce/gui row ----

    void ceGuiRowWithoutAMovingLineReadsDashes()
    {
        MieHuaPageState s;
        // No line is marked and nothing was cast before, so there is no pair to show and the row
        // falls back to dashes.
        s.initState(inPlace(panel(4, 1, 1, 0, {0, 0, 0, 0, 0, 0})));
        QCOMPARE(s.ceGuiRow(), (QStringList{"策数", "--", "轨数", "--"}));
        s.castMeihua(2, double(kNewYearNoon), 1, 1, 5, {}, 0, 0, 0, 0);
        const auto cg = meihua::ceGuiOf("乾为天", 4);
        QVERIFY(cg);
        QCOMPARE(s.ceGuiRow(), (QStringList{"策数", QString::number(cg->c), "轨数", QString::number(cg->g)}));
    }

    // ---- cross hexagrams ----

    void bothHalvesMovingSwitchCanGuaOffInPageAndStore()
    {
        // Stored before the page starts, so that the cast has something to switch off.
        settings()->setCanGua(true);
        MieHuaPageState s;
        // Marks at index 1 and index 5 fall in the upper and the lower half. That resets both
        // crosses to 乾为天 and turns 参卦 off, in the page as well as in the store.
        s.initState(inPlace(panel(4, 1, 1, 0, {0, 1, 0, 0, 0, 1})));
        QCOMPARE(nameOf(s, "crossA"), QStringLiteral("乾为天"));
        QCOMPARE(nameOf(s, "crossB"), QStringLiteral("乾为天"));
        QVERIFY(!s.isCanGua());
        QVERIFY(!settings()->isCanGua());
        // dy names a single line and stays 0 here; the marked lines are in dyl.
        QCOMPARE(s.chartRecord().value("dy").toInt(), 0);
        QCOMPARE(s.chartRecord().value("dyl").toList(), (QVariantList{0, 1, 0, 0, 0, 1}));
        QCOMPARE(s.ceGuiRow().at(1), QString::number(meihua::ceGuiOf("乾为天", 0)->c));
    }

    void castWithoutMovingLineKeepsCrossesAndCeGui()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(2, 1, 1, 5)));
        QCOMPARE(nameOf(s, "changed"), QStringLiteral("火天大有"));
        QCOMPARE(nameOf(s, "crossA"), QStringLiteral("天火同人"));
        QCOMPARE(nameOf(s, "crossB"), QStringLiteral("火天大有"));
        const QStringList ceGui = s.ceGuiRow();
        QVERIFY(s.castPanelResult(panel(4, 1, 1, 0, {0, 0, 0, 0, 0, 0})));
        QCOMPARE(nameOf(s, "changed"), nameOf(s, "main"));
        QCOMPARE(nameOf(s, "crossA"), QStringLiteral("天火同人"));
        QCOMPARE(nameOf(s, "crossB"), QStringLiteral("火天大有"));
        QCOMPARE(s.ceGuiRow(), ceGui);
    }

    // ---- tiles and trigram colours ----

    void tilesFollowTheChips()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(2, 6, 4, 1)));
        QCOMPARE(tileLabels(s), (QStringList{"主", "互", "变"}));
        s.toggleZhbcz();
        QCOMPARE(tileLabels(s), (QStringList{"主", "互", "变", "错", "综"}));
        // Turning 参卦 on drops 错 and 综 again, because the two chips exclude each other; the tile
        // count stays at five.
        s.onCanGuaChip();
        // The cross labels join 参, a Roman numeral and a zero-width non-joiner, which stands after
        // the numeral in the first and before it in the second. That makes three code units, as
        // the size check below confirms.
        const QStringList withCross{"主", "互", "变", "参\u2160\u200C", "参\u200C\u2161"};
        QCOMPARE(tileLabels(s), withCross);
        QCOMPARE(tileLabels(s).at(3).size(), 3);
        // Only the main tile carries moving marks.
        const QVariantList tiles = s.tiles();
        QCOMPARE(tiles.at(0).toMap().value("marks").toList(), (QVariantList{0, 0, 0, 0, 0, 1}));
        for (int i = 1; i < tiles.size(); ++i)
            QCOMPARE(tiles.at(i).toMap().value("marks").toList(), (QVariantList{0, 0, 0, 0, 0, 0}));
        QCOMPARE(tiles.at(3).toMap().value("name").toString(), QStringLiteral("雷地豫"));
        QCOMPARE(tiles.at(4).toMap().value("name").toString(), QStringLiteral("地雷复"));
        // Palaces.
        QCOMPARE(tiles.at(0).toMap().value("palaceText").toString(), QStringLiteral("「坎宫」"));
    }

    // 参卦 turned on in 功能设置 while the page lives goes into its next cast.
    void canGuaStoredElsewhereCountsFromTheNextCast()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(1, 1, 1, 1)));
        QCOMPARE(tileLabels(s), (QStringList{"主", "互", "变"}));
        settings()->setCanGua(true);
        // The setting is not followed live; a step by two hours is used here because it makes a
        // new cast.
        QVERIFY(s.castLater());
        QVERIFY(s.isCanGua());
        QCOMPARE(tileLabels(s), (QStringList{"主", "互", "变", "参\u2160\u200C", "参\u200C\u2161"}));
    }

    // An empty key leaves the defaults in place. Otherwise the stored text is put under that key
    // before the page is made, and upper and lower are the colours expected for the two halves.
    void trigramColours_data()
    {
        QTest::addColumn<int>("sg");
        QTest::addColumn<int>("xg");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::newRow("火水未济, defaults") << 3 << 6 << "" << "" << "#d34242" << "#705f59";
        QTest::newRow("乾为天, default") << 1 << 1 << "" << "" << "#f4de22" << "#f4de22";
        QTest::newRow("离 stored") << 3 << 6 << "dynamicColorLi" << "#102030" << "#102030" << "#705f59";
        // Six characters long, but the sign is no hex digit, so the default colour must be used.
        // The five digits in the next row fall back in the same way.
        QTest::newRow("离 not six digits") << 3 << 6 << "dynamicColorLi" << "+12345" << "#d34242" << "#705f59";
        QTest::newRow("坎 five digits") << 3 << 6 << "dynamicColorKan" << "12345" << "#d34242" << "#705f59";
    }
    void trigramColours()
    {
        QFETCH(int, sg);
        QFETCH(int, xg);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        if (!key.isEmpty())
            settings()->setTextValue(key, stored);
        MieHuaPageState s;
        s.initState(inPlace(panel(2, sg, xg, 1)));
        // With the colour option off the tile carries an empty list, not a list of default
        // colours.
        QVERIFY(s.tiles().at(0).toMap().value("colours").toStringList().isEmpty());
        s.toggleColor();
        QVERIFY(settings()->isColor());
        const QStringList colours = s.tiles().at(0).toMap().value("colours").toStringList();
        // One colour for each line, from the top: three of the upper trigram, then three of the
        // lower.
        QCOMPARE(colours, (QStringList{upper, upper, upper, lower, lower, lower}));
    }

    void tileFontFollowsOrdinaryZiTi()
    {
        MieHuaPageState s;
        QCOMPARE(s.tileFontFamily(), QStringLiteral("hwkt"));
        // Changed while the page exists: the font is looked up when asked for, with no new cast.
        // An empty family means no special font is requested.
        settings()->setBoolValue("ordinaryZiTi", true);
        QCOMPARE(s.tileFontFamily(), QString());
    }

    // ---- chips ----

    void chipsExcludeEachOtherAndStore()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(2, 6, 4, 1)));
        // Page and store are compared after each press, since a chip that switches the other one
        // off has to store that change as well.
        s.onCanGuaChip();
        QVERIFY(s.isCanGua() && settings()->isCanGua());
        s.toggleZhbcz();
        QVERIFY(s.isZhbcz() && !s.isCanGua());
        QVERIFY(settings()->isZhbcz() && !settings()->isCanGua());
        s.onCanGuaChip();
        QVERIFY(!s.isZhbcz() && s.isCanGua());
        QVERIFY(!settings()->isZhbcz() && settings()->isCanGua());
        // A second press on the chip turns it off again.
        s.onCanGuaChip();
        QVERIFY(!s.isCanGua() && !settings()->isCanGua());
        s.toggleGwView();
        QVERIFY(s.isGwView() && settings()->isGwView());
        s.togglePillarLayout();
        QVERIFY(s.isSiZhiRC() && settings()->isSiZhiRC());
        QVERIFY(m_toasts->isEmpty());
    }

    void canGuaChipRefusedWhenBothHalvesMove()
    {
        MieHuaPageState s;
        // Marks at the top and the bottom line lie in different halves, so the chip shows a
        // message and changes neither the page nor the store.
        s.initState(inPlace(panel(4, 1, 1, 0, {1, 0, 0, 0, 0, 1})));
        s.onCanGuaChip();
        QCOMPARE(lastToast(), QStringLiteral("上下卦均有动爻不支持参卦显示"));
        QVERIFY(!s.isCanGua() && !settings()->isCanGua());
    }

    void moreSheetOptionsAreStoredForTheNextPage()
    {
        {
            // The inner scope ends the first page before the second is made, so the options can
            // reach the second through the store alone.
            MieHuaPageState s;
            s.initState(inPlace(panel(2, 1, 1, 1)));
            s.toggleShowLiuYao();
            s.toggleShowCeGui();
        }
        MieHuaPageState next;
        next.initState(inPlace(panel(2, 1, 1, 1)));
        QVERIFY(next.isShowLiuYao() && next.isShowCeGui());
    }

    void displaySettingsAreReadAfterTheFirstCast()
    {
        QStringList lines;
        {
            // Declared before the page, so it outlives the page and also catches what is logged
            // while the page goes away. The scope ends before the lines are searched.
            LogCapture capture(lines);
            MieHuaPageState s;
            s.initState(inPlace(panel(2, 1, 1, 1)));
        }
        // Index of the first line with this beginning, or -1. The lines come in the order of
        // logging, so comparing two indexes compares two moments.
        const auto at = [&](const QString& start) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].startsWith(start))
                    return i;
            return -1;
        };
        const int cast = at("======postDataMeihua:");
        const int display = at("meihua loadDisplaySettings");
        // Without this check a cast that was never logged would have index -1 and pass the
        // comparison below.
        QVERIFY(cast >= 0 && display >= 0);
        QVERIFY2(cast < display, "the display settings were read before the first cast");
    }

    // ---- tile taps ----

    void tileTapsShowTheTextWithTheMainMarks()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(2, 6, 4, 1)));
        QSignalSpy sheets(&s, &MieHuaPageState::hexagramTextRequested);
        // The call returns the key of the tapped hexagram, 水地比, but the marks sent along are those
        // of the main one. The inline panel is left on 010001, because here the text goes out
        // through the signal.
        QCOMPARE(s.openHexagramText("changed"), QStringLiteral("010000"));
        QCOMPARE(sheets.count(), 1);
        QCOMPARE(sheets.at(0).at(0).toString(), QStringLiteral("010000"));
        QCOMPARE(sheets.at(0).at(1).toList(), (QVariantList{0, 0, 0, 0, 0, 1}));
        QCOMPARE(s.inlineTextKey(), QStringLiteral("010001"));

        // With this option the text goes to the inline panel instead: the count of signals stays
        // at 1 and the inline key follows the tap.
        settings()->setBoolValue("isYcDirectView", true);
        QCOMPARE(s.openHexagramText("mutual"), QStringLiteral("100000"));
        QCOMPARE(sheets.count(), 1);
        QCOMPARE(s.inlineTextKey(), QStringLiteral("100000"));
        QCOMPARE(s.inlineTextMarks(), (QVariantList{0, 0, 0, 0, 0, 1}));
        // 错综 points the inline panel back at the main hexagram.
        s.toggleZhbcz();
        QCOMPARE(s.inlineTextKey(), QStringLiteral("010001"));
        // Every cast does too.
        s.openHexagramText("changed");
        s.castMeihua(2, double(kNewYearNoon), 1, 1, 5, {}, 0, 0, 0, 0);
        QCOMPARE(s.inlineTextKey(), QStringLiteral("111111"));
        QCOMPARE(s.inlineTextMarks(), (QVariantList{0, 1, 0, 0, 0, 0}));
        // A role the page does not know gives an empty key.
        QCOMPARE(s.openHexagramText("nothing"), QString());
    }

    // ---- two-hour steps and 恢复 ----

    void stepsMoveByTwoHoursAndRestoreReturns()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(1, 1, 1, 1)));
        QVERIFY(s.recastRowShown());
        const QString firstMain = nameOf(s, "main");
        const QString caption = s.dateCaption();
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.castEarlier());
        // Three steps back make six hours, and the step forward below leaves four.
        // restoreMilliseconds stays at the first moment throughout, which is what castOriginal
        // returns to.
        QCOMPARE(qint64(s.castMilliseconds()), kNewYearNoon - 6 * kHour);
        QCOMPARE(s.castType(), 1);
        QCOMPARE(qint64(s.restoreMilliseconds()), kNewYearNoon);
        QVERIFY(s.castLater());
        QCOMPARE(qint64(s.castMilliseconds()), kNewYearNoon - 4 * kHour);
        QVERIFY(s.castOriginal());
        QCOMPARE(qint64(s.castMilliseconds()), kNewYearNoon);
        QCOMPARE(nameOf(s, "main"), firstMain);
        QCOMPARE(s.dateCaption(), caption);
    }

    void numberCastHasNoStepRow()
    {
        MieHuaPageState s;
        // Type 3 casts from numbers and shows no row for stepping through time, unlike the time
        // cast above.
        s.initState(inPlace(panel(3, 4, 7, 1, {}, 12, 7, 0, 7)));
        QVERIFY(!s.recastRowShown());
    }

    void stepOutOfTheCalendarIsRefused()
    {
        // One o'clock on the first day of 1900: still accepted, but two hours earlier is 23:00 on
        // 31 December 1899.
        const qint64 early = cst(1900, 1, 1, 1);
        MieHuaPageState s;
        s.initState(inPlace(panel(1, 1, 1, 1, {}, 0, 0, 0, 0, early)));
        QVERIFY(m_toasts->isEmpty());
        // Copies taken before the refused step. The moment, the record and the hexagrams must
        // equal them afterwards, so the page may not move its moment first and cast second.
        const QVariantMap record = s.chartRecord();
        const QVariantMap hexagrams = s.hexagrams();
        QVERIFY(!s.castEarlier());
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QCOMPARE(qint64(s.castMilliseconds()), early);
        QCOMPARE(qint64(s.restoreMilliseconds()), early);
        QCOMPARE(s.chartRecord(), record);
        QCOMPARE(s.hexagrams(), hexagrams);
    }

    // ---- the Liu Yao twin table's entries ----

    void hiddenSpiritsOnlyWhereTheTableMarksThem()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(2, 1, 1, 1)));
        const QVariantMap qian = s.zhuGuaArrText();
        QCOMPARE(qian.value("guaMing").toString(), QStringLiteral("乾为天"));
        // 乾为天 holds the full set of six relations itself, so no line needs a hidden one and the
        // four columns are blank throughout.
        for (const char* key : {"fuLiuQin", "fuTianGan", "fuDiZhi", "fuDiZhiWuXing"})
            QCOMPARE(column(qian, key), QStringList(6, blank));
        // Columns run from the top line down: 壬 for the outer trigram, 甲 for the inner.
        QCOMPARE(column(qian, "guaTianGan"), (QStringList{"壬", "壬", "壬", "甲", "甲", "甲"}));

        // 1 over 5 is 天风姤. Its bottom line moves, which turns 巽 into 乾 and makes the changed
        // hexagram 乾为天.
        QVERIFY(s.castPanelResult(panel(2, 1, 5, 1)));
        const QVariantMap gou = s.zhuGuaArrText();
        QCOMPARE(gou.value("guaMing").toString(), QStringLiteral("天风姤"));
        const QStringList expect[] = {{"妻财"}, {"甲"}, {"寅"}, {"木"}};
        const char* keys[] = {"fuLiuQin", "fuTianGan", "fuDiZhi", "fuDiZhiWuXing"};
        for (int k = 0; k < 4; ++k) {
            QStringList row(6, blank);
            // 天风姤 lacks 妻财, which hides under its second line: index 4 when counting from the top.
            // The other five cells must stay blank.
            row[4] = expect[k].at(0);
            QCOMPARE(column(gou, keys[k]), row);
        }
        QCOMPARE(s.bianYaoArrText().value("guaMing").toString(), QStringLiteral("乾为天"));
    }

    // Stored records outside the panel's modes still open: 乾为天 with the
    // bottom line moving and no casting text; a time record takes its numbers
    // from its moment, whatever it stores.
    void storedRecordsOfOtherModes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<QString>("label");
        QTest::newRow("type 6") << 6 << "乾为天" << "天风姤" << "";
        QTest::newRow("type 10") << 10 << "乾为天" << "天风姤" << "";
        QTest::newRow("type 0") << 0 << "乾为天" << "天风姤" << "";
    }
    void storedRecordsOfOtherModes()
    {
        QFETCH(int, type);
        QFETCH(QString, main);
        QFETCH(QString, changed);
        QFETCH(QString, label);
        MieHuaPageState s;
        s.initState({{"isNavigated", true}, {"id", 7}});
        QVERIFY(s.loadChartRecord({{"type", type}, {"n1", 3}, {"n2", 5}, {"sc", 7}, {"sg", "0"}, {"xg", "0"},
                                   {"time", QString::number(kNewYearNoon)}}));
        QCOMPARE(nameOf(s, "main"), main);
        QCOMPARE(nameOf(s, "changed"), changed);
        QCOMPARE(s.methodLabel(), label);
        QCOMPARE(s.castingText(), QString());
    }

    void aTimeCastIgnoresTheGivenNumbers()
    {
        MieHuaPageState given;
        // 5, 3 and 2 are valid numbers, so the panel result is accepted, but they must leave no
        // trace in the hexagrams or in the record.
        given.initState(inPlace(panel(1, 5, 3, 2)));
        MieHuaPageState placeholders;
        placeholders.initState(inPlace(panel(1, 1, 1, 1)));
        QCOMPARE(given.hexagrams(), placeholders.hexagrams());
        QCOMPARE(given.chartRecord(), placeholders.chartRecord());
        QCOMPARE(given.chartRecord().value("time").toString(), QString::number(kNewYearNoon));
    }

    // ---- the case-load seam and 保存 ----

    void aCaseIdWaitsForTheStoredChart()
    {
        // Stored first, to show that a page still waiting for its case reads the display options
        // without having made a cast.
        settings()->setBoolValue("isShowLiuYao", true);
        MieHuaPageState s;
        s.initState({{"isNavigated", true}, {"id", 42}, {"index", 3}});
        QVERIFY(s.isNavigated());
        QCOMPARE(s.caseId(), 42);
        QCOMPARE(s.listIndex(), 3);
        // Until the record arrives the page shows its initial state: the time label, 乾为天 without a
        // Liu Yao chart, and the moment of the fixed clock.
        QCOMPARE(s.methodLabel(), QStringLiteral("时间排盘"));
        QCOMPARE(nameOf(s, "main"), QStringLiteral("乾为天"));
        QVERIFY(s.isShowLiuYao());
        QVERIFY(!s.hasLiuYaoChart());
        QCOMPARE(qint64(s.castMilliseconds()), kNewYearNoon + 30 * 60 * 1000);

        const QVariantMap stored{{"dy", 3}, {"id", 42}, {"n1", 12}, {"n2", 7}, {"n3", 0}, {"sc", 7},
                                 {"sg", "1"}, {"xg", "8"}, {"dyl", QVariantList{0, 0, 0, 1, 0, 0}}, {"shi", ""},
                                 {"time", QString::number(cst(2023, 5, 6, 7, 8))}, {"type", 3}};
        QVERIFY(s.loadChartRecord(stored));
        QVERIFY(s.hasLiuYaoChart());
        QCOMPARE(s.methodLabel(), QStringLiteral("报数排盘(12,7)"));
        QCOMPARE(nameOf(s, "main"), QStringLiteral("天地否"));
        QCOMPARE(nameOf(s, "changed"), QStringLiteral("天山遁"));
        QCOMPARE(qint64(s.restoreMilliseconds()), cst(2023, 5, 6, 7, 8));
        const QVariantMap record = s.chartRecord();
        // The numbers 12 and 7 reach the label but not the record: after opening a stored case n1
        // reads 0, while id and time are kept.
        QCOMPARE(record.value("n1").toLongLong(), 0);
        QCOMPARE(record.value("id").toInt(), 42);
        QCOMPARE(record.value("time").toString(), QString::number(cst(2023, 5, 6, 7, 8)));

        // A copy with one bad entry. The refusal shows a message and the page keeps the chart it
        // had.
        QVariantMap broken = stored;
        broken["sg"] = "9";
        QVERIFY(!s.loadChartRecord(broken));
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QCOMPARE(s.chartRecord(), record);
        // Flags that are text and not a list are refused as well.
        QVERIFY(!s.loadChartRecord({{"dyl", "none"}}));

        // Longer text is cut, not refused: 260 characters become 250 here, and 520 become 510 in
        // the analysis.
        s.setQuestion(QString(260, QChar(u'问')));
        QCOMPARE(s.question().size(), 250);
        s.setAnalysis(QString(520, QChar(u'断')));
        QCOMPARE(s.analysis().size(), 510);
    }

    void saveAsksForALoginFirst()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(3, 3, 5, 2, {}, 3, 5, 0, 7)));
        // No user is logged in, so the call opens the login dialog. Closing it with false leaves
        // the chart as it was and still able to be saved.
        s.saveCase();
        QVERIFY(sharedController<BaseController>()->isLoginDialogOpen());
        sharedController<BaseController>()->closeLoginRequiredDialog(false);
        // The record an insert sends (the save itself is tested with the case binding).
        QVERIFY(s.canSave());
        const QVariantMap record = s.chartRecord();
        QCOMPARE(record.value("type").toInt(), 3);
        // A fresh cast keeps its entered numbers in the record, unlike a reopened case.
        QCOMPARE(record.value("n1").toInt(), 3);
    }

    void directCastsRefuseWhatNoFieldHolds()
    {
        MieHuaPageState s;
        s.initState(inPlace(panel(2, 1, 1, 1)));
        const QVariantMap record = s.chartRecord();
        const double nan = std::nan("");
        // NaN and infinity have no integer value, so they must be caught before the doubles are
        // converted. The negative number and the list of two flags are refused too, and the record
        // stays that of the first cast.
        QVERIFY(!s.castMeihua(3, double(kNewYearNoon), 1, 1, 1, {}, nan, 1, 0, 0));
        QVERIFY(!s.castMeihua(3, double(kNewYearNoon), 1, 1, 1, {}, 1, -1, 0, 0));
        QVERIFY(!s.castMeihua(3, std::numeric_limits<double>::infinity(), 1, 1, 1, {}, 1, 1, 0, 0));
        QVERIFY(!s.castMeihua(4, double(kNewYearNoon), 1, 1, 0, {1, 0}, 0, 0, 0, 0));
        QCOMPARE(lastToast(), QStringLiteral("排盘失败"));
        QCOMPARE(s.chartRecord(), record);
    }

    void tenDigitNumbersSurviveTheRecord()
    {
        MieHuaPageState s;
        // Too large for 32 bits, so the number has to stay 64 bits wide from the panel map through
        // the text to the record.
        s.initState(inPlace(panel(3, 7, 1, 2, {}, 9'999'999'999LL, 9'999'999'999LL, 0, 7)));
        QCOMPARE(s.castingText(), QStringLiteral("(9999999999,9999999999)"));
        QCOMPARE(s.chartRecord().value("n1").toLongLong(), 9'999'999'999LL);
    }
};

QTEST_MAIN(MieHuaPageStateTest)
#include "chart_page_state_qtest.moc"
