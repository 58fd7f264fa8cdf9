#include "platform/report/ReportLayout.h"

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/dao/Dates.h"
#include "platform/printer/PointMetrics.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <mutex>

namespace report {

namespace {

constexpr double Margin = 28.35;         // 10 mm
constexpr double Padding = 3.0;          // inside a cell, left and right
constexpr double TitleSize = 14.0;
constexpr double FooterSize = 8.0;
const QString NumberFormat = QStringLiteral("##,##0.00");
const QString IntegerFormat = QStringLiteral("##,##0");

const printer::PointMetrics& metrics(double size, bool bold)
{
    return printer::pointMetrics(reportFontFamily(), size, bold);
}

std::atomic<qint64> g_measured{0};

// Every text the layout measures goes through these two: they count its characters.
double measuredWidth(const QString& text, double size, bool bold)
{
    g_measured.fetch_add(text.size(), std::memory_order_relaxed);
    return metrics(size, bold).width(text);
}

QStringList measuredWrap(const QString& text, double width, double size, bool bold)
{
    g_measured.fetch_add(text.size(), std::memory_order_relaxed);
    return metrics(size, bold).wrap(text, width);
}

// The narrowest advance of a letter, per point of type (bold letters are no narrower).
double narrowestPerPoint()
{
    static const double narrowest = [] {
        constexpr double size = 100;
        double least = size;
        for (char16_t c = 0x21; c < 0x180; ++c)
            if (QChar(c).isPrint())
                if (const double w = measuredWidth(QString(QChar(c)), size, false); w > 0)
                    least = std::min(least, w);
        return least / size;
    }();
    return narrowest;
}

// The most characters a line width wide holds in the type: more surely do not fit on it.
qsizetype mostOnLine(double width, double size)
{
    return qsizetype(std::max(0.0, width) / (narrowestPerPoint() * size) * 1.1) + 1;
}

// The least type a field is brought down to, as a share of its own size, in steps of a twentieth,
// and never below the least type that reads on paper (a field of a smaller own type keeps its own).
constexpr double SmallestShare = 0.75;
constexpr double TypeStep = 0.05;
constexpr double LeastPoints = 6.5;

double leastType(double size)
{
    return std::min(size, std::max(size * SmallestShare, LeastPoints));
}

QStringList wrapLines(const QString& text, double width, double size, bool bold)
{
    return measuredWrap(text, width, size, bold);
}

} // namespace

FittedText fitText(const QString& text, double width, double size, bool bold, bool breakFirst)
{
    if (text.isEmpty() || (text.size() <= mostOnLine(width, size) && measuredWidth(text, size, bold) <= width))
        return {text.isEmpty() ? QStringList() : QStringList{text}, size};
    // Returns whether the text goes into at most that many lines in the type, broken at blanks
    // only: a word wider than the width does not fit (nor does a text of more letters than the
    // lines could hold, which is not measured).
    FittedText fitted;
    auto tryFit = [&](int most, double type) {
        if (text.size() > most * mostOnLine(width, type))
            return false;
        QStringList lines = wrapLines(text, width, type, bold);
        if (lines.size() > most || lines.join(QLatin1Char(' ')).simplified() != text.simplified())
            return false;
        fitted = {lines, type};
        return true;
    };
    if (breakFirst && tryFit(2, size))
        return fitted;
    const double least = leastType(size);
    for (int most = 1; most <= 2; ++most)
        for (double share = 1.0; size * share > least - 1e-9; share -= TypeStep)
            if (tryFit(most, size * share))
                return fitted;
    // Whole in the least type on as many lines as it takes; a word wider than the width there is
    // the one thing broken.
    return {wrapLines(text, width, least, bold), least};
}

namespace {

struct Expanded {
    QString text;
    bool placeholders = false;
    bool allEmpty = true;
};

// Replaces {Name} by the formula's value; {value} and {count} by the given group values.
Expanded expand(const QString& text, const Formulas& formulas, const Formulas& extras = {})
{
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]+)\\}"));
    Expanded out;
    int last = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out.text += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1).trimmed().toLower();
        const QString v = extras.contains(name) ? extras.value(name) : formulas.value(name);
        out.text += v;
        out.placeholders = true;
        out.allEmpty = out.allEmpty && v.isEmpty();
        last = int(m.capturedEnd());
    }
    out.text += text.mid(last);
    return out;
}

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

