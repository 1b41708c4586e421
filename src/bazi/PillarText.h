#pragma once

// Fast readings of a pillar text for the engine's inner loops: every stem and
// branch is one three-byte UTF-8 character, so a pillar is six bytes and needs
// no splitting into a list of characters.

#include "bazi/BaZiCells.h"

#include <string>
#include <string_view>

namespace ovantu::bazi {

struct PillarIndices {
    int stem = -1;   // [0, 9], -1 when the text is no pillar
    int branch = -1; // [0, 11], -1 when the text is no pillar
    bool valid() const { return stem >= 0 && branch >= 0 && stem % 2 == branch % 2; }
};

PillarIndices pillarIndicesOf(std::string_view pillar);

// The void pair of a pillar ("戌亥" for the xun of 甲子), "" for a text that is
// no pillar of the sixty.
std::string voidPairOf(std::string_view pillar);

// The text of the pillar at a position of the sixty (taken modulo 60).
const PairText& pillarTextAt(int jiaZi);

// Stem, branch, their short ten gods against `dayStem` and the void pair of a
// pillar text; a text that is no pillar leaves the fields empty.
void fillPillarFields(PillarFields& cell, std::string_view pillar, std::string_view dayStem);
// The same for the pillar at a position of the sixty (taken modulo 60) and a
// day stem index (the ten gods are "" outside [0, 9]).
void fillPillarFieldsAt(PillarFields& cell, int jiaZi, int dayStem);

} // namespace ovantu::bazi
