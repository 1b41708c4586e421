/*
 * Builds an observable tag list and turns the tags, and the form field over them, into JSON.
 * resetDefaultTags refills the controller's one list in place, so a field that createTagGroupField
 * built over that list shows the new tags too.
 */
#include "service/TagsController.h"

#include "base/DebugLog.h"

namespace ovantu {

TagItem::TagItem(QString name_, QString result_, bool isMutex_, bool selected_, QObject* parent)
    : QObject(parent), name(std::move(name_)), result(std::move(result_)), isMutex(isMutex_), selected(selected_)
{
}

const std::vector<std::shared_ptr<TagItem>>& TagItem::items() const
{
    // Returning a reference needs a vector that outlives the call, so all tags share this static
    // empty one.
    static const std::vector<std::shared_ptr<TagItem>> none;
    return none;
}

nlohmann::ordered_json TagItem::toJson() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["name"] = name.toStdString();
    map["result"] = result.toStdString();
    map["selected"] = selected;
    map["isMutex"] = isMutex;
    map["items"] = nlohmann::ordered_json::array();
    // items() is empty for every tag, so the array stays empty and the recursion ends at the first
    // level.
    for (const auto& item : items())
        map["items"].push_back(item->toJson());
    return map;
}

void TagList::append(std::shared_ptr<TagItem> tag)
{
    m_items.push_back(std::move(tag));
    emit changed();
}

void TagList::clear()
{
    m_items.clear();
    emit changed();
}

nlohmann::ordered_json TagGroupField::toJson() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["key"] = key.toStdString();
    map["isRadio"] = isRadio;
    map["title"] = title.toStdString();
    map["type"] = "wrap";
    map["desc"] = desc.toStdString();
    map["titleSuffix"] = titleSuffix.toStdString();
    map["items"] = nlohmann::ordered_json::array();
    // A field without a list still writes "items", as an empty array.
    if (items) {
        for (const auto& item : items->items())
            map["items"].push_back(item->toJson());
    }
    return map;
}

TagGroupField createTagGroupField(std::shared_ptr<TagList> tags)
{
    TagGroupField field;
    field.items = std::move(tags);
    return field;
}

TagsController::TagsController() : m_tags(std::make_shared<TagList>()) {}

void TagsController::onInit()
{
    debugLog("0000000==============TagsController=onInit()==============0000000");
}

void TagsController::resetDefaultTags()
{
    static const char* const kNames[] = {"默认标签", "天气占", "情感占", "工作", "官运",
                                         "同学",     "好友",   "公司同事", "考试占", "问财运"};
    // The list object stays and only its content changes. Its listeners get one changed for the
    // clear and one for each append, eleven in a full reset.
    m_tags->clear();
    bool first = true;
    for (const char* name : kNames) {
        const QString text = QString::fromUtf8(name);
        m_tags->append(std::make_shared<TagItem>(text, text, first, first));
        first = false;
    }
    update();
}

} // namespace ovantu