struct Totals {
    std::vector<dao::Currency> money;
    std::vector<double> number;
    qint64 rows = 0;

    explicit Totals(size_t n = 0) : money(n), number(n) {}
    void clear()
    {
        std::fill(money.begin(), money.end(), dao::Currency());
        std::fill(number.begin(), number.end(), 0.0);
        rows = 0;
    }
};

// A bound on the width of a line of text from the advances of its letters, without shaping it.
// Kerning moves a shaped line by far less than a tenth, and a field that does not fit is first
// tried in a type down to three quarters of its own: a line whose letters add up to no more than
// 1.15 times the room surely goes on one line in one of those types.
class QuickWidth {
public:
    explicit QuickWidth(double size)
    {
        for (int c = 0; c < Letters; ++c)
            m_advance[size_t(c)] = measuredWidth(QString(QChar(c)), size, false);
    }

    bool surelyOneLine(const QString& text, double room) const { return letters(text) <= room * 1.15; }
    // Whether the line surely fits in its own type: then it is printed so, as fitText() would.
    bool surelyFits(const QString& text, double room) const { return letters(text) * 1.1 <= room; }

    // The advances added up; infinite for a text with other letters.
    double letters(const QString& text) const
    {
        constexpr double unknown = std::numeric_limits<double>::infinity();
        if (text.size() > 400)
            return unknown;
        double sum = 0;
        for (const QChar ch : text) {
            const ushort c = ch.unicode();
            if (c >= Letters || c < 0x20)
                return unknown;
            sum += m_advance[c];
        }
        return sum;
    }

private:
    static constexpr int Letters = 0x180;   // Latin with Latin Extended-A: every Turkish letter
    std::array<double, Letters> m_advance{};
};

// The title and the paper of a report, without pages.
ReportDocument paper(const ReportDefinition& def, const Formulas& formulas)
{
    ReportDocument doc;
    const double mm = 72.0 / 25.4;
    const QSizeF a4(210 * mm, 297 * mm);
    doc.landscape = def.landscape;
    doc.pageSize = def.landscape ? a4.transposed() : a4;
    doc.title = expand(def.title, formulas).text;
    return doc;
}

// Where the layout stands: the next row, the totals so far, the current line and page. The pass that
// counts the pages keeps it as it was when each page began; a page is laid out again from there.
struct LayoutState {
    qint64 row = 0;        // the next row to lay out
    bool ended = false;    // the report's totals are laid out: no more pages
    double y = 0;
    int page = -1;         // the current page; -1 before the first
    Totals report;
    std::vector<Totals> groups;
};

class Layouter {
public:
    Layouter(const ReportDefinition& def, const ReportData& data, const Formulas& formulas, const LayoutOptions& options)
        : m_def(def), m_data(data), m_formulas(formulas), m_options(options)
    {
        m_doc = paper(def, formulas);
        m_left = Margin;
        m_width = m_doc.pageSize.width() - 2 * Margin;
        m_footerTop = m_doc.pageSize.height() - Margin - lineHeight(FooterSize, false) * 1.4;
        m_rowHeight = lineHeight(def.fontSize, false) * 1.3;

        double total = 0;
        for (const ReportColumn& c : def.columns)
            total += c.width;
        double x = m_left;
        for (const ReportColumn& c : def.columns) {
            const double w = m_width * c.width / total;
            m_colX.push_back(x);
            m_colW.push_back(w);
            m_colIndex.push_back(data.fieldIndex(c.field));
            m_colCurrency.push_back(data.holdsCurrency(m_colIndex.back(), c.format));
            m_captions.push_back(captionFit(c.caption, w - 2 * Padding));
            m_captionHeight = std::max(m_captionHeight, captionLines(m_captions.back()));
            x += w;
        }
        for (const ReportGroup& g : def.groups)
            m_groupIndex.push_back(data.fieldIndex(g.field));
        const size_t n = def.columns.size();
        m_state.report = Totals(n);
        m_state.groups.assign(def.groups.size(), Totals(n));
        m_start = m_state;
    }

