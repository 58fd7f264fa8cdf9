#include "platform/dao/Turkish.h"

#include <algorithm>

namespace dao {

QString trUpper(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(u'i'))
            out += QChar(u'İ');
        else if (c == QChar(u'ı'))
            out += QChar(u'I');
        else
            out += c.toUpper();
    }
    return out;
}

QString trLower(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(u'I'))
            out += QChar(u'ı');
        else if (c == QChar(u'İ'))
            out += QChar(u'i');
        else
            out += c.toLower();
    }
    return out;
}

namespace {

// Sort weight of an upper-case character: Turkish letters slot in after their base letter.
int weight(QChar upper)
{
    static const QString order = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ");
    const int i = order.indexOf(upper);
    if (i >= 0)
        return 0x10000 + i;
    return upper.unicode();
}

} // namespace

int trCompare(const QString& a, const QString& b)
{
    const QString ua = trUpper(a), ub = trUpper(b);
    const int n = std::min(ua.size(), ub.size());
    for (int i = 0; i < n; ++i) {
        const int wa = weight(ua[i]), wb = weight(ub[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (ua.size() != ub.size())
        return ua.size() < ub.size() ? -1 : 1;
    return a.compare(b);
}

bool trLike(const QString& pattern, const QString& text, QChar escape)
{
    const QString p = trUpper(pattern), t = trUpper(text);
    // Iterative matcher with backtracking on the last %.
    int pi = 0, ti = 0, starP = -1, starT = -1;
    while (ti < t.size()) {
        if (pi < p.size()) {
            QChar pc = p[pi];
            if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == QLatin1Char('%')) {
                starP = pi++;
                starT = ti;
                continue;
            } else if (pc == QLatin1Char('_') || pc == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == QLatin1Char('%'))
        ++pi;
    return pi == p.size();
}

} // namespace dao
