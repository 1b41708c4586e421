/*
 * Turns the argument map of a tapped palace into the title and the {name, content} rows that QML
 * reads, going through JSON text so that palaceSheetTexts gets the type it works on.
 */
#include "qimen/pages/QiMenPalaceSheetState.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "base/DebugLog.h"
#include "qimen/pages/QiMenPageTexts.h"

namespace ovantu::qimen::pages {

void QiMenPalaceSheetState::initState(const QVariantMap& arguments) {
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(arguments)).toJson(QJsonDocument::Compact);
    debugLog("----idxMap-------:" + json.toStdString());
    // Parsing without exceptions gives a discarded value for bad text; the is_object tests then
    // leave isFp false and the palace an empty object.
    const auto args = nlohmann::ordered_json::parse(json.toStdString(), nullptr, false);
    const bool isFp = args.is_object() && args.contains("isFp") && args["isFp"].is_boolean() && args["isFp"].get<bool>();
    const nlohmann::ordered_json palace =
        args.is_object() && args.contains("item") ? args["item"] : nlohmann::ordered_json::object();
    const PalaceSheetTexts texts = palaceSheetTexts(isFp, palace);
    m_palaceName = QString::fromStdString(texts.palaceName);
    m_entries.clear();
    for (const auto& e : texts.entries)
        m_entries << QVariantMap{{"name", QString::fromStdString(e.name)}, {"content", QString::fromStdString(e.content)}};
    emit changed();
}

} // namespace ovantu::qimen::pages