    const LayoutState& state() const { return m_state; }
    // The state of each page as it began (the counting pass).
    std::vector<LayoutState>& starts() { return m_starts; }

    // Lays out one more step: the first page, a row with the group footers and headers before it,
    // or the totals at the end. False when there is nothing to do now (no row read yet, or ended).
    bool step()
    {
        if (m_state.ended)
            return false;
        const ReportRows& rows = m_data.rows;
        const bool all = rows.complete();
        const qint64 available = rows.size();
        if (m_state.page >= 0 && m_state.row >= available && !all)
            return false;
        m_start = m_state;
        if (m_state.page < 0) {
            newPage();
            return true;
        }
        if (m_state.row < available) {
            rows.row(m_state.row, m_row);
            rowStep();
            ++m_state.row;
            std::swap(m_prev, m_row);
            return true;
        }
        if (m_state.row > 0)
            rows.row(m_state.row - 1, m_prev);
        endStep();
        m_state.ended = true;
        return true;
    }

    // Lays out the page again from the state it began in, keeping its texts and lines.
    ReportPage pageAt(int index, const LayoutState& from)
    {
        m_state = from;
        if (m_state.row > 0)
            m_data.rows.row(m_state.row - 1, m_prev);
        m_keep = index;
        ReportPage page;
        m_page = &page;
        while (m_state.page <= index && step()) {
        }
        m_page = nullptr;
        m_keep = -1;
        return page;
    }

    // The line under each page with the print date and the page number.
    void footer(ReportPage& p, int index, int count) const
    {
        const double h = lineHeight(FooterSize, false) * 1.4;
        const double y = m_footerTop + 2;
        p.lines.push_back(PageLine{QLineF(m_left, y, m_left + m_width, y), 0.5});
        // The date in the left half, the page number in the right one.
        const double half = (m_width - 4 * Padding) / 2;
        p.texts.push_back(PageText{QRectF(m_left + Padding, y + 1, half, h), dao::formatDate(m_options.printDate),
                                   FooterSize, false, Qt::AlignLeft});
        const QString of = count > 0 ? QString::number(count) : QStringLiteral("…");
        p.texts.push_back(PageText{QRectF(m_left + m_width - Padding - half, y + 1, half, h),
                                   QStringLiteral("Sayfa %1 / %2").arg(index + 1).arg(of), FooterSize, false,
                                   Qt::AlignRight});
    }

private:
    // A row: the footers of the groups it closes, the headers of those it opens, its line, its sums.
    void rowStep()
    {
        const bool first = m_state.row == 0;
        const int changed = first ? 0 : firstChangedGroup(m_prev, m_row);
        std::vector<Totals>& groups = m_state.groups;
        if (!first)
            for (int level = int(groups.size()) - 1; level >= changed; --level)
                groupFooter(level, m_prev, groups[level]);
        for (int level = changed; level < int(groups.size()); ++level) {
            groups[level].clear();
            groupHeader(level, m_row);
        }
        detail(m_row);
        add(m_state.report, m_row);
        for (Totals& t : groups)
            add(t, m_row);
    }

    // The footers of the last groups and the report's totals.
    void endStep()
    {
        if (m_state.row > 0)
            for (int level = int(m_state.groups.size()) - 1; level >= 0; --level)
                groupFooter(level, m_prev, m_state.groups[level]);
        if (m_def.hasSums() || !m_def.totalCaption.isEmpty()) {
            const QString caption = m_def.totalCaption.isEmpty() ? QStringLiteral("GENEL TOPLAM") : m_def.totalCaption;
            totalsLine(expand(caption, m_formulas, counted(m_state.report)).text, m_state.report, 1.0);
        }
    }

    static double lineHeight(double size, bool bold) { return textHeight(size, bold); }

