#include "platform/ui/ColumnFooter.h"

#include "platform/ui/ColumnFit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace ui {

ColumnFooter::ColumnFooter(QAbstractItemView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (QHeaderView* header = ColumnFit::header(view)) {
        connect(header, &QHeaderView::sectionResized, this, &ColumnFooter::arrange);
        connect(header, &QHeaderView::sectionMoved, this, &ColumnFooter::arrange);
        connect(header, &QHeaderView::geometriesChanged, this, &ColumnFooter::arrange);
    }
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnFooter::arrange);
}

void ColumnFooter::place(QWidget* figure, int column, int row)
{
    figure->setParent(this);
    m_items.append({figure, column, row});
    updateGeometry();
    arrange();
}

void ColumnFooter::setCaption(QWidget* caption, int row)
{
    place(caption, -1, row);
}

int ColumnFooter::rowHeight() const
{
    int height = 0;
    for (const Item& item : m_items)
        if (item.widget)
            height = std::max(height, item.widget->sizeHint().height());
    return height;
}

int ColumnFooter::rows() const
{
    int count = 0;
    for (const Item& item : m_items)
        count = std::max(count, item.row + 1);
    return count;
}

QSize ColumnFooter::sizeHint() const
{
    return QSize(m_view->sizeHint().width(), rows() * rowHeight());
}

QSize ColumnFooter::minimumSizeHint() const
{
    return QSize(0, rows() * rowHeight());
}

bool ColumnFooter::event(QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
        arrange();
    return QWidget::event(event);
}

void ColumnFooter::arrange()
{
    QHeaderView* header = ColumnFit::header(m_view);
    if (!header)
        return;
    // A figure stands inside its column's margins, as the cells' text does, so that two figures
    // side by side never run together.
    const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    // A figure wider than its column widens the column, which then keeps that width as its least:
    // a total is never cut. The resize arranges the footer again. While the fit sets the widths, the
    // widening waits for it to end, so that the fit keeps it and takes the room from free text.
    const ColumnFit* fit = ColumnFit::of(m_view);
    for (const Item& item : std::as_const(m_items)) {
        if (item.widget && item.column >= 0) {
            const int need = item.widget->sizeHint().width() + 2 * margin;
            if (need > header->sectionSize(item.column) && !header->isSectionHidden(item.column)) {
                if (fit && fit->fitting()) {
                    QMetaObject::invokeMethod(this, &ColumnFooter::arrange, Qt::QueuedConnection);
                    break;
                }
                header->resizeSection(item.column, need);
                if (header->sectionSize(item.column) == need)
                    return;
            }
        }
    }
    // Columns in the footer's coordinates: the grid's viewport lies inside its frame.
    const int offset = mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0))).x();
    const int height = rowHeight();
    for (int row = 0, count = rows(); row < count; ++row) {
        int firstFigure = width();
        for (const Item& item : std::as_const(m_items)) {
            if (!item.widget || item.row != row || item.column < 0)
                continue;
            const int x = offset + header->sectionViewportPosition(item.column);
            item.widget->setGeometry(x + margin, row * height, std::max(0, header->sectionSize(item.column) - 2 * margin), height);
            firstFigure = std::min(firstFigure, x);
        }
        for (const Item& item : std::as_const(m_items))
            if (item.widget && item.row == row && item.column < 0)
                item.widget->setGeometry(0, row * height, std::max(0, firstFigure - 4), height);
    }
}

} // namespace ui
