#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractItemView;

namespace ui {

// Rows of figures under a grid, each figure under its own column: it follows the column's place
// and width as they change and as the grid scrolls sideways; a figure wider than its column
// widens the column. A caption stands at the left of its row. Put it right under the grid, as wide
// as the grid.
class ColumnFooter : public QWidget {
    Q_OBJECT

public:
    explicit ColumnFooter(QAbstractItemView* view, QWidget* parent = nullptr);

    // The figure stands under the column, in the given row; the footer becomes its parent.
    void place(QWidget* figure, int column, int row = 0);
    // The caption stands at the left of the row, up to the first figure.
    void setCaption(QWidget* caption, int row);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    struct Item {
        QPointer<QWidget> widget;
        int column; // -1 for a caption
        int row;
    };
    int rowHeight() const;
    int rows() const;
    void arrange();

    QAbstractItemView* m_view;
    QList<Item> m_items;
};

} // namespace ui
