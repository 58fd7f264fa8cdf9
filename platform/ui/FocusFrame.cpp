/*
 * Marks the current cell of a focused item view with a frame drawn by a transparent child of its
 * viewport. The child filters the events of the view and the viewport and places itself anew on
 * focus changes, repaints and resizes. It needs no signal from the model or the selection, as it
 * relies on the viewport being repainted.
 */
#include "platform/ui/FocusFrame.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace ui {

namespace {

const char* const kFramed = "currentCellFramed";

// A frame laid over the viewport, around the current cell; clicks go through it.
class CellFrame : public QWidget {
public:
    explicit CellFrame(QAbstractItemView* view) : QWidget(view->viewport()), m_view(view)
    {
        setObjectName(QStringLiteral("currentCellFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

    void follow()
    {
        // Without the focus the rectangle stays empty, which hides the frame just as a cell
        // scrolled out of view does.
        const QRect cell = m_view->hasFocus() ? m_view->visualRect(m_view->currentIndex()) : QRect();
        if (cell.isEmpty() || !m_view->viewport()->rect().intersects(cell)) {
            hide();
            return;
        }
        // One pixel more to the right and below: a cell of 100 x 20 gets a frame of 101 x 21.
        const QRect frame = cell.adjusted(0, 0, 1, 1);
        if (geometry() != frame)
            setGeometry(frame);
        if (isHidden()) {
            show();
            raise();
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Paint:
        case QEvent::Resize:
            follow();
            break;
        default:
            break;
        }
        // The filter only watches; view and viewport still handle their events.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen pen(palette().color(QPalette::Active, QPalette::WindowText), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        // The pen is 2 wide and centred on its line, so an inset of 1 keeps the whole stroke
        // inside the widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

void frameCurrentCell(QAbstractItemView* view)
{
    if (view->property(kFramed).toBool())
        return;
    view->setProperty(kFramed, true);
    new CellFrame(view);
}

} // namespace ui
