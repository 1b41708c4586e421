#pragma once

// The small vocabulary of case tags: a shared list of tags, its ten defaults,
// and the form field ("标签") that presents such a list. No screen shows the
// tags and nothing stores them.

#include "frame/ControllerRegistry.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace ovantu {

// One tag. `items` (sub-tags) is always the shared empty list.
class TagItem : public QObject {
    Q_OBJECT
public:
    TagItem(QString name, QString result, bool isMutex, bool selected, QObject* parent = nullptr);

    QString name;
    QString result;
    bool isMutex = false;
    bool selected = false;
    const std::vector<std::shared_ptr<TagItem>>& items() const;

    // Tells the listeners that the tag changed.
    void notify() { emit changed(); }

    // Keys in the order name, result, selected, isMutex, items.
    nlohmann::ordered_json toJson() const;

signals:
    void changed();
};

// An observable list of tags, shared by reference between the controller and
// every field built over it.
class TagList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::vector<std::shared_ptr<TagItem>>& items() const { return m_items; }
    int size() const { return static_cast<int>(m_items.size()); }
    void append(std::shared_ptr<TagItem> tag);
    void clear();

signals:
    void changed();

private:
    std::vector<std::shared_ptr<TagItem>> m_items;
};

// The form-field descriptor of a tag list; every field but `items` is fixed.
struct TagGroupField {
    enum class Kind { wrap };

    QString key = QStringLiteral("text1");
    bool isRadio = false;
    QString title = QStringLiteral("标签");
    Kind type = Kind::wrap;
    QString desc = QStringLiteral("打上标签，方便查找");
    QString titleSuffix;
    // The list it was built over, not a copy.
    std::shared_ptr<TagList> items;

    // Keys in the order key, isRadio, title, type ("wrap"), desc, titleSuffix, items.
    nlohmann::ordered_json toJson() const;
};

TagGroupField createTagGroupField(std::shared_ptr<TagList> tags);

class TagsController : public SharedController {
    Q_OBJECT
public:
    TagsController();

    void onInit() override;

    const std::shared_ptr<TagList>& tags() const { return m_tags; }
    // The ten default tags, only "默认标签" selected and exclusive; then update().
    void resetDefaultTags();

private:
    std::shared_ptr<TagList> m_tags;
};

} // namespace ovantu
