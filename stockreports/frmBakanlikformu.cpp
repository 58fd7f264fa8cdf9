#include "stockreports/frmBakanlikformu.h"

#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/errors/Show.h"
#include "platform/printer/CharPrinter.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stockreports/Criteria.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QGridLayout>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <cmath>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QScrollBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>
#include <numeric>

namespace {

const std::vector<CriteriaCombo> kCombos = {
    {"BARKODU/KODU", "Select distinct(StokID) from  tblStok order by StokID", "tblStok.StokID"},
    {"ÜRETİCİ FİRMA", "Select distinct(Firma) from  tblStok order by Firma", "tblStok.Firma"},
    {"STOK GRUBU", "Select distinct(Grup) from  tblStok order by Grup", "tblStok.Grup"},
    {"REYONU", "Select distinct(Reyon) from  tblStok order by Reyon", "tblStok.Reyon"},
    {"AKTİF MADDESİ", "Select distinct(AktifMadde) from  tblStok order by AktifMadde", "tblStok.AktifMadde"},
    {"İLAÇ GRUBU", "Select distinct(IlacGrubu) from  tblStok order by IlacGrubu", "tblStok.IlacGrubu"},
};

const QList<data::GridColumn> kGirisColumns = {
    {"CariID", "CariID"},          {"StokID", "StokID"},
    {"Adi", "İLACIN ADI"},         {"Ambalaji", "AMBALAJLARI"},
    {"Tarih", "GİRİŞ TARİHİ"},     {"Adet", "GİRİŞ MİKTARI", true, data::Format::Grouped2},
    {"Giren", "Giren", true, data::Format::Grouped2}, {"Cikan", "Cikan", true, data::Format::Grouped2},
    {"Net", "KALAN MİKTAR", true, data::Format::Grouped2}, {"ImalTarihi", "İMAL TARİHİ"},
    {"SarjNo", "ŞARJ NO"},         {"FirmaAdi", "KİMDEN ALINDIĞI"},
};
const QList<data::GridColumn> kCikisColumns = {
    {"Adi", "ÇİFTÇİ ADI"}, {"Urun", "ÜRÜN ADI"}, {"Zararli", "HAS. ZARARLI ADI"}, {"Tarih", "ÇIKIŞ TARİHİ"},
    {"Adet", "MİKTARI", true, data::Format::Grouped2},
};
const QList<data::GridColumn> kUrunColumns = {{"Yili", "YILLAR"}, {"Urun", "ÜRÜNLER"}};

// A read-only bordered value box bound to a field.
QLineEdit* valueBox(QWidget* panel, data::RecordSource* source, const char* field)
{
    auto box = ui::makeControl<QLineEdit>(panel, QStringLiteral("txt") + QString::fromLatin1(field));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFixedHeight(Twips(330));
    box->setMinimumWidth(Twips(600));
    if (source)
        source->bind(box, QString::fromLatin1(field));
    return box;
}

QLabel* caption(QWidget* panel, const char* text, bool right = true)
{
    auto label = new QLabel(QString::fromUtf8(text), panel);
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

QGroupBox* panel(QWidget* parent, const char* title)
{
    return new QGroupBox(QString::fromUtf8(title), parent);
}

data::DataGrid* list(QWidget* parent, const char* name, data::RecordSource* source, const QList<data::GridColumn>& columns)
{
    auto grid = ui::makeControl<data::DataGrid>(parent, QString::fromLatin1(name));
    grid->setSource(source);
    grid->setColumns(columns);
    grid->gridModel()->setTwoLineHeaders(true);
    return grid;
}

// Rows of a panel: a right-aligned caption, then one value box across the rest or two side by
// side (with a separator between them where given).
class PanelRows {
public:
    PanelRows(QWidget* panel, QGridLayout* grid) : m_panel(panel), m_grid(grid)
    {
        m_grid->setVerticalSpacing(Twips(45));
        m_grid->setColumnStretch(1, 1);
        m_grid->setColumnStretch(3, 1);
    }
    void add(const char* text, QWidget* value)
    {
        m_grid->addWidget(caption(m_panel, text), m_row, 0);
        m_grid->addWidget(value, m_row++, 1, 1, 3);
    }
    void add(const char* text, QWidget* first, QWidget* second, const char* separator = nullptr)
    {
        m_grid->addWidget(caption(m_panel, text), m_row, 0);
        m_grid->addWidget(first, m_row, 1);
        if (separator)
            m_grid->addWidget(caption(m_panel, separator, false), m_row, 2);
        m_grid->addWidget(second, m_row++, 3);
    }
    void addWide(QWidget* widget, int stretch)
    {
        m_grid->addWidget(widget, m_row, 0, 1, 4);
        m_grid->setRowStretch(m_row++, stretch);
    }

    QGridLayout* layout() const { return m_grid; }

private:
    QWidget* m_panel;
    QGridLayout* m_grid;
    int m_row = 0;
};

// The least type on paper, in points: of a list's rows and captions, and of a value box; types
// come down in steps of a twentieth.
constexpr qreal kListPoints = 7;
constexpr qreal kBoxPoints = 6.5;
constexpr qreal kTypeStep = 0.05;

QFont scaled(const QFont& font, qreal scale)
{
    QFont smaller = font;
    smaller.setPointSizeF(font.pointSizeF() * scale);
    return smaller;
}

// The largest type, in steps down to the least, for which fits holds; the least when none does.
qreal largestType(const std::function<bool(qreal)>& fits, qreal least)
{
    qreal scale = 1.0;
    while (scale - kTypeStep > least - 0.001 && !fits(scale))
        scale -= kTypeStep;
    return std::max(scale, std::min(1.0, least));
}

// The least scale of a font that prints it in points at least, the form drawn at paper times its
// size on the screen and its type in whole pixels of the screen (dots per inch), rounded.
qreal leastScaleInPixels(const QFont& font, qreal points, qreal paper, qreal dpi)
{
    const qreal pixels = std::ceil(points / paper * dpi / 72 - 0.01);
    return std::min(1.0, (pixels - 0.49) / (font.pointSizeF() * dpi / 72));
}


// How a column's values are measured: whole on one line, on two lines broken at a blank, or by
// their longest word (the least a column can give without cutting a word).
enum class Measure { OneLine, TwoLines, LongestWord };

int longestWord(const QFontMetrics& fm, const QString& value)
{
    int widest = 0;
    for (const QString& word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

// Per column: its widest value over the rows read, measured as asked, and its caption's longest
// word.
QList<int> neededWidths(const data::DataGrid* grid, const QFont& font, const QFont& headerFont, Measure measure = Measure::OneLine)
{
    const QFontMetrics values(font);
    const QFontMetrics words(headerFont);
    const QHeaderView* header = grid->horizontalHeader();
    const int valueMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 6;
    const int wordMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    const QAbstractItemModel* model = grid->model();
    QList<int> widths;
    for (int c = 0; c < header->count(); ++c) {
        int width = 0;
        if (!header->isSectionHidden(c)) {
            for (const QString& word : grid->columnHeader(c).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                width = std::max(width, words.horizontalAdvance(word) + wordMargin);
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString value = model->index(r, c).data().toString();
                const int advance = measure == Measure::TwoLines      ? ui::ColumnFit::twoLineAdvance(values, value)
                                    : measure == Measure::LongestWord ? longestWord(values, value)
                                                                      : values.horizontalAdvance(value);
                width = std::max(width, advance + valueMargin);
            }
        }
        widths << width;
    }
    return widths;
}

// What a list needs in its own type for every column and value whole.
int neededWidth(const data::DataGrid* grid)
{
    const QList<int> widths = neededWidths(grid, grid->font(), ui::ColumnFit::headerFont(grid->horizontalHeader()));
    return std::accumulate(widths.begin(), widths.end(), 0);
}

// A list laid out for paper while it lives: every column inside the list's width, each value and
// each word of a caption whole, in the largest type that allows it down to the least readable
// one (paper: the form's size on paper over its size on the screen); where the values do not
// fit on one line in that type, rows of two lines with the values broken at a blank, and where
// even those do not fit, the columns that can break narrowed down to their longest word with rows
// of as many lines as that takes, so that no word (a barcode least of all) is cut; the captions
// broken at their blanks; no scroll bars. Its rows go on over pages (showPage).
// Everything is put back afterwards.
class PaperList {
public:
    PaperList(data::DataGrid* grid, qreal paper)
        : m_hold(grid), m_grid(grid), m_font(grid->font()), m_headerFont(grid->horizontalHeader()->font()),
          m_alignment(grid->horizontalHeader()->defaultAlignment()), m_headerHeight(grid->horizontalHeader()->minimumHeight()),
          m_rowHeight(grid->verticalHeader()->defaultSectionSize()), m_scroll(grid->horizontalScrollBar()->value()),
          m_hPolicy(grid->horizontalScrollBarPolicy()), m_vPolicy(grid->verticalScrollBarPolicy())
    {
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            m_widths << header->sectionSize(c);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        header->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
        const int room = grid->width() - 2 * grid->frameWidth() - (grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0);
        const QFont captionFont = ui::ColumnFit::headerFont(header);
        const qreal dpi = grid->logicalDpiY();
        const qreal least = std::max(leastScaleInPixels(m_font, kListPoints, paper, dpi),
                                     leastScaleInPixels(captionFont, kListPoints, paper, dpi));
        auto fits = [&](qreal s, bool twoLines) {
            const QList<int> needed = neededWidths(grid, scaled(m_font, s), scaled(captionFont, s),
                                                   twoLines ? Measure::TwoLines : Measure::OneLine);
            return std::accumulate(needed.begin(), needed.end(), 0) <= room;
        };
        qreal scale = largestType([&](qreal s) { return fits(s, false); }, least);
        const bool twoLines = !fits(scale, false);
        if (twoLines)
            scale = largestType([&](qreal s) { return fits(s, true); }, least);
        QList<int> widths = neededWidths(grid, scaled(m_font, scale), scaled(captionFont, scale),
                                         twoLines ? Measure::TwoLines : Measure::OneLine);
        spread(widths, neededWidths(grid, scaled(m_font, scale), scaled(captionFont, scale), Measure::LongestWord), room);
        grid->setFont(scaled(m_font, scale));
        header->setFont(scaled(m_headerFont, scale));
        int lines = 1;
        const QFontMetrics captionMetrics(ui::ColumnFit::headerFont(header));
        const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < widths.size(); ++c) {
            header->resizeSection(c, widths[c]);
            if (!header->isSectionHidden(c)) {
                const QRect used = captionMetrics.boundingRect(QRect(0, 0, widths[c] - margin, 10000), Qt::TextWordWrap, grid->columnHeader(c));
                lines = std::max(lines, (used.height() + captionMetrics.height() / 2) / captionMetrics.height());
            }
        }
        header->setMinimumHeight(captionMetrics.height() * lines + margin + 4);
        // Every row as high as the row that needs the most lines at these widths.
        const QFontMetrics rowMetrics(grid->font());
        const int valueMargin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 6;
        int rowLines = twoLines ? 2 : 1;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            for (int c = 0; c < widths.size(); ++c) {
                const QString value = grid->model()->index(r, c).data().toString();
                if (header->isSectionHidden(c) || value.isEmpty())
                    continue;
                const QRect used = rowMetrics.boundingRect(QRect(0, 0, std::max(1, widths[c] - valueMargin), 100000), Qt::TextWordWrap, value);
                rowLines = std::max(rowLines, (used.height() + rowMetrics.lineSpacing() / 2) / rowMetrics.lineSpacing());
            }
        m_paperRow = rowMetrics.height() + 6 + (rowLines - 1) * rowMetrics.lineSpacing();
        grid->setWordWrap(true);
        grid->verticalHeader()->setDefaultSectionSize(m_paperRow);
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            m_rowHeights << grid->rowHeight(r);
            grid->setRowHeight(r, m_paperRow);
        }
        grid->horizontalScrollBar()->setValue(0);
        grid->verticalScrollBar()->setValue(0);
        grid->doItemsLayout();
    }
    // The rows the list shows whole from its first, as the form is laid out now.
    int rowsInView() const
    {
        const int count = m_grid->model()->rowCount();
        for (int r = 0; r < count; ++r)
            m_grid->setRowHidden(r, false);
        m_grid->verticalScrollBar()->setValue(0);
        QMetaObject::invokeMethod(m_grid, "updateGeometries");
        const int room = m_grid->viewport()->height();
        int rows = 0;
        while (rows < count && m_grid->rowViewportPosition(rows) + m_grid->rowHeight(rows) <= room)
            ++rows;
        if (rows == count)
            rows = std::max(rows, room / std::max(1, m_paperRow));
        return std::max(1, rows);
    }
    // The rows of the first page and of each page after it.
    void setRowsOnPages(int first, int later)
    {
        m_first = first;
        m_later = later;
    }
    int pages() const
    {
        const int rest = std::max(0, int(m_grid->model()->rowCount()) - m_first);
        return 1 + (rest + m_later - 1) / m_later;
    }
    // The list shows the rows of the page (from 0): the others are hidden.
    void showPage(int page)
    {
        const int first = page == 0 ? 0 : m_first + (page - 1) * m_later;
        const int last = first + (page == 0 ? m_first : m_later) - 1;
        for (int r = 0; r < m_grid->model()->rowCount(); ++r)
            m_grid->setRowHidden(r, r < first || r > last);
        m_grid->verticalScrollBar()->setValue(0);
    }
    ~PaperList()
    {
        for (int r = 0; r < m_grid->model()->rowCount(); ++r) {
            m_grid->setRowHidden(r, false);
            if (r < m_rowHeights.size())
                m_grid->setRowHeight(r, m_rowHeights[r]);
        }
        m_grid->setWordWrap(m_wordWrap);
        QHeaderView* header = m_grid->horizontalHeader();
        m_grid->setFont(m_font);
        header->setFont(m_headerFont);
        header->setDefaultAlignment(m_alignment);
        header->setMinimumHeight(m_headerHeight);
        m_grid->verticalHeader()->setDefaultSectionSize(m_rowHeight);
        m_grid->setHorizontalScrollBarPolicy(m_hPolicy);
        m_grid->setVerticalScrollBarPolicy(m_vPolicy);
        for (int c = 0; c < m_widths.size(); ++c)
            header->resizeSection(c, m_widths[c]);
        m_grid->doItemsLayout();
        m_grid->horizontalScrollBar()->setValue(m_scroll);
    }
    PaperList(const PaperList&) = delete;
    PaperList& operator=(const PaperList&) = delete;

private:
    // The room left over goes to the columns in proportion to their widths. At the least type a
    // list still too wide narrows the columns that can break, in proportion to what each can give
    // above its longest word (least); only where the longest words do not fit either do all the
    // columns shrink alike.
    static void spread(QList<int>& widths, const QList<int>& least, int room)
    {
        const int total = std::accumulate(widths.begin(), widths.end(), 0);
        if (total <= 0)
            return;
        int leastTotal = 0;
        for (int c = 0; c < widths.size(); ++c)
            leastTotal += std::min(widths[c], least.value(c));
        int given = 0;
        if (total > room && leastTotal <= room) {
            const qint64 slack = total - leastTotal;
            const qint64 over = total - room;
            for (int c = 0; c < widths.size(); ++c) {
                const int floor = std::min(widths[c], least.value(c));
                widths[c] -= int(((widths[c] - floor) * over + slack - 1) / slack);
                given += widths[c];
            }
        } else {
            for (int& w : widths) {
                w = int(qint64(w) * room / total);
                given += w;
            }
        }
        for (int c = int(widths.size()) - 1; c >= 0 && given < room; --c)
            if (widths[c] > 0) {
                widths[c] += room - given;
                break;
            }
    }

    const ui::ColumnFit::Hold m_hold;
    data::DataGrid* m_grid;
    QFont m_font;
    QFont m_headerFont;
    Qt::Alignment m_alignment;
    int m_headerHeight;
    int m_rowHeight;
    int m_scroll;
    Qt::ScrollBarPolicy m_hPolicy;
    Qt::ScrollBarPolicy m_vPolicy;
    bool m_wordWrap = m_grid->wordWrap();
    int m_paperRow = 0;
    int m_first = 1;
    int m_later = 1;
    QList<int> m_rowHeights;
    QList<int> m_widths;
};

// The value boxes of a form laid out for paper while it lives: each shows its value from the
// beginning, in a smaller type where the whole value does not fit in the box otherwise, down to
// the least readable one (paper as for PaperList); a value still too long goes on to a second
// line in the box, broken at a blank, in the largest type that holds two lines; one longer yet
// takes as many lines in the least type, its box (and its row) growing to hold them.
class PaperBoxes {
public:
    PaperBoxes(QWidget* form, qreal paper)
    {
        for (QLineEdit* box : form->findChildren<QLineEdit*>()) {
            if (!box->isVisibleTo(form))
                continue;
            m_boxes.push_back({box, box->font(), box->cursorPosition()});
            const int room = box->width() - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) - 6;
            const QFont font = box->font();
            const qreal least = leastScaleInPixels(font, kBoxPoints, paper, box->logicalDpiY());
            const qreal scale = largestType([&](qreal s) { return QFontMetrics(scaled(font, s)).horizontalAdvance(box->text()) <= room; },
                                            least);
            if (scale < 1.0)
                box->setFont(scaled(font, scale));
            // From the first character: the cursor moved away and back, so that the box scrolls.
            box->end(false);
            box->home(false);
            if (QFontMetrics(box->font()).horizontalAdvance(box->text()) > room)
                wrap(box, room, font.pointSizeF() * least);
        }
    }
    ~PaperBoxes()
    {
        for (const Kept& kept : m_boxes)
            if (kept.box) {
                kept.box->setFont(kept.font);
                kept.box->setCursorPosition(kept.cursor);
            }
        for (const QPointer<QWidget>& lines : m_lines)
            delete lines.data();
        for (const QPointer<QLineEdit>& box : m_hidden)
            if (box)
                box->show();
        for (const Height& kept : m_heights)
            if (kept.box) {
                kept.box->setMinimumHeight(kept.least);
                kept.box->setMaximumHeight(kept.most);
            }
    }
    PaperBoxes(const PaperBoxes&) = delete;
    PaperBoxes& operator=(const PaperBoxes&) = delete;

private:
    // The box's value on lines broken at blanks, over the box in its place and its look; the
    // lines take the box's whole height, its frame's too.
    class Lines : public QWidget {
    public:
        Lines(QLineEdit* box, const QString& text, const QFont& font) : QWidget(box->parentWidget()), m_box(box), m_text(text)
        {
            setFont(font);
            setPalette(box->palette());
            follow();
            box->installEventFilter(this);
        }
        ~Lines() override
        {
            if (m_box)
                m_box->removeEventFilter(this);
        }
        // The box moves and grows as the form is laid out again: the lines with it.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == m_box && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
                follow();
            return false;
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), palette().base());
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_text);
        }

    private:
        void follow() { setGeometry(m_box->geometry().adjusted(0, -1, 0, 1)); }

        QPointer<QLineEdit> m_box;
        QString m_text;
    };

    void wrap(QLineEdit* box, int room, qreal leastPoints)
    {
        const int height = box->height() + 2;
        const auto heldBy = [&](const QFont& f, const QString& text) {
            return QFontMetrics(f).boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text).height() <= height;
        };
        // The largest readable type that holds the value on the lines the height takes; where none
        // does, the least, the box as high as its lines take (its row grows).
        QString text = box->text().simplified();
        QFont font = box->font();
        while (font.pointSizeF() - kTypeStep >= leastPoints && !heldBy(font, text))
            font.setPointSizeF(font.pointSizeF() - kTypeStep);
        if (!heldBy(font, text)) {
            m_heights.push_back({box, box->minimumHeight(), box->maximumHeight()});
            box->setFixedHeight(QFontMetrics(font).boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text).height());
        }
        auto* lines = new Lines(box, text, font);
        lines->show();
        m_lines.push_back(lines);
        // The box keeps its place in the layout but draws nothing under the lines.
        QSizePolicy policy = box->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        box->setSizePolicy(policy);
        box->hide();
        m_hidden.push_back(box);
    }

    struct Kept {
        QPointer<QLineEdit> box;
        QFont font;
        int cursor;
    };
    std::vector<Kept> m_boxes;
    std::vector<QPointer<QWidget>> m_lines;
    std::vector<QPointer<QLineEdit>> m_hidden;
    struct Height {
        QPointer<QLineEdit> box;
        int least;
        int most;
    };
    std::vector<Height> m_heights;
};

} // namespace

