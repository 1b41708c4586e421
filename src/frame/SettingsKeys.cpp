/*
 * Keeps the preference keys in constant tables built at compile time and hands out read-only views
 * of them. Three small builders fill in the entries of plain types, while entries of other types
 * are written out in full. The colour entries stand in a table of their own and are copied into
 * the main one, so a lookup by name finds them too. Nothing here reads or writes a stored value.
 */
#include "frame/SettingsKeys.h"

#include <algorithm>
#include <array>

namespace ovantu {
namespace {

using T = SettingType;

// The initialisers here go by position, so they depend on the field order of SettingKey.
constexpr SettingKey b(std::string_view name, bool def = false) { return {name, T::Bool, def, 0, {}}; }
constexpr SettingKey i(std::string_view name, qint64 def) { return {name, T::Int, false, def, {}}; }
// Name and default are views that own no text: pass string literals, which outlive the table.
constexpr SettingKey s(std::string_view name, std::string_view def = {}) { return {name, T::Text, false, 0, def}; }

// The order matters to callers of trigramColourKeys(). A new entry must also be copied by index
// into kKeys below.
constexpr std::array kTrigramColours{
    s("dynamicColorQian", "f4de22"), s("dynamicColorDui", "f4de22"), s("dynamicColorLi", "d34242"),
    s("dynamicColorZhen", "1aad19"), s("dynamicColorXun", "1aad19"), s("dynamicColorKan", "705f59"),
    s("dynamicColorGen", "c68b51"),  s("dynamicColorKun", "c68b51"),
};

constexpr std::array kKeys{
    // General and application keys.
    b("isZiShi"), b("isSunday"), b("ordinaryZiTi"),
    i("isServiceModeVal", 0), i("sunTimeRadioVal", 0),
    i("theme", 1), // only 0 means dark
    b("isAgree"),
    SettingKey{"tabArrStorageV2", T::JsonText}, SettingKey{"cityName", T::TextList},
    SettingKey{"cityNameTimes", T::JsonText},
    SettingKey{"groupRandomNumber", T::Text, false, 0, "1719117172731"}, // text or int
    SettingKey{"historyTimeList", T::JsonText},
    s("token"), s("userData"), s("pwdMailAccount"), s("pwdMailPassword"),
    // Mei Hua.
    b("isYcDirectView"), b("isQkhqb"), b("isColor"), b("isZhbcz"), b("isCanGua"), b("isGwView"),
    b("isShowCeGui"), b("isShowLiuYao"), b("isColorType"),
    kTrigramColours[0], kTrigramColours[1], kTrigramColours[2], kTrigramColours[3],
    kTrigramColours[4], kTrigramColours[5], kTrigramColours[6], kTrigramColours[7],
    i("threeNumMethodRadioVal", 0), i("shiFenMethodRadioVal", 0),
    // Liu Yao.
    i("liuYaoSimpleShenShaValue", 1), b("liuYaoXingXiuNaYin"), i("liuYaoStyleVal", 1),
    // Liu Ren.
    i("liuRenSimpleShenShaValue", 1), b("isDunGan", true), b("isTongDao"), i("isLiuRenhjValue", 1),
    i("liuRenStyleVal", 2), i("guirenFunType", 3), i("guirenType", 1), i("shehaiType", 1),
    // Jin Kou.
    i("isJkjhjValue", 0), i("isJkjthValue", 0), b("isSingle"), b("isSiZhiRC"),
    // Qi Men.
    b("isZhongMen"), b("isStarGateShun"), b("isSetTipInfo", true), b("isXinMenWangFei", true),
    b("isShiErZhangSheng", true), i("wayType", 0), i("patternType", 0), i("emptyType", 0),
    i("horseType", 0), i("attachType", 1),
    // Shared chart panels and BaZi.
    i("isWaterSoil", 0), b("isShowYear"), b("isZhuanHuanDaYunLiuNian"), b("isSingleRowShenSha"),
};

} // namespace

std::span<const SettingKey> settingKeys()
{
    // The table has static storage, so the span stays valid after the return.
    return kKeys;
}

std::span<const SettingKey> trigramColourKeys()
{
    return kTrigramColours;
}

const SettingKey* findSettingKey(std::string_view name)
{
    // Compares exactly, case included: "theme" gives the Int entry with default 1, "Theme" gives
    // nullptr.
    const auto it = std::find_if(kKeys.begin(), kKeys.end(), [&](const SettingKey& k) { return k.name == name; });
    return it == kKeys.end() ? nullptr : &*it;
}

} // namespace ovantu
