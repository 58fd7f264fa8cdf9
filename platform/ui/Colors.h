#pragma once

#include <QColor>

namespace ui {

// Colours are stored as Windows colour numbers: 0x00BBGGRR.
inline constexpr long FocusColorValue = 15640697; // light blue of the field that has the focus

inline QColor fromColorValue(long value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline QColor focusColor()
{
    return fromColorValue(FocusColorValue);
}

} // namespace ui