frmBakanlikformu::frmBakanlikformu() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("TARIM BAKANLIĞI KONTROL FORMU"));
    // Maximised in the main window: no title of its own, so the main caption stays "Velmora - [header]".
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    focusColouring = false;
    for (auto* source : {&datSirketim, &datGiris, &datCikis, &datStok, &datFirma, &datCari, &datUrun})
        *source = new data::RecordSource(this);

    // The client area, which is also what is printed: the header band and the toolbar, the
    // dealer's panel, the two lists that take the free room, and the tabbed panels.
    picClient = new QWidget(this);
    picClient->setObjectName(QStringLiteral("picClient"));
    picClient->setAutoFillBackground(true);
    auto client = new QVBoxLayout(picClient);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    Label31->setParent(picClient);
    Label31->setFixedHeight(Twips(465));
    client->addWidget(Label31);
    ToolBar = CreateScreenToolbar(this);
    ToolBar->setParent(picClient);
    ToolBar->setFixedHeight(Twips(540));
    client->addWidget(ToolBar);
    auto body = new QVBoxLayout;
    body->setContentsMargins(Twips(90), Twips(75), Twips(90), Twips(45));
    body->setSpacing(Twips(75));
    client->addLayout(body, 1);

    Frame1 = panel(picClient, "BAYİ BİLGİLERİ");
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto dealer = new QHBoxLayout(Frame1);
    dealer->setSpacing(Twips(300));
    PanelRows left(Frame1, new QGridLayout);
    left.add("FİRMA ADI", valueBox(Frame1, datSirketim, "SirketAdi"));
    left.add("ADI SOYADI", valueBox(Frame1, datSirketim, "Yetkili"));
    left.add("İLİ / İLÇESİ", valueBox(Frame1, datSirketim, "Il"), valueBox(Frame1, datSirketim, "Ilce"), "/");
    left.add("ADRESİ", valueBox(Frame1, datSirketim, "Adres"));
    PanelRows right(Frame1, new QGridLayout);
    right.add("BAYİ İZİN BELGESİ TARİHİ VE NO", valueBox(Frame1, datSirketim, "IzinTarihi"), valueBox(Frame1, datSirketim, "BelgeNo"), "/");
    right.add("VERGİ DAİRESİ", valueBox(Frame1, datSirketim, "VergiDairesi"));
    right.add("VERGİ NUMARASI", valueBox(Frame1, datSirketim, "VergiNo"));
    right.add("TELEFON NUMARASI", valueBox(Frame1, datSirketim, "Telefon1"));
    dealer->addLayout(left.layout(), 1);
    dealer->addLayout(right.layout(), 1);
    body->addWidget(Frame1);

    m_lists = new QBoxLayout(QBoxLayout::LeftToRight);
    auto lists = m_lists;
    lists->setSpacing(Twips(120));
    auto giris = panel(picClient, "İLAÇ GİRİŞ BİLGİLERİ");
    grGiris = list(giris, "grGiris", datGiris, kGirisColumns);
    (new QVBoxLayout(giris))->addWidget(grGiris);
    auto cikis = panel(picClient, "İLAÇ ÇIKIŞ BİLGİLERİ");
    grCikis = list(cikis, "grCikis", datCikis, kCikisColumns);
    (new QVBoxLayout(cikis))->addWidget(grCikis);
    lists->addWidget(giris);
    lists->addWidget(cikis);
    picClient->installEventFilter(this);
    body->addLayout(lists, 1);

    tbDatas = ui::makeControl<QTabBar>(picClient, QStringLiteral("tbDatas"));
    tbDatas->addTab(QStringLiteral("SATIŞ BİLGİLERİ"));
    tbDatas->addTab(QStringLiteral("İLAÇ ARAMA"));
    tbDatas->setExpanding(false);
    auto tabs = new QVBoxLayout;
    tabs->setSpacing(0);
    tabs->addWidget(tbDatas);
    auto pages = new QHBoxLayout;
    pages->setContentsMargins(Twips(135), Twips(45), Twips(135), 0);
    pages->setSpacing(Twips(90));
    tabs->addLayout(pages);
    body->addLayout(tabs);

    fraFrame[0] = panel(picClient, "İLAÇ BİLGİLERİ");
    PanelRows stok(fraFrame[0], new QGridLayout(fraFrame[0]));
    const char* const stokFields[][2] = {{"İLAÇ ADI", "Adi"},           {"AMBALAJLARI", "Ambalaji"},     {"AKTİF MADDE ADI", "AktifMadde"},
                                         {"AKTİF MADDE MİK.", "MaddeMiktari"}, {"FORMÜLASYONU", "Formulasyonu"}, {"İLAÇ GRUBU", "IlacGrubu"},
                                         {"RUHSAT SAH FİRMA", "Firma"}};
    for (const auto& row : stokFields)
        stok.add(row[0], valueBox(fraFrame[0], datStok, row[1]));
    stok.add("RUHSAT TR / NO", valueBox(fraFrame[0], datStok, "RuhsatTarihi"), valueBox(fraFrame[0], datStok, "RuhsatNo"));

    fraFrame[1] = panel(picClient, "SATICI FİRMA BİLGİLERİ");
    PanelRows firma(fraFrame[1], new QGridLayout(fraFrame[1]));
    const char* const firmaFields[][2] = {{"FİRMANIN ADI", "Adi"}, {"FİRMANIN ADRESİ", "Adres"}, {"YETKİLİ KİŞİ", "Yetkili"},
                                          {"TELEFONU", "Telefon"}, {"FAKS", "Fax"}};
    for (const auto& row : firmaFields)
        firma.add(row[0], valueBox(fraFrame[1], datFirma, row[1]));
    firma.add("VERGİ DAİRESİ / NO", valueBox(fraFrame[1], datFirma, "VergiDairesi"), valueBox(fraFrame[1], datFirma, "VergiNo"));
    firma.add("AÇIKLAMA", valueBox(fraFrame[1], datFirma, "Aciklama"));

    fraFrame[2] = panel(picClient, "ALICI ÇİFTÇİ BİLGİLERİ");
    PanelRows cari(fraFrame[2], new QGridLayout(fraFrame[2]));
    cari.add("ÇİFTÇİ İSMİ", valueBox(fraFrame[2], datCari, "Adi"));
    cari.add("ADRESİ", valueBox(fraFrame[2], datCari, "Adres"));
    DBGrid1 = list(fraFrame[2], "DBGrid1", datUrun, kUrunColumns);
    DBGrid1->setMinimumHeight(Twips(1185));
    DBGrid1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    cari.addWide(DBGrid1, 1);
    txtDonum = valueBox(fraFrame[2], datCikis, "Donum");
    cari.add("ARAZİ DURUMU", txtDonum);
    cari.add("KAPALI/AÇIK", valueBox(fraFrame[2], datCari, "Aciklama"));

    fraFrame[3] = panel(picClient, "İLAÇ ARAMA KRİTERLERİ");
    auto criteria = new QGridLayout(fraFrame[3]);
    dbcListe = MakeCriteriaCombos(fraFrame[3], criteria, kCombos);
    for (int i = 0; i < 4; ++i) {
        fraFrame[i]->setObjectName(ui::controlName(QStringLiteral("fraFrame"), i));
        pages->addWidget(fraFrame[i], 1, Qt::AlignTop);
    }
    ShowTab(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(picClient);
    m_scroll->viewport()->installEventFilter(this);
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    tmrStart = new QTimer(this);
    tmrStart->setSingleShot(true);
    tmrStart->setInterval(100);
    connect(tmrStart, &QTimer::timeout, this, &frmBakanlikformu::LoadGirisler);
    connect(tbDatas, &QTabBar::currentChanged, this, &frmBakanlikformu::ShowTab);
    for (data::DataCombo* box : dbcListe) {
        connect(box, &data::DataCombo::Change, this, &frmBakanlikformu::LoadGirisler);
        connect(box, &data::DataCombo::Click, this, &frmBakanlikformu::LoadGirisler);
    }
    connect(datGiris, &data::RecordSource::Reposition, this, &frmBakanlikformu::GirisChanged);
    connect(datCikis, &data::RecordSource::Reposition, this, &frmBakanlikformu::CikisChanged);
    // Lists whose read went on past their opening.
    connect(datGiris, &data::RecordSource::Opened, this, [this](bool ok) {
        if (!ok)
            ShowError(datGiris->lastError());
        ui::NormalPointer();
    });
    connect(datCikis, &data::RecordSource::Opened, this, [this](bool ok) {
        if (ok)
            ArrangeLists();
        else
            ShowError(datCikis->lastError());
    });
    connect(datUrun, &data::RecordSource::Opened, this, [this](bool ok) {
        if (!ok)
            ShowError(datUrun->lastError());
    });
}

