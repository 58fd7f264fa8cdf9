#pragma once
// OLE colours: 0x00BBGGRR, or 0x800000nn for the system colour nn.
#include <QRgb>
#include <cstdint>

using OLE_COLOR = std::uint32_t;

constexpr OLE_COLOR vbButtonFace = 0x8000000F;

// The RGB value of an OLE colour (no palette); system colours follow the application's palette.
QRgb OleTranslateColor(OLE_COLOR color);
