#pragma once

// Palace annotations: growth stages of the stems, prosperity states of the
// star and door, and the six-yi strike marks. Both write into the palaces
// in place, whichever plate built them.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "qimen/QiMenModel.h"

namespace ovantu::qimen {

void annotatePalaces(std::vector<QiMenPalace>& palaces, const PillarList& pillars);
void markStemStrikes(std::vector<QiMenPalace>& palaces);

// Table lookups; "" for a palace, month, star, door or stem the tables do not hold.
std::string_view starStateByPalace(int palace, std::string_view star);
std::string_view starStateByMonth(int month, std::string_view star);
std::string_view doorStateByPalace(int palace, std::string_view door);
std::string_view doorStateByMonth(int month, std::string_view door);
// Two stage characters of a stem in an outer palace; ["", ""] otherwise.
std::array<std::string, 2> palaceStemStages(int palace, std::string_view stem);

} // namespace ovantu::qimen