    // A caption on two lines is broken at the blank that gives the most even lines; one that does
    // not fit so is fitted as any field.
    FittedText captionFit(const QString& caption, double width) const
    {
        auto w = [this](const QString& t) { return textWidth(t, m_def.fontSize, true); };
        if (caption.size() > 2 * mostOnLine(width, m_def.fontSize))
            return fit(width + 2 * Padding, caption, m_def.fontSize, true);
        if (w(caption) <= width)
            return {{caption}, m_def.fontSize};
        QStringList best;
        double bestWidth = 1e9;
        for (int i = int(caption.indexOf(QLatin1Char(' '))); i > 0; i = int(caption.indexOf(QLatin1Char(' '), i + 1))) {
            const double widest = std::max(w(caption.left(i)), w(caption.mid(i + 1)));
            if (widest <= width && widest < bestWidth) {
                bestWidth = widest;
                best = QStringList{caption.left(i), caption.mid(i + 1)};
            }
        }
        if (!best.isEmpty())
            return {best, m_def.fontSize};
        return fitText(caption, width, m_def.fontSize, true, true);
    }

    static double captionLineHeight(const FittedText& f) { return lineHeight(f.size, true) * 1.15; }
    static double captionLines(const FittedText& f) { return double(f.lines.size()) * captionLineHeight(f); }

    // A field the data lacks reads as null.
    static const QVariant& at(const std::vector<QVariant>& row, int index)
    {
        static const QVariant none;
        return index < 0 ? none : row[index];
    }

    // Whether what is laid out now is kept: only on the page asked for.
    bool keeping() const { return m_page && m_state.page == m_keep; }

    // A field's text fitted to a box w wide (its padding inside), cut first to what the box can show.
    FittedText fit(double w, const QString& t, double size, bool bold) const
    {
        return fitText(shownPart(t, w, size), w - 2 * Padding, size, bold);
    }

    // The part of a text a box w wide can show at most, on as many lines as a page holds in the
    // least type: the rest is never printed, and is not measured.
    QString shownPart(const QString& t, double w, double size) const
    {
        const double least = leastType(size);
        const qsizetype lines = qsizetype((m_footerTop - Margin) / lineHeight(least, false)) + 1;
        qsizetype most = lines * mostOnLine(w - 2 * Padding, least);
        if (t.size() <= most)
            return t;
        if (t[most - 1].isHighSurrogate())
            --most;
        return t.left(most);
    }

    // The height a field needs in a box h high, meant for one line in its type.
    static double heightOf(const FittedText& f, double h, double size, bool bold)
    {
        return std::max(h, h - lineHeight(size, bold) + double(f.lines.size()) * lineHeight(f.size, bold));
    }

    // The lines of a field, one under the other, in the middle of the box's height.
    void place(double x, double y, double w, double h, const FittedText& f, bool bold, Qt::Alignment align)
    {
        const double lh = lineHeight(f.size, bold);
        const qsizetype n = f.lines.size();
        // A single line keeps the whole box, so that the lines of a row share their middle.
        const double top = n == 1 ? y : y + (h - double(n) * lh) / 2;
        const double height = n == 1 ? h : lh;
        if (!keeping())
            return;
        for (qsizetype k = 0; k < n; ++k)
            if (!f.lines[k].isEmpty())
                m_page->texts.push_back(PageText{QRectF(x + Padding, top + double(k) * lh, w - 2 * Padding, height),
                                                f.lines[k], f.size, bold, align});
    }

    // A field on the whole width at the current line, as high as it needs; moves below it.
    void wideField(const QString& t, double h, double size, bool bold, Qt::Alignment align)
    {
        const FittedText f = fit(m_width, t, size, bold);
        const double height = heightOf(f, h, size, bold);
        ensure(height);
        place(m_left, m_state.y, m_width, height, f, bold, align);
        m_state.y += height;
    }

    void line(double x1, double x2, double y, double width)
    {
        if (keeping())
            m_page->lines.push_back(PageLine{QLineF(x1, y, x2, y), width});
    }

