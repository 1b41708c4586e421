#pragma once
// The fixed marks and fonts of the Jin Kou board: the colour of a polarity
// mark, and the font family and sizes of the board cells, the centre box and
// the single-palace view by the setting "ordinaryZiTi".

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace ovantu::jinkoupages {

// "+" 0xFFF73131, "-" 0xFF767676; nothing for any other mark.
std::optional<std::uint32_t> polarityMarkColour(std::string_view mark);

class JinKouBoardStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The board cells: the default font at 12 whatever the setting.
    Q_PROPERTY(int cellFontSize READ cellFontSize CONSTANT)
public:
    using QObject::QObject;
    // The mark's colour; `fallback` for a mark that is neither "+" nor "-".
    Q_INVOKABLE static QColor polarityMarkColor(const QString& mark, const QColor& fallback);
    // "hwkt" unless "ordinaryZiTi" is on ("" then: the default font).
    Q_INVOKABLE static QString fontFamily(bool ordinaryZiTi);
    // Centre box 15, or 14 with "ordinaryZiTi"; single view 18, or 16.
    Q_INVOKABLE static int centreFontSize(bool ordinaryZiTi);
    Q_INVOKABLE static int singleFontSize(bool ordinaryZiTi);
    static int cellFontSize() { return 12; }
};

} // namespace ovantu::jinkoupages
