#pragma once

#include <QString>

class QFontMetricsF;

namespace printer {

// Font metrics in points (1/72 inch), the same on every device; fonts without hinting.
const QFontMetricsF& pointMetrics(const QString& family, double size, bool bold);

} // namespace printer
