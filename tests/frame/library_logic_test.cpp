/*
 * Checks how the stored module list turns into the visible tabs, and how edits change both. An
 * entry holds its name first, its position third and its enabled flag fourth; enabled entries are
 * shown in order of position. The stored text is written before the shared LibraryLogic is first
 * fetched, because it is read when the controller starts. Later edits go through buildVisibleTabs
 * or the setNavigateItem methods, and the tests then look at the tabs, the signals and the stored
 * list.
 */
#include "TestStore.h"

#include "frame/LibraryLogic.h"

#include <QSignalSpy>
#include <QTest>

using namespace ovantu;

class LibraryLogicTest : public QObject {
    Q_OBJECT
private slots:
    void tabsFromStoredList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("tabs");
        // A null text means that the key is left unset, which differs from storing a text that
        // cannot be used.
        QTest::newRow("absent: the eight defaults") << QString()
            << QStringList{"日历", "梅花", "六壬", "奇门", "六爻", "八字", "金口", "紫微"};
        QTest::newRow("one shown, one hidden") << R"([["八字",5,0,1],["日历",0,1,0]])" << QStringList{"八字"};
        // The positions run backwards from 7 to 0. 梅花 (6) and 六爻 (3) have flag 0, so positions 0,
        // 1, 2, 4, 5 and 7 remain, from 紫微 to 日历.
        QTest::newRow("two of eight hidden, by position")
            << R"([["日历",0,7,1],["梅花",1,6,0],["六壬",2,5,1],["奇门",3,4,1],["六爻",4,3,0],["八字",5,2,1],["金口",6,1,1],["紫微",7,0,1]])"
            << QStringList{"紫微", "金口", "八字", "奇门", "六壬", "日历"};
        // The text "3" counts as position 3, so 六壬 comes after 梅花 at 2.
        QTest::newRow("position as integer text") << R"([["六壬",2,"3",1],["梅花",1,2,1]])"
                                                  << QStringList{"梅花", "六壬"};
        // An unknown name matters only when its flag is 1; the same entry enabled makes the whole
        // list malformed further down.
        QTest::newRow("disabled unknown name is not checked") << R"([["天文",9,0,0],["日历",0,1,1]])"
                                                              << QStringList{"日历"};
        QTest::newRow("extra values are dropped") << R"([["日历",0,0,1,"x"]])" << QStringList{"日历"};
        // The flag must be a number. The text "1" hides its entry but does not spoil the list.
        QTest::newRow("enabled as text is hidden") << R"([["日历",0,0,"1"],["梅花",1,1,1]])"
                                                   << QStringList{"梅花"};
        // One bad entry discards the whole list: in the three-value row the sound 日历 entry is not
        // kept either.
        const QStringList defaults{"日历", "梅花", "六壬", "奇门", "六爻", "八字", "金口", "紫微"};
        // Malformed lists fall back to the defaults instead of failing start-up.
        QTest::newRow("malformed: three values") << R"([["八字",5,0],["日历",0,1,1]])" << defaults;
        QTest::newRow("malformed: position not an integer") << R"([["八字",5,"a",1]])" << defaults;
        // A fraction is not rounded or cut to 2; it makes the list malformed.
        QTest::newRow("malformed: fractional position") << R"([["八字",5,2.5,1]])" << defaults;
        QTest::newRow("malformed: unknown enabled name") << R"([["天文",9,0,1]])" << defaults;
        QTest::newRow("malformed: not JSON") << "[[" << defaults;
    }
    void tabsFromStoredList()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, tabs);
        TestStore fixture;
        if (!stored.isNull())
            PreferenceStore::instance().setString("tabArrStorageV2", stored);
        QStringList log;
        // The capture must be in place before the controller is fetched, because the onInit line
        // is logged while it starts.
        LogCapture capture(log);
        auto* logic = sharedController<LibraryLogic>();
        QCOMPARE(logic->visibleTabs(), tabs);
        QVERIFY(log.contains("0000000==============LibraryLogic=onInit()==============0000000"));
    }

    void sortsTheListInPlace()
    {
        TestStore fixture;
        PreferenceStore::instance().setString("tabArrStorageV2", R"([["八字",5,0,1],["日历",0,1,0]])");
        auto* logic = sharedController<LibraryLogic>();
        const QList<LibraryLogic::Entry> modules = logic->modules();
        // Hidden entries stay in modules(): 日历 has flag 0 and is still the second entry, though it
        // is no visible tab.
        QCOMPARE(modules.size(), 2);
        QCOMPARE(modules[0][0].toString(), QString("八字"));
        QCOMPARE(modules[1][3].toInt(), 0);
    }

    void rebuildFromTheModuleOrderPage()
    {
        TestStore fixture;
        auto* logic = sharedController<LibraryLogic>();
        QSignalSpy tabs(logic, &LibraryLogic::visibleTabsChanged);
        QSignalSpy updated(logic, &SharedController::updated);
        QList<LibraryLogic::Entry> modules = LibraryLogic::defaultModules();
        // Only the two positions change, not the order of the entries. Sorting by position then
        // gives 奇门 0, 梅花 1, 六壬 2, 日历 3.
        modules[0][2] = 3; // 日历 moves to position 3
        modules[3][2] = 0; // 奇门 to 0
        logic->buildVisibleTabs(modules);
        QCOMPARE(logic->visibleTabs().mid(0, 4), QStringList({"奇门", "梅花", "六壬", "日历"}));
        // One rebuild sends each signal once, however many entries moved.
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(updated.count(), 1);
        // The same list from QML.
        QVariantList fromQml;
        // Wrapped in QVariant so that append adds the entry as one nested element; appending a
        // list to a list would splice in its separate values.
        for (const auto& entry : LibraryLogic::defaultModules())
            fromQml.append(QVariant(entry));
        logic->buildVisibleTabs(fromQml);
        QCOMPARE(logic->visibleTabs().first(), QString("日历"));
    }

    void navigateItemsByName()
    {
        TestStore fixture;
        // Two entries named 八字: the last one is the one edited; a name no
        // entry has edits the first entry.
        PreferenceStore::instance().setString("tabArrStorageV2",
                                              R"([["日历",0,0,1],["八字",5,"1",1],["八字",6,2,0]])");
        auto* logic = sharedController<LibraryLogic>();
        // The last 八字 has flag 0 and position 2; the first would have given true and 1.
        QCOMPARE(logic->getNavigateItemTag("八字"), false);
        QCOMPARE(logic->getNavigateItemSort("八字"), 2);
        QCOMPARE(logic->getNavigateItemSort("无此"), 0);
        // Enabling the last 八字 shows it at position 2, after 日历 at 0 and the other 八字 at 1.
        logic->setNavigateItemTag("八字", true);
        QCOMPARE(logic->visibleTabs(), QStringList({"日历", "八字", "八字"}));
        // The unknown name falls to the first entry, 日历, whose position goes from 0 to 9 and so
        // behind both 八字.
        logic->setNavigateItemTagSort("无此", 9);
        QCOMPARE(logic->visibleTabs(), QStringList({"八字", "八字", "日历"}));
        // Every edit is stored at once.
        const QList<QVariantList> stored = PreferenceStore::instance().getTabArray();
        // Looked up by name, since the edit may have changed its place in the stored list.
        const auto calendar = std::find_if(stored.begin(), stored.end(),
                                           [](const QVariantList& e) { return e[0].toString() == "日历"; });
        QVERIFY(calendar != stored.end());
        QCOMPARE((*calendar)[2].toInt(), 9);
    }

    void positions_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("int") << QVariant(3) << true << qint64(3);
        QTest::newRow("long") << QVariant::fromValue<qint64>(12) << true << qint64(12);
        QTest::newRow("text") << QVariant("3") << true << qint64(3);
        QTest::newRow("negative text") << QVariant("-1") << true << qint64(-1);
        // Stricter than QString::toLongLong, which skips surrounding white space.
        QTest::newRow("text with space") << QVariant(" 3") << false << qint64(0);
        // The type decides, not the value: 3.0 is whole but still no position, and true does not
        // count as 1.
        QTest::newRow("fraction") << QVariant(3.0) << false << qint64(0);
        QTest::newRow("null") << QVariant() << false << qint64(0);
        QTest::newRow("bool") << QVariant(true) << false << qint64(0);
    }
    void positions()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, valid);
        QFETCH(qint64, expected);
        const std::optional<qint64> p = LibraryLogic::positionOf(value);
        QCOMPARE(p.has_value(), valid);
        if (valid)
            QCOMPARE(*p, expected);
    }

    void tabPages()
    {
        QCOMPARE(LibraryLogic::tabPageOf("日历"), QString("CalendarPage"));
        QCOMPARE(LibraryLogic::tabPageOf("紫微"), QString("ZiWeiTabPage"));
        QCOMPARE(LibraryLogic::tabPageOf("天文"), QString());
    }
};

QTEST_GUILESS_MAIN(LibraryLogicTest)
#include "library_logic_test.moc"