bool frmBakanlikformu::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scroll && (watched == picClient || watched == m_scroll->viewport()) && event->type() == QEvent::Resize)
        ArrangeLists();
    return Screen::eventFilter(watched, event);
}

// The lists stand one above the other, each at the full width, on paper and where the height holds
// five rows of each. Otherwise side by side: the sales list takes what its columns need, up to 45
// per cent, and the purchase list the rest.
void frmBakanlikformu::ArrangeLists(bool paper)
{
    paper = paper || !m_scroll->widgetResizable(); // laid out for paper while it prints
    const int rows = 5 * grGiris->verticalHeader()->defaultSectionSize();
    const int frame = grGiris->horizontalHeader()->sizeHint().height() + 2 * grGiris->frameWidth()
        + grGiris->horizontalScrollBar()->sizeHint().height() + grGiris->parentWidget()->height() - grGiris->height();
    // The lists' height when the client fills the window, whichever way they stand now.
    const int room = m_scroll->viewport()->height() - picClient->height() + m_lists->geometry().height();
    const bool stacked = paper || room >= 2 * (rows + frame) + m_lists->spacing();
    int giris = 1;
    int cikis = 1;
    if (!stacked) {
        const int width = std::max(1, m_lists->geometry().width());
        cikis = std::max(1, std::min(neededWidth(grCikis) + grCikis->parentWidget()->width() - grCikis->viewport()->width(), width * 45 / 100));
        giris = std::max(1, width - cikis);
    }
    const QBoxLayout::Direction direction = stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (m_lists->direction() == direction && m_lists->stretch(0) == giris && m_lists->stretch(1) == cikis)
        return;
    m_lists->setDirection(direction);
    m_lists->setStretch(0, giris);
    m_lists->setStretch(1, cikis);
    picClient->layout()->activate();
}

