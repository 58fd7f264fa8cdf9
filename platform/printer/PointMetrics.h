#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStringList>

namespace printer {

// Font measures in points (1/72 inch), the same on every device: fonts without hinting, measured
// large so that rounded advances do not add up along a line.
class PointMetrics {
public:
    PointMetrics(const QString& family, double size, bool bold);
    double width(const QString& text) const { return m_fm.horizontalAdvance(text) / Scale; }
    double height() const { return m_fm.height() / Scale; }
    double ascent() const { return m_fm.ascent() / Scale; }
    // The text in lines no wider than width points, broken at blanks; a word wider than that is
    // broken where it must be. With most, the most-th line is the last: the rest cut to the width.
    QStringList wrap(const QString& text, double width, int most = 0) const;

private:
    static constexpr double Scale = 16;
    QFontMetricsF m_fm;
};

// Cached per family, size and weight, on each thread apart (the object is for this thread only).
const PointMetrics& pointMetrics(const QString& family, double size, bool bold);

} // namespace printer
