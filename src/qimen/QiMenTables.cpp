/*
 * Converts between palace numbers, stems, branches, pillar texts and table positions for the
 * plates. Pillar functions first cut the text into stem and branch, look both up as indices, then
 * do cyclic arithmetic on those numbers. Failure travels as -1, 0, an empty view or nullopt, and
 * callers here test it before indexing or pass it to a range-checked lookup.
 */
#include "qimen/QiMenTables.h"

namespace ovantu::qimen {

namespace {

// Entry k - 1 belongs to palace k. The leading number must stay the inverse of palaceRing: palace
// 2 has 5 because palaceRing[5] is 2.
constexpr std::array<PalaceInfo, 9> kPalaceInfo{{
    {0, "天蓬", "休门"},
    {5, "天芮", "死门"},
    {2, "天冲", "伤门"},
    {3, "天辅", "杜门"},
    {-1, "天禽", ""},
    {7, "天心", "开门"},
    {6, "天柱", "惊门"},
    {1, "天任", "生门"},
    {4, "天英", "景门"},
}};

template <std::size_t N>
std::string_view at(const std::array<std::string_view, N>& table, int index) {
    return index >= 0 && index < static_cast<int>(N) ? table[static_cast<std::size_t>(index)]
                                                     : std::string_view{};
}

} // namespace

std::optional<PalaceInfo> palaceInfo(int palace) {
    if (palace < 1 || palace > 9)
        return std::nullopt;
    return kPalaceInfo[static_cast<std::size_t>(palace - 1)];
}

// The count is trusted as the table length, so it must not exceed the array behind begin.
int indexIn(std::string_view text, const std::string_view* begin, int count) {
    for (int i = 0; i < count; ++i)
        if (begin[i] == text)
            return i;
    return -1;
}

int stemIndex(std::string_view stem) { return indexIn(stem, tianGanList.data(), 10); }
int branchIndex(std::string_view branch) { return indexIn(branch, diZhiList.data(), 12); }
int stemRingIndex(std::string_view stem) { return indexIn(stem, stemRing.data(), 9); }
int termIndexOf(std::string_view termName) { return indexIn(termName, solarTermsFromDongZhi.data(), 24); }

std::string_view stemAt(int index) { return at(tianGanList, index); }
std::string_view branchAt(int index) { return at(diZhiList, index); }
std::string_view stemRingAt(int index) { return at(stemRing, index); }
std::string_view termNameAt(int index) { return at(solarTermsFromDongZhi, index); }

int ringIndexOfBranch(int branch) {
    if (branch < 0 || branch > 11)
        return -1;
    // Every three branches fill two ring places: the first takes one, the next two share the
    // other. Branch 3 gives 2, while 4 and 5 both give 3.
    return 2 * (branch / 3) + (branch % 3 != 0 ? 1 : 0);  // [0, 7]
}

int palaceOfBranch(int branch) {
    const int ring = ringIndexOfBranch(branch);
    return ring < 0 ? 0 : palaceRing[static_cast<std::size_t>(ring)];
}

int ringIndexOf(int palace) {
    const auto info = palaceInfo(palace);
    return info ? info->index : -1;
}

std::string_view pillarStem(std::string_view pillar) {
    return pillar.size() >= 3 ? pillar.substr(0, 3) : std::string_view{};
}

std::string_view pillarBranch(std::string_view pillar) {
    return pillar.size() >= 6 ? pillar.substr(3, 3) : std::string_view{};
}

std::optional<std::string_view> sixYiOfXunHead(std::string_view pillar) {
    // The length must be exact here, although pillarStem and pillarBranch accept longer text and
    // ignore the rest.
    if (pillar.size() != 6 || pillarStem(pillar) != "甲")
        return std::nullopt;
    const int x = indexIn(pillarBranch(pillar), xunHeadBranches.data(), 6);
    if (x < 0)
        return std::nullopt;
    return stemRing[static_cast<std::size_t>(x)];
}

int xunIndexOf(std::string_view pillar) {
    const int s = stemIndex(pillarStem(pillar));
    const int r = branchIndex(pillarBranch(pillar));
    // For 丁丑, s = 3 and r = 1, so floorMod(-2, 12) = 10 is 戌, xun index 1.
    if (s < 0 || r < 0)
        return -1;
    // The xun head's branch lies s steps before the pillar's branch.
    const std::string_view head = diZhiList[static_cast<std::size_t>(floorMod(r - s, 12))];
    return indexIn(head, xunHeadBranches.data(), 6);  // -1 for an odd stem-branch pair
}

// A -1 from xunIndexOf passes through, since stemRingAt turns it into an empty view.
std::string_view hiddenJiaStem(std::string_view pillar) { return stemRingAt(xunIndexOf(pillar)); }

int horseBranch(int branch) {
    if (branch < 0 || branch > 11)
        return -1;
    // Only branch % 4 counts, so branches four apart share a horse. Branch 1 gives floorMod(-1,
    // 12) = 11, branch 2 gives floorMod(-4, 12) = 8.
    return floorMod(2 - 3 * (branch % 4), 12);
}

std::optional<std::array<int, 2>> xunEmptyBranches(std::string_view pillar) {
    const int s = stemIndex(pillarStem(pillar));
    const int r = branchIndex(pillarBranch(pillar));
    if (s < 0 || r < 0)
        return std::nullopt;
    const int h = floorMod(r - s, 12);  // branch of the xun head
    // Ten stems cover branches h to h + 9, leaving the last two of the twelve empty. For 丁丑, h =
    // 10 gives 8 and 9.
    return std::array<int, 2>{(h + 10) % 12, (h + 11) % 12};
}

std::string juTextOf(int ju) {
    const int n = ju < 0 ? -ju : ju;
    // numeralNames ends at nine, so a larger magnitude must leave before the lookup below.
    if (n > 9)
        return {};
    std::string text(ju > 0 ? "阳遁" : "阴遁");
    text += numeralNames[static_cast<std::size_t>(n)];
    text += "局";
    return text;
}

} // namespace ovantu::qimen
