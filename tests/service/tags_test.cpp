// The case tags: the ten defaults, the form field over the shared list.

#include "base/DebugLog.h"
#include "frame/ControllerRegistry.h"
#include "service/TagsController.h"

#include <QTest>

using namespace ovantu;

// Checks the tag list of the shared TagsController and the form field built over it. Each test
// gets the controller through sharedController, fills its list with resetDefaultTags, then reads
// the items directly or as the field's JSON.
class TagsTest : public QObject {
    Q_OBJECT
private slots:
    // The first test expects the onInit line and an empty list, so it needs a controller that no
    // earlier test has made or filled.
    void init() { ControllerRegistry::instance().clear(); }
    void cleanup() { ControllerRegistry::instance().clear(); }

    void defaultsAreTenWithOnlyTheFirstChosen()
    {
        std::vector<std::string> lines;
        // Set before the first sharedController call, whose onInit writes the line; a second
        // onInit would add another and fail the comparison.
        const auto previous = setDebugLog([&lines](std::string_view text, std::optional<int>) { lines.emplace_back(text); });
        auto* tags = sharedController<TagsController>();
        QCOMPARE(sharedController<TagsController>(), tags); // one instance for the run
        setDebugLog(previous);
        QCOMPARE(lines, std::vector<std::string>{"0000000==============TagsController=onInit()==============0000000"});
        QCOMPARE(tags->tags()->size(), 0);
        tags->resetDefaultTags();
        // The second reset must replace the list: appending would give 20 items, not 10.
        tags->resetDefaultTags();
        const auto& items = tags->tags()->items();
        QCOMPARE(items.size(), 10u);
        const QStringList names{"默认标签", "天气占", "情感占", "工作", "官运", "同学", "好友", "公司同事", "考试占", "问财运"};
        for (std::size_t i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i]->name, names[qsizetype(i)]);
            QCOMPARE(items[i]->result, items[i]->name);
            QCOMPARE(items[i]->selected, i == 0);
            QCOMPARE(items[i]->isMutex, i == 0);
            QVERIFY(items[i]->items().empty());
        }
    }

    void fieldWritesItsMapOverTheSharedList()
    {
        auto* tags = sharedController<TagsController>();
        tags->resetDefaultTags();
        const TagGroupField field = createTagGroupField(tags->tags());
        const nlohmann::ordered_json json = field.toJson();
        // substr counts UTF-8 bytes, not characters: the nine characters of desc take 27 of the
        // 116. ordered_json keeps insertion order, so the key order is checked too.
        QCOMPARE(json.dump().substr(0, 116),
                 std::string(R"({"key":"text1","isRadio":false,"title":"标签","type":"wrap","desc":"打上标签，方便查找","titleSuffix":"",)"));
        QCOMPARE(json["items"].size(), std::size_t(10));
        QCOMPARE(json["items"][0].dump(),
                 std::string(R"({"name":"默认标签","result":"默认标签","selected":true,"isMutex":true,"items":[]})"));

        // A tag appended later is in the field's items too: the list is shared.
        tags->tags()->append(std::make_shared<TagItem>(QStringLiteral("新"), QStringLiteral("新"), false, false));
        QCOMPARE(field.items->size(), 11);
        // Serialized anew, since json was built before the append and still holds ten items.
        QCOMPARE(field.toJson()["items"][10]["name"].get<std::string>(), std::string("新"));
    }
};

QTEST_GUILESS_MAIN(TagsTest)
#include "tags_test.moc"