    void newPage()
    {
        ++m_state.page;
        if (!m_page)
            m_starts.push_back(m_start);
        m_state.y = Margin;
        const double th = lineHeight(TitleSize, true) * 1.3;
        const FittedText title = fit(m_width, m_doc.title, TitleSize, true);
        const double titleHeight = heightOf(title, th, TitleSize, true);
        place(m_left, m_state.y, m_width, titleHeight, title, true, Qt::AlignHCenter);
        m_state.y += titleHeight;
        if (m_state.page == 0)
            headings();
        m_state.y += 4;
        // Captions stand on the bottom line; a long one takes two lines.
        for (size_t i = 0; i < m_def.columns.size(); ++i) {
            const FittedText& c = m_captions[i];
            const double lh = captionLineHeight(c);
            for (qsizetype k = 0; k < c.lines.size(); ++k)
                place(m_colX[i], m_state.y + 2 + m_captionHeight - double(c.lines.size() - k) * lh, m_colW[i], lh,
                      FittedText{{c.lines[k]}, c.size}, true, m_def.columns[i].align);
        }
        m_state.y += m_captionHeight + 4;
        line(m_left, m_left + m_width, m_state.y, 0.8);
        m_state.y += 2;
    }

    void headings()
    {
        const std::vector<ReportHeading>& all = m_def.headings;
        for (size_t i = 0; i < all.size();) {
            size_t end = i + 1;
            while (end < all.size() && !all[i].cells.isEmpty() && all[end].cells.size() == all[i].cells.size())
                ++end;
            if (all[i].cells.isEmpty()) {
                const ReportHeading& h = all[i];
                const Expanded e = expand(h.text, m_formulas);
                if (!e.placeholders || !e.allEmpty)
                    wideField(oneLine(e.text), lineHeight(h.size, h.bold) * 1.2, h.size, h.bold, h.align);
            } else {
                headingColumns(i, end);
            }
            i = end;
        }
    }

    // Lines of several texts each: every text in a column as wide as its widest, the last one
    // right-aligned; columns wider together than the page share it in proportion.
    void headingColumns(size_t from, size_t to)
    {
        struct Shown {
            const ReportHeading* heading;
            QStringList texts;
        };
        std::vector<Shown> shown;
        std::vector<double> widths(m_def.headings[from].cells.size() + 1, 0.0);
        for (size_t i = from; i < to; ++i) {
            const ReportHeading& h = m_def.headings[i];
            Shown line{&h, {}};
            bool placeholders = false, allEmpty = true;
            for (const QString& t : QStringList{h.text} + h.cells) {
                const Expanded e = expand(t, m_formulas);
                placeholders = placeholders || e.placeholders;
                allEmpty = allEmpty && e.allEmpty;
                line.texts << oneLine(e.text);
            }
            if (placeholders && allEmpty)
                continue;
            for (size_t k = 0; k < widths.size(); ++k)
                widths[k] = std::max(widths[k], textWidth(shownPart(line.texts[int(k)], m_width, h.size), h.size, h.bold) + 2 * Padding);
            shown.push_back(line);
        }
        double total = 0;
        for (double w : widths)
            total += w;
        if (total > m_width)
            for (double& w : widths)
                w *= m_width / total;
        for (const Shown& line : shown) {
            const ReportHeading& h = *line.heading;
            const double base = lineHeight(h.size, h.bold) * 1.2;
            std::vector<FittedText> fitted;
            double height = base;
            for (size_t k = 0; k < widths.size(); ++k) {
                fitted.push_back(fit(widths[k], line.texts[int(k)], h.size, h.bold));
                height = std::max(height, heightOf(fitted.back(), base, h.size, h.bold));
            }
            ensure(height);
            double x = m_left;
            for (size_t k = 0; k < widths.size(); ++k) {
                place(x, m_state.y, widths[k], height, fitted[k], h.bold, k + 1 == widths.size() ? Qt::AlignRight : Qt::AlignLeft);
                x += widths[k];
            }
            m_state.y += height;
        }
    }

    // Starts a new page unless the height fits above the footer.
    void ensure(double height)
    {
        if (m_state.y + height > m_footerTop)
            newPage();
    }

    int firstChangedGroup(const std::vector<QVariant>& a, const std::vector<QVariant>& b) const
    {
        for (size_t level = 0; level < m_groupIndex.size(); ++level) {
            const QVariant& x = at(a, m_groupIndex[level]);
            const QVariant& y = at(b, m_groupIndex[level]);
            if (x.isNull() != y.isNull() || x.toString() != y.toString())
                return int(level);
        }
        return int(m_groupIndex.size());
    }

