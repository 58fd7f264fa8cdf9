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

QStringList PointMetrics::wrap(const QString& text, double width, int most) const
{
    // The longest start of t that fits the width, found by halving.
    auto fitting = [&](const QString& t, int least) {
        int lo = least, hi = int(t.size());
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (this->width(t.left(mid)) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        return lo;
    };
    QStringList lines;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        if (this->width(rest) <= width) {
            lines << rest;
            break;
        }
        if (int(lines.size()) + 1 == most) {
            lines << rest.left(fitting(rest, 0));
            break;
        }
        const int fits = fitting(rest, 1);
        int cut = int(rest.lastIndexOf(QLatin1Char(' '), fits));
        if (cut <= 0)
            cut = fits;
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    return lines;
}

// Each thread keeps its own: a font's metrics fill caches of their own as they measure, so one
// object is never measured with from two threads (a report's printout on its work while a preview
// lays out on the screens' thread). Qt's font engines are cached per thread as well.
const PointMetrics& pointMetrics(const QString& family, double size, bool bold)
{
    thread_local std::map<std::tuple<QString, int, bool>, std::unique_ptr<PointMetrics>> cache;
    auto& slot = cache[{family, int(size * 100 + 0.5), bold}];
    if (!slot)
        slot = std::make_unique<PointMetrics>(family, size, bold);
    return *slot;
}

} // namespace printer