void frmBakanlikformu::Form_Load()
{
    CenterForm(this, 8);
    setWindowState(windowState() | Qt::WindowMaximized);
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    if (!datSirketim->open(dbAktifFirma, QStringLiteral("tblSirketim"), dao::Database::Snapshot))
        ShowError(datSirketim->lastError());
    FillCriteriaCombos(dbcListe, kCombos);
    tmrStart->start();
}

void frmBakanlikformu::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    ui::NormalPointer();
}

void frmBakanlikformu::Form_Unload()
{
    PrepareMainToolbar();
}

void frmBakanlikformu::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Rapor", "separator", "Kapat"};
}

void frmBakanlikformu::ShowError(const QString& description)
{
    failure::show(description);
}

void frmBakanlikformu::ShowTab(int index)
{
    for (int i = 0; i < 3; ++i)
        fraFrame[i]->setVisible(index == 0);
    fraFrame[3]->setVisible(index == 1);
}

void frmBakanlikformu::LoadGirisler()
{
    ui::Hourglass();
    std::vector<EqualsCriterion> equals;
    for (size_t i = 0; i < dbcListe.size(); ++i)
        equals.push_back({QString::fromLatin1(kCombos[i].tag), dbcListe[i]->currentText()});
    if (!datGiris->open(dbAktifFirma, BakanlikGirisSql(JoinConditions(EqualsConditions(equals))), dao::Database::Snapshot)) {
        if (datGiris->stopped())
            ui::NormalPointer(); // stopped with Esc, or read on: its rows come with their first move
        else
            ShowError(datGiris->lastError());
        return;
    }
    GirisChanged(); // an empty list moves nowhere
    ui::NormalPointer();
}