    // A value held as ten-thousandths (currency) prints as the amount it stands for.
    static dao::Currency moneyOf(const dao::Value& value, bool currency)
    {
        return currency ? value.asCurrency() : dao::Currency::fromDouble(value.asDouble());
    }
    static double numberOf(const dao::Value& value, bool currency)
    {
        return currency ? value.asCurrency().toDouble() : value.asDouble();
    }

    QString cell(CellFormat format, const QVariant& v, bool currency) const
    {
        if (v.isNull())
            return {};
        const dao::Value value(v);
        switch (format) {
        case CellFormat::Text:
            if (currency)
                return dao::formatNumber(numberOf(value, true), NumberFormat);
            return oneLine(value.asString());
        case CellFormat::Date: {
            const QDate d = value.asDate();
            return d.isValid() ? dao::formatDate(d) : value.asString();
        }
        case CellFormat::Money:
            return dao::formatAmount(moneyOf(value, currency), m_options.moneyFormat);
        case CellFormat::Number:
            return dao::formatNumber(numberOf(value, currency), NumberFormat);
        case CellFormat::Integer:
            return dao::formatNumber(numberOf(value, currency), IntegerFormat);
        case CellFormat::YesNo:
            return value.asBool() ? QStringLiteral("EVET") : QStringLiteral("HAYIR");
        }
        return {};
    }

    QString groupValue(int level, const std::vector<QVariant>& row) const
    {
        const int field = m_groupIndex[level];
        const QVariant& v = at(row, field);
        for (const ReportColumn& c : m_def.columns)
            if (c.field.compare(m_def.groups[level].field, Qt::CaseInsensitive) == 0)
                return cell(c.format, v, m_data.holdsCurrency(field, c.format));
        return cell(CellFormat::Text, v, m_data.holdsCurrency(field, CellFormat::Text));
    }

    void add(Totals& t, const std::vector<QVariant>& row) const
    {
        ++t.rows;
        for (size_t i = 0; i < m_def.columns.size(); ++i) {
            const ReportColumn& c = m_def.columns[i];
            const QVariant& v = at(row, m_colIndex[i]);
            if (!c.sum || v.isNull())
                continue;
            if (m_colCurrency[i])
                t.money[i] += dao::Value(v).asCurrency();
            else
                t.number[i] += dao::Value(v).asDouble();
        }
    }

    static Formulas counted(const Totals& t, const QString& value = {})
    {
        return Formulas{{QStringLiteral("value"), value},
                        {QStringLiteral("count"), dao::formatNumber(double(t.rows), IntegerFormat)}};
    }

    QString sumText(size_t i, const Totals& t) const
    {
        const bool currency = m_colCurrency[i];
        switch (m_def.columns[i].format) {
        case CellFormat::Money:
            return dao::formatAmount(currency ? t.money[i] : dao::Currency::fromDouble(t.number[i]), m_options.moneyFormat);
        case CellFormat::Integer:
            return dao::formatNumber(currency ? t.money[i].toDouble() : t.number[i], IntegerFormat);
        default:
            return dao::formatNumber(currency ? t.money[i].toDouble() : t.number[i], NumberFormat);
        }
    }

    void detail(const std::vector<QVariant>& row)
    {
        std::vector<FittedText>& cells = m_cells;
        cells.resize(m_def.columns.size());
        double height = m_rowHeight;
        for (size_t i = 0; i < m_def.columns.size(); ++i) {
            const ReportColumn& c = m_def.columns[i];
            const QString text = cell(c.format, at(row, m_colIndex[i]), m_colCurrency[i]);
            // Counting needs only the height, which a text on one line leaves as it is.
            if (!m_page && m_quick.surelyOneLine(text, m_colW[i] - 2 * Padding)) {
                cells[i] = {};
                continue;
            }
            if (m_quick.surelyFits(text, m_colW[i] - 2 * Padding))
                cells[i] = FittedText{text.isEmpty() ? QStringList() : QStringList{text}, m_def.fontSize};
            else
                cells[i] = fit(m_colW[i], text, m_def.fontSize, false);
            height = std::max(height, heightOf(cells[i], m_rowHeight, m_def.fontSize, false));
        }
        ensure(height);
        for (size_t i = 0; i < cells.size(); ++i)
            place(m_colX[i], m_state.y, m_colW[i], height, cells[i], false, m_def.columns[i].align);
        m_state.y += height;
    }

