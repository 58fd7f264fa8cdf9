/*
 * Draws a label's text on one line, cut to the width at hand. The size hints cap what a layout is
 * asked for, and painting cuts the text anew each time, so the stored text never changes.
 */
#include "platform/ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ui {

namespace {

// What the label asks for at most: the room of this many average characters.
constexpr int kHintCharacters = 24;

} // namespace

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    // A short text asks for its own width only; the cap applies to longer ones.
    const int width = std::min(fm.horizontalAdvance(text()), fm.averageCharWidth() * kHintCharacters);
    return {width + m.left() + m.right() + 2 * margin(), fm.height() + m.top() + m.bottom() + 2 * margin()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    return {fm.horizontalAdvance(QStringLiteral("...")) + m.left() + m.right() + 2 * margin(),
            fm.height() + m.top() + m.bottom() + 2 * margin()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Takes off the same margin on both sides that the size hints added as 2 * margin().
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace ui
