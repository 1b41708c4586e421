#pragma once

#include <QString>
#include <QtGlobal>

#include <span>
#include <string_view>

namespace ovantu {

enum class SettingType { Bool, Int, Text, TextList, JsonText };

// One preference key with its stored type and the default a reader applies
// when the key is absent (defaults are never written back).
struct SettingKey {
    std::string_view name;
    SettingType type;
    bool boolDefault = false;
    qint64 intDefault = 0;
    std::string_view textDefault = {};
};

// Every option key of the system and the other values kept between runs.
// Keys whose default is structured (module list, region, correction rows,
// history) carry no default here; their owners apply it.
std::span<const SettingKey> settingKeys();

// The entry of `name`, or nullptr for a name that is no settings key.
const SettingKey* findSettingKey(std::string_view name);

// The eight trigram colour keys in trigram order (1 乾 … 8 坤).
std::span<const SettingKey> trigramColourKeys();

} // namespace ovantu
