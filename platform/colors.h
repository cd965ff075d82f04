#pragma once
// Colours travel through the program as 32-bit values laid out R | G << 8 | B << 16
// (blue in the high byte), with -1 for "no colour".
#include <QColor>
#include <cstdint>

using ColorRef = int32_t;
constexpr ColorRef kNoColor = -1;

constexpr ColorRef MakeRgb(int r, int g, int b) {
    return ColorRef((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(ColorRef c) {
    return c & 0xFF;
}
constexpr int GetGValue(ColorRef c) {
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(ColorRef c) {
    return (c >> 16) & 0xFF;
}

inline QColor ToQColor(ColorRef c) {
    if (c == kNoColor) return QColor();
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
inline ColorRef FromQColor(const QColor& c) {
    if (!c.isValid()) return kNoColor;
    return MakeRgb(c.red(), c.green(), c.blue());
}
