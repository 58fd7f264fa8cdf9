#pragma once

#include <QLabel>

namespace ui {

// A label for text that comes from outside (a caller's number, a gateway's answer): it asks for no
// more room than its font's height and a few characters, and shows what does not fit elided at the
// right, so that a long text never widens its window. text() keeps the whole text.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
