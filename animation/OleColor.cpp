#include "OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Windows system colour indexes 0..24 and the palette role that stands in for each.
QPalette::ColorRole roleOf(unsigned index)
{
    static const QPalette::ColorRole roles[] = {
        QPalette::Button,          // scroll bar
        QPalette::Window,          // desktop
        QPalette::Highlight,       // active caption
        QPalette::Window,          // inactive caption
        QPalette::Window,          // menu
        QPalette::Base,            // window
        QPalette::WindowText,      // window frame
        QPalette::WindowText,      // menu text
        QPalette::Text,            // window text
        QPalette::HighlightedText, // caption text
        QPalette::Window,          // active border
        QPalette::Window,          // inactive border
        QPalette::Dark,            // application workspace
        QPalette::Highlight,       // highlight
        QPalette::HighlightedText, // highlighted text
        QPalette::Button,          // button face
        QPalette::Mid,             // button shadow
        QPalette::PlaceholderText, // grey text
        QPalette::ButtonText,      // button text
        QPalette::WindowText,      // inactive caption text
        QPalette::Light,           // button highlight
        QPalette::Shadow,          // 3D dark shadow
        QPalette::Midlight,        // 3D light
        QPalette::ToolTipText,     // info text
        QPalette::ToolTipBase,     // info background
    };
    return index < std::size(roles) ? roles[index] : QPalette::Button;
}

} // namespace

QRgb OleTranslateColor(OLE_COLOR color)
{
    if ((color & 0xFF000000u) == 0x80000000u) {
        if (!qGuiApp)
            return qRgb(0xF0, 0xF0, 0xF0); // no application palette: the classic button face
        return QGuiApplication::palette().color(QPalette::Active, roleOf(color & 0xFFu)).rgb() | 0xFF000000u;
    }
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
