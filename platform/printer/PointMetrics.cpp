#include "platform/printer/PointMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <map>
#include <memory>
#include <tuple>

namespace printer {

const QFontMetricsF& pointMetrics(const QString& family, double size, bool bold)
{
    // A 72-dpi device: one pixel is one point.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        return img;
    }();
    static std::map<std::tuple<QString, int, bool>, std::unique_ptr<QFontMetricsF>> cache;
    auto& slot = cache[{family, int(size * 100 + 0.5), bold}];
    if (!slot) {
        QFont f(family);
        f.setPointSizeF(size);
        f.setBold(bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        slot = std::make_unique<QFontMetricsF>(f, &device);
    }
    return *slot;
}

} // namespace printer
