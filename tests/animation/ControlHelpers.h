#pragma once
// Shared helpers of the control tests: fixture files and reading the control's surface.
#include "GifBuilder.h"
#include "ucAmbrelo.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

constexpr OLE_COLOR kMagenta = 0x00FF00FF; // a back colour that no fixture palette uses
constexpr QRgb kMagentaRgb = 0xFFFF00FF;

inline QString writeGif(const QTemporaryDir& dir, const QString& name, const giftest::Bytes& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

inline QImage surface(ucAmbrelo& control)
{
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool allPixels(const QImage& image, QRgb color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != color)
                return false;
    return true;
}

// A control with the magenta back colour, sized to show a picture of the given size at (0, 0).
struct TestControl {
    explicit TestControl(int width = 6, int height = 1)
    {
        control.setBackColor(kMagenta);
        control.resize(width, height);
    }
    ucAmbrelo control;
    QTemporaryDir dir;
};