    void groupHeader(int level, const std::vector<QVariant>& row)
    {
        const double h = lineHeight(m_def.fontSize, true) * 1.5;
        ensure(h + m_rowHeight);   // never alone at the foot of a page
        const Formulas extras{{QStringLiteral("value"), groupValue(level, row)}};
        wideField(expand(m_def.groups[level].header, m_formulas, extras).text, h, m_def.fontSize, true, Qt::AlignLeft);
    }

    void groupFooter(int level, const std::vector<QVariant>& row, const Totals& totals)
    {
        const ReportGroup& g = m_def.groups[level];
        if (g.footer.isEmpty() && !m_def.hasSums())
            return;
        totalsLine(expand(g.footer, m_formulas, counted(totals, groupValue(level, row))).text, totals, 0.5);
        m_state.y += 3;
    }

    // A caption at the left and each sum under its column, with a rule above the sums.
    void totalsLine(const QString& caption, const Totals& totals, double rule)
    {
        const double h = lineHeight(m_def.fontSize, true) * 1.5;
        size_t first = 0;
        while (first < m_def.columns.size() && !m_def.columns[first].sum)
            ++first;
        const bool sums = first < m_def.columns.size();
        size_t last = m_def.columns.size();
        while (sums && !m_def.columns[last - 1].sum)
            --last;
        // Sums from the first column on leave no room beside them: the caption gets its own line.
        const bool ownLine = sums && first == 0 && !caption.isEmpty();
        const double captionWidth = ownLine || !sums ? m_width : m_colX[first] - m_left;
        const FittedText captionText = fit(captionWidth, caption, m_def.fontSize, true);
        std::vector<FittedText> sumTexts(m_def.columns.size());
        double height = ownLine ? h : heightOf(captionText, h, m_def.fontSize, true);
        for (size_t i = first; i < m_def.columns.size(); ++i)
            if (m_def.columns[i].sum) {
                sumTexts[i] = fit(m_colW[i], sumText(i, totals), m_def.fontSize, true);
                height = std::max(height, heightOf(sumTexts[i], h, m_def.fontSize, true));
            }
        const double captionHeight = ownLine ? heightOf(captionText, h, m_def.fontSize, true) : 0;
        ensure(captionHeight + height);
        if (sums)
            line(m_colX[first], m_colX[last - 1] + m_colW[last - 1], m_state.y + 1, rule);
        else
            line(m_left, m_left + m_width, m_state.y + 1, rule);
        if (ownLine) {
            place(m_left, m_state.y, m_width, captionHeight, captionText, true, Qt::AlignLeft);
            m_state.y += captionHeight;
        } else {
            place(m_left, m_state.y, captionWidth, height, captionText, true, Qt::AlignLeft);
        }
        for (size_t i = first; i < m_def.columns.size(); ++i)
            if (m_def.columns[i].sum)
                place(m_colX[i], m_state.y, m_colW[i], height, sumTexts[i], true, m_def.columns[i].align);
        m_state.y += height;
    }

    const ReportDefinition& m_def;
    const ReportData& m_data;
    const Formulas& m_formulas;
    const LayoutOptions& m_options;
    ReportDocument m_doc;          // title and paper
    LayoutState m_state;
    LayoutState m_start;           // the state as the current step began
    std::vector<LayoutState> m_starts;
    std::vector<QVariant> m_row, m_prev;
    ReportPage* m_page = nullptr;  // where the page asked for is laid out
    std::vector<FittedText> m_cells;
    QuickWidth m_quick{m_def.fontSize};
    int m_keep = -1;
    double m_left = 0, m_width = 0, m_footerTop = 0, m_rowHeight = 0;
    std::vector<double> m_colX, m_colW;
    std::vector<int> m_colIndex, m_groupIndex;
    std::vector<bool> m_colCurrency;   // the column's values are ten-thousandths
    std::vector<FittedText> m_captions;
    double m_captionHeight = 0;
};

} // namespace

