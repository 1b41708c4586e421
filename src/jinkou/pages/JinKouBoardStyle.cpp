/*
 * Picks the board's mark colours, font family and font sizes from its arguments alone, with no
 * state kept between calls.
 */
#include "jinkou/pages/JinKouBoardStyle.h"

namespace ovantu::jinkoupages {

std::optional<std::uint32_t> polarityMarkColour(std::string_view mark)
{
    if (mark == "+")
        return 0xFFF73131;
    if (mark == "-")
        return 0xFF767676;
    return std::nullopt;
}

QColor JinKouBoardStyle::polarityMarkColor(const QString& mark, const QColor& fallback)
{
    const auto colour = polarityMarkColour(mark.toStdString());
    // fromRgba takes the alpha from the top byte, here 0xFF, so the marks are opaque.
    return colour ? QColor::fromRgba(*colour) : fallback;
}

QString JinKouBoardStyle::fontFamily(bool ordinaryZiTi) { return ordinaryZiTi ? QString() : QStringLiteral("hwkt"); }

int JinKouBoardStyle::centreFontSize(bool ordinaryZiTi) { return ordinaryZiTi ? 14 : 15; }

int JinKouBoardStyle::singleFontSize(bool ordinaryZiTi) { return ordinaryZiTi ? 16 : 18; }

} // namespace ovantu::jinkoupages