// The purchase moved: its sales and the panes of the item and the seller. A list whose read goes
// on fills once read (its first move shows the sales' panes).
void frmBakanlikformu::GirisChanged()
{
    if (!datGiris->hasCurrent()) {
        datCikis->setRecordset({});
        datCari->setRecordset({});
        datStok->setRecordset({});
        datFirma->setRecordset({});
        datUrun->setRecordset({});
        return;
    }
    const QString StokID = datGiris->value(QStringLiteral("StokID")).asString();
    const dao::Value sarj = datGiris->value(QStringLiteral("SarjNo"));
    const bool cikis = datCikis->open(dbAktifFirma, BakanlikCikisSql(), dao::Database::Snapshot,
                                      dao::Params().set(QStringLiteral("pStokID"), StokID).set(QStringLiteral("pSarjNo"), sarj.variant()));
    if (!cikis && !datCikis->stopped()) {
        ShowError(datCikis->lastError());
        return;
    }
    const bool ok = datStok->open(dbAktifFirma, QStringLiteral("SELECT * FROM tblStok WHERE StokID = ?"), dao::Database::Snapshot, {StokID})
        && datFirma->open(dbAktifFirma, QStringLiteral("SELECT * FROM tblCari WHERE CariID = ?"), dao::Database::Snapshot,
                          {datGiris->value(QStringLiteral("CariID")).variant()});
    if (!ok) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    ArrangeLists();
    if (cikis)
        CikisChanged();
}

