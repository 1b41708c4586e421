/*
 * Keeps a palace's values in separate stores for texts, stage pairs, marks and the palace number,
 * and rebuilds the JSON map from them on request. A key's position in the enum decides its store.
 * Each setter goes through note(), which records presence and first-set order, before it writes
 * the value. toJson() walks that order and uses the same kind tests to find each value again.
 */
#include "qimen/QiMenPalace.h"

namespace ovantu::qimen {

namespace {

// Indexed by enum value, so the order must match PalaceKey entry for entry; a swapped pair would
// put values under the wrong JSON names.
constexpr std::array<std::string_view, kPalaceKeyCount> kKeyNames{
    "earthGan",        "earthStar",          "earthDoor",       "attachEarthGan",     "attachEarthStar",
    "roofStar",        "roofGan",            "attachRoofStar",  "attachRoofGan",      "roofDeity",
    "roofDoor",        "darkDry",            "attachDarkDry",   "darkGz",             "earthDeity",
    "roofStarWangTag", "roofStarYueWangTag", "roofDoorWangTag", "roofDoorYueWangTag", "roofGanZs",
    "earthGanZs",      "attachRoofGanZs",    "isHorse",         "isEmpty",            "isDayEmpty",
    "jx",              "jx2",                "mp",              "luoshu",
};

constexpr int indexOf(PalaceKey key) { return static_cast<int>(key); }

constexpr bool isText(PalaceKey key) { return indexOf(key) < indexOf(PalaceKey::roofGanZs); }
// Kinds are half-open index ranges: texts 0..18, stage pairs 19..21, marks 22..27. A new key must
// be inserted inside its own block.
constexpr bool isStagePair(PalaceKey key) {
    return indexOf(key) >= indexOf(PalaceKey::roofGanZs) && indexOf(key) < indexOf(PalaceKey::isHorse);
}
constexpr bool isMark(PalaceKey key) {
    return indexOf(key) >= indexOf(PalaceKey::isHorse) && indexOf(key) < indexOf(PalaceKey::luoshu);
}

} // namespace

std::string_view palaceKeyName(PalaceKey key) {
    const int i = indexOf(key);
    return i >= 0 && i < kPalaceKeyCount ? kKeyNames[static_cast<std::size_t>(i)] : std::string_view();
}

std::string_view QiMenPalace::text(PalaceKey key) const {
    return isText(key) && has(key) ? std::string_view(m_texts[static_cast<std::size_t>(indexOf(key))])
                                   : std::string_view();
}

// Needs no has() test, because a bit is set only by setMark, which notes the key first.
bool QiMenPalace::mark(PalaceKey key) const { return isMark(key) && ((m_marks >> indexOf(key)) & 1U); }

const QiMenPalace::Stages& QiMenPalace::stages(PalaceKey key) const {
    // The result is a reference, so the absent case needs an object that outlives the call.
    static const Stages none{};
    return isStagePair(key) && has(key) ? m_stages[static_cast<std::size_t>(indexOf(key) - kTexts)] : none;
}

void QiMenPalace::note(PalaceKey key) {
    if (has(key))
        return;
    // One bit per key: the highest index is 28, which fits the 32-bit mask.
    m_present |= 1U << indexOf(key);
    m_order[m_count++] = key;  // at most one entry per key
}

void QiMenPalace::setLuoshu(int palace) {
    note(PalaceKey::luoshu);
    m_luoshu = palace;
}

void QiMenPalace::setText(PalaceKey key, std::string_view value) {
    if (!isText(key))
        return;
    note(key);
    m_texts[static_cast<std::size_t>(indexOf(key))].assign(value);
}

void QiMenPalace::setMark(PalaceKey key, bool value) {
    if (!isMark(key))
        return;
    note(key);
    // A false mark is still noted, so toJson() writes it as false, whereas a mark never set is
    // left out.
    if (value)
        m_marks |= 1U << indexOf(key);
    else
        m_marks &= ~(1U << indexOf(key));
}

void QiMenPalace::setStages(PalaceKey key, std::string_view first, std::string_view second) {
    if (!isStagePair(key))
        return;
    note(key);
    Stages& pair = m_stages[static_cast<std::size_t>(indexOf(key) - kTexts)];
    pair[0].assign(first);
    pair[1].assign(second);
}

nlohmann::ordered_json QiMenPalace::toJson() const {
    // Starting from an object makes a palace with no keys give {} and not null.
    nlohmann::ordered_json m = nlohmann::ordered_json::object();
    for (std::uint8_t i = 0; i < m_count; ++i) {
        const PalaceKey key = m_order[i];
        const std::string name(palaceKeyName(key));
        if (key == PalaceKey::luoshu)
            m[name] = m_luoshu;
        else if (isText(key))
            m[name] = m_texts[static_cast<std::size_t>(indexOf(key))];
        else if (isStagePair(key))
            m[name] = nlohmann::ordered_json::array(
                {stages(key)[0], stages(key)[1]});
        else
            m[name] = mark(key);
    }
    return m;
}

} // namespace ovantu::qimen