QString reportFontFamily()
{
    return QStringLiteral("Liberation Sans");
}

double textWidth(const QString& text, double size, bool bold)
{
    return measuredWidth(text, size, bold);
}

qint64 charactersMeasured()
{
    return g_measured.load(std::memory_order_relaxed);
}

double textHeight(double size, bool bold)
{
    return metrics(size, bold).height();
}

double textAscent(double size, bool bold)
{
    return metrics(size, bold).ascent();
}

class Pagination {
public:
    Pagination(const ReportDefinition& def, std::shared_ptr<const ReportData> data, const Formulas& formulas,
               const LayoutOptions& options)
        : m_def(def), m_data(std::move(data)), m_formulas(formulas), m_options(options)
    {
    }

    int pageCount() const { return m_counter ? int(m_counter->starts().size()) : 0; }
    bool complete() const { return m_counter && m_counter->state().ended; }
    qint64 rowsCounted() const { return m_counter ? m_counter->state().row : 0; }

    bool count(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        const ReportRows& rows = m_data->rows;
        // The fields are known once the first rows are.
        while (!m_counter && rows.size() == 0 && !rows.complete()) {
            if (clock.elapsed() >= ms)
                return true;
            rows.waitBeyond(0, int(std::max<qint64>(1, ms - clock.elapsed())));
        }
        if (!m_counter) {
            m_counter = std::make_unique<Layouter>(m_def, *m_data, m_formulas, m_options);
            m_painter = std::make_unique<Layouter>(m_def, *m_data, m_formulas, m_options);
        }
        int steps = 0;
        while (!complete()) {
            if (!m_counter->step()) {
                const qint64 left = ms - clock.elapsed();
                if (left <= 0)
                    return true;
                rows.waitBeyond(m_counter->state().row, int(left));
                continue;
            }
            if ((++steps & 63) == 0 && clock.elapsed() >= ms)
                return !complete();
        }
        return false;
    }

    ReportPage page(int index)
    {
        if (index < 0 || index >= pageCount())
            return {};
        // A page may be asked for by the preview and by a printout written on a thread of its own.
        const std::lock_guard lock(m_paint);
        ReportPage page = m_painter->pageAt(index, m_counter->starts()[size_t(index)]);
        m_painter->footer(page, index, complete() ? pageCount() : 0);
        return page;
    }

private:
    const ReportDefinition m_def;
    const std::shared_ptr<const ReportData> m_data;
    const Formulas m_formulas;
    const LayoutOptions m_options;
    std::unique_ptr<Layouter> m_counter;   // counts the pages
    std::unique_ptr<Layouter> m_painter;   // lays out the page asked for
    std::mutex m_paint;                    // one page laid out at a time
};

int ReportDocument::pageCount() const
{
    return pagination ? pagination->pageCount() : 0;
}

bool ReportDocument::complete() const
{
    return !pagination || pagination->complete();
}

qint64 ReportDocument::rowsCounted() const
{
    return pagination ? pagination->rowsCounted() : 0;
}

bool ReportDocument::count(int ms) const
{
    return pagination && pagination->count(ms);
}

ReportPage ReportDocument::page(int index) const
{
    return pagination ? pagination->page(index) : ReportPage();
}

ReportDocument startLayout(const ReportDefinition& def, std::shared_ptr<const ReportData> data, const Formulas& formulas,
                           const LayoutOptions& options)
{
    ReportDocument doc = paper(def, formulas);
    doc.pagination = std::make_shared<Pagination>(def, std::move(data), formulas, options);
    return doc;
}

ReportDocument layoutReport(const ReportDefinition& def, std::shared_ptr<const ReportData> data, const Formulas& formulas,
                            const LayoutOptions& options)
{
    ReportDocument doc = startLayout(def, std::move(data), formulas, options);
    while (doc.count(1000)) {
    }
    return doc;
}

} // namespace report