void frmBakanlikformu::CikisChanged()
{
    if (!datCikis->hasCurrent()) {
        datCari->setRecordset({});
        datUrun->setRecordset({});
        return;
    }
    const QVariant cari = datCikis->value(QStringLiteral("CariID")).variant();
    if (!datCari->open(dbAktifFirma, QStringLiteral("SELECT * FROM tblCari WHERE CariID = ?"), dao::Database::Snapshot, {cari})) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    if (!datUrun->open(dbAktifFirma, BakanlikUrunSql(), dao::Database::Snapshot, dao::Params().set(QStringLiteral("pCariID"), cari))
        && !datUrun->stopped())
        ShowError(datUrun->lastError());
}

bool frmBakanlikformu::PrintForm()
{
    if (ui::MsgBox(QStringLiteral("Bu işlem Bakanlık Formu raporunu yazıcıya gönderecektir. Devam etmek istiyor musunuz?"),
                   ui::Buttons::YesNo, ui::Icon::Information)
        != ui::Answer::Yes)
        return false;
    return PrintPages();
}

// Every row of the lists read, as the screen lists them, so that the pages hold them all: false
// while a read goes on, and the printout follows once it has ended.
bool frmBakanlikformu::ListsReadWhole()
{
    for (data::RecordSource* source : {datGiris, datCikis, datUrun}) {
        while (source->canReadMore() && !source->reading()) {
            const int shown = source->shownCount();
            source->readMore();
            if (source->shownCount() == shown && !source->reading())
                break; // the read failed: the rows read are printed
        }
        if (source->reading())
            return false;
    }
    return true;
}

