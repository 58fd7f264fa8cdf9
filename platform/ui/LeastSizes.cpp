#include "platform/ui/LeastSizes.h"

#include "platform/ui/LayoutCheck.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLayout>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QSplitter>
#include <QWidget>

namespace ui {

namespace {

// The widget takes at least this size; a width or height the screen fixed stays fixed, larger.
void grow(QWidget* w, const QSize& least)
{
    QSize min = w->minimumSize();
    QSize max = w->maximumSize();
    if (min.width() == max.width() && min.width() < least.width())
        min.setWidth(least.width());
    if (min.height() == max.height() && min.height() < least.height())
        min.setHeight(least.height());
    max = max.expandedTo(least);
    if (min != w->minimumSize() || max != w->maximumSize()) {
        w->setMinimumSize(min);
        w->setMaximumSize(max);
    }
    if (w->width() < least.width() || w->height() < least.height())
        w->resize(w->size().expandedTo(least));
}

// A control that places its own parts (a list's scroll bars, a combo's line box).
bool placesItsParts(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QSplitter*>(w);
}

// Children first: a box that grows makes its parent's layout need more.
void growTree(QWidget* w, QWidget* window)
{
    // A grid the layout may make taller holds a few rows at least.
    if (auto view = qobject_cast<QAbstractItemView*>(w); view && MayGrowGrid(view) && view->minimumHeight() < LeastGridHeight(view))
        view->setMinimumHeight(LeastGridHeight(view));
    if (!placesItsParts(w)) {
        for (QObject* child : w->children())
            if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow())
                growTree(static_cast<QWidget*>(child), window);
    } else if (auto area = qobject_cast<QScrollArea*>(w); area && area->widget()) {
        growTree(area->widget(), window);
    }
    if (w->isHidden() && w != window)
        return;
    if (QLayout* layout = w->layout()) {
        layout->activate();
        const QSize least = layout->totalMinimumSize();
        grow(w, least);
    }
    if (w != window && !IsLaidOut(w)) {
        const QSize least = w->minimumSizeHint();
        if (least.isValid() && (w->width() < least.width() || w->height() < least.height()))
            grow(w, least);
    }
}

} // namespace

namespace {

bool holds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && holds(item->layout(), w)))
            return true;
    }
    return false;
}

} // namespace

bool IsLaidOut(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && holds(parent->layout(), w);
}

void GrowToLeastSizes(QWidget* window)
{
    growTree(window, window);
    // The sub-window keeps it, also when it is resized or placed later.
    if (auto sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->setMinimumSize(sub->minimumSizeHint());
        if (!sub->isMaximized())
            sub->resize(sub->size().expandedTo(sub->minimumSize()));
    }
}

} // namespace ui
