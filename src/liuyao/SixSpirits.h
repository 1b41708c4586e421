#pragma once

#include <array>
#include <string_view>

namespace ovantu::liuyao {

using SixViews = std::array<std::string_view, 6>;

// The six spirits of a day stem, top line (上爻) first: the bottom line takes
// 青龙 for 甲乙, 朱雀 for 丙丁, 勾陈 for 戊, 腾蛇 for 己, 白虎 for 庚辛, 玄武 for
// 壬癸, each higher line the next of the cycle. A text that is not one of the ten
// stems gives six empty texts.
SixViews sixSpiritsByDayStem(std::string_view dayStem);

// The same spirits, one character each (玄 虎 蛇 勾 雀 龙).
SixViews sixSpiritsShortByDayStem(std::string_view dayStem);

} // namespace ovantu::liuyao