bool frmBakanlikformu::PrintPages()
{
    if (!ListsReadWhole()) {
        data::Work::afterCurrent(this, [this] { PrintPages(); });
        return false;
    }
    // Where every printout goes ("Yazıcı Ayarları"), on landscape pages of a job of its own: the
    // paper of the printed documents stays as it was.
    printer::CharPrinter& out = printer::defaultPrinter();
    const QPageSize paper(QPageSize::A4);
    constexpr qreal kMarginMm = 6.35;
    const QSizeF sheetMm = paper.size(QPageSize::Millimeter).transposed();
    const QSizeF areaMm = sheetMm - QSizeF(2 * kMarginMm, 2 * kMarginMm);
    // Laid out for the page at the screen's resolution and drawn as it is, so that its texts
    // stay texts in the type they were measured in.
    m_scroll->setWidgetResizable(false);
    const qreal perMm = picClient->logicalDpiX() / 25.4;
    const QSize page(qRound(areaMm.width() * perMm), qRound(areaMm.height() * perMm));
    picClient->resize(page.expandedTo(picClient->minimumSizeHint()));
    // One above the other, each at the full width; as large as that needs.
    ArrangeLists(true);
    QSize form = page.expandedTo(picClient->minimumSizeHint());
    // Taller than the page: as much wider, so that it fills the page's width too.
    form.setWidth(std::max(form.width(), int(qint64(page.width()) * form.height() / page.height())));
    picClient->resize(form);
    picClient->layout()->activate();
    // The form's size on paper over its size on the screen.
    const qreal onPaper = std::min(qreal(page.width()) / picClient->width(), qreal(page.height()) / picClient->height());
    bool printed = false;
    {
        PaperList giris(grGiris, onPaper);
        PaperList cikis(grCikis, onPaper);
        PaperList crops(DBGrid1, onPaper);
        const PaperBoxes boxes(picClient, onPaper);
        picClient->layout()->activate();
        // The lists go on over as many pages as the longest of them needs: the first page is the
        // whole form; the pages after it the header and the two lists in all the height, or the
        // whole form again where the crops go on too.
        // The two lists share the height as their rows (left) need it.
        const int rowsGiris = grGiris->model()->rowCount();
        const int rowsCikis = grCikis->model()->rowCount();
        int restGiris = rowsGiris;
        int restCikis = rowsCikis;
        bool listsOnly = false;
        auto layOut = [&](bool later) {
            const bool all = !later || !listsOnly;
            m_lists->setStretch(0, std::max(1, later ? restGiris : rowsGiris));
            m_lists->setStretch(1, std::max(1, later ? restCikis : rowsCikis));
            Frame1->setVisible(all);
            tbDatas->setVisible(all);
            for (int i = 0; i < 4; ++i)
                fraFrame[i]->setVisible(all && (i == 3) == (tbDatas->currentIndex() == 1));
            picClient->layout()->activate();
        };
        layOut(false);
        const int firstGiris = giris.rowsInView();
        const int firstCikis = cikis.rowsInView();
        const int firstCrops = crops.rowsInView();
        listsOnly = firstCrops >= DBGrid1->model()->rowCount();
        restGiris = std::max(0, rowsGiris - firstGiris);
        restCikis = std::max(0, rowsCikis - firstCikis);
        layOut(true);
        giris.setRowsOnPages(firstGiris, giris.rowsInView());
        cikis.setRowsOnPages(firstCikis, cikis.rowsInView());
        crops.setRowsOnPages(firstCrops, crops.rowsInView());
        const int pages = std::max({giris.pages(), cikis.pages(), crops.pages()});
        printed = out.printSheets(paper, QPageLayout::Landscape, pages, [&](QPainter& painter, int index) {
            layOut(index > 0);
            giris.showPage(index);
            cikis.showPage(index);
            crops.showPage(index);
            const qreal dots = painter.device()->logicalDpiX() / 25.4; // per millimetre
            const qreal scale = onPaper * dots / perMm;
            painter.save();
            painter.translate(kMarginMm * dots, kMarginMm * dots);
            painter.scale(scale, scale);
            picClient->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            painter.restore();
        });
        layOut(false);
    }
    m_scroll->setWidgetResizable(true);
    ArrangeLists();
    if (!printed)
        ShowError(QStringLiteral("Yazıcıya ulaşılamadı: ") + out.lastError());
    return printed;
}

void frmBakanlikformu::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == KeyF9)
        PrintForm();
    else if (KeyCode == KeyEscape)
        Unload();
}
