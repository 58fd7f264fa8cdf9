#include "platform/ui/WindowButtons.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

const char* const kButtons = "windowButtons";

Qt::WindowFlags titleBar(Qt::WindowFlags flags, int buttons)
{
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (buttons & MinimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (buttons & MaximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// A maximised window stays maximised under one activated over it (the area would restore it, and
// a window without a maximise button is shown at its own size, so none was maximised any more);
// a window that may be maximised is maximised when activated over a maximised one, as the area
// does by itself.
void keepMaximisedWindows(QMdiArea* area)
{
    if (!area || area->property(kButtons).isValid())
        return;
    area->setProperty(kButtons, true);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow* active) {
        if (!active || active->isMaximized() || !(ui::windowButtons(active->widget()) & ui::MaximiseButton))
            return;
        for (QMdiSubWindow* other : area->subWindowList())
            if (other != active && other->isMaximized()) {
                active->showMaximized();
                return;
            }
    });
}

} // namespace

void setWindowButtons(QWidget* screen, int buttons)
{
    screen->setProperty(kButtons, buttons);
    if (auto sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        applyWindowButtons(sub, screen);
        return;
    }
    // A top-level window keeps its kind (window, dialog, tool window) and its other hints.
    Qt::WindowFlags flags = screen->windowFlags();
    if ((flags & Qt::WindowType_Mask) == Qt::Widget)
        flags |= Qt::Window;
    screen->setWindowFlags(titleBar(flags, buttons));
}

int windowButtons(const QWidget* screen)
{
    const QVariant v = screen->property(kButtons);
    return v.isValid() ? v.toInt() : MinimiseButton | MaximiseButton;
}

void applyWindowButtons(QMdiSubWindow* sub, QWidget* screen)
{
    keepMaximisedWindows(sub->mdiArea());
    if (!screen->property(kButtons).isValid())
        return;
    const int buttons = windowButtons(screen);
    sub->setWindowFlags(titleBar(Qt::SubWindow, buttons));
    if (buttons & MaximiseButton || sub->property(kButtons).isValid())
        return;
    sub->setProperty(kButtons, buttons);
    // The MDI area maximises a window activated while another is maximised: this one stays as it is.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, sub, [sub](Qt::WindowStates, Qt::WindowStates now) {
        if (now & Qt::WindowMaximized)
            QTimer::singleShot(0, sub, [sub] {
                if (sub->isMaximized())
                    sub->showNormal();
            });
    });
}

} // namespace ui
