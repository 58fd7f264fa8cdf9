#include "platform/printer/PointMetrics.h"

#include <QFont>
#include <QImage>
#include <map>
#include <memory>
#include <tuple>

namespace printer {

namespace {

QFont scaledFont(const QString& family, double size, bool bold, double scale)
{
    QFont f(family);
    f.setPointSizeF(size * scale);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// A 72-dpi device: one pixel is one point.
const QImage& pointDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        return img;
    }();
    return device;
}

} // namespace

PointMetrics::PointMetrics(const QString& family, double size, bool bold)
    : m_fm(scaledFont(family, size, bold, Scale), &pointDevice())
{
}

const PointMetrics& pointMetrics(const QString& family, double size, bool bold)
{
    static std::map<std::tuple<QString, int, bool>, std::unique_ptr<PointMetrics>> cache;
    auto& slot = cache[{family, int(size * 100 + 0.5), bold}];
    if (!slot)
        slot = std::make_unique<PointMetrics>(family, size, bold);
    return *slot;
}

} // namespace printer
