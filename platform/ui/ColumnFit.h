#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;
class QHelpEvent;

namespace ui {

// A header role a model may answer for a column: true for a column of text, which takes the free
// width of the view; false for numbers, amounts and dates. Without it, a column whose values hold
// letters is one.
constexpr int TextColumnRole = Qt::UserRole + 0x4c1;

// The column widths of a table or list view. Every shown column is at least as wide as its
// header's text and the values of the rows on show (measured in the view's and the header's own
// fonts, only over the rows the view shows, so that no row is read to size a column); a width
// set by the screen is kept as the least width; a view wider than its columns gives the rest to
// its widest text column. A view narrower than its columns takes the width from its columns of
// free text (names, notes), whose values are then shortened at their end and shown whole in the
// tool tip; numbers, amounts, dates, codes and short words keep their width. Where even the free
// text columns down to their least width would not fit, they stay at that width and widths the
// screen set come down to what their values need, so that as many columns as can be are whole in
// view, and the view scrolls sideways to the rest. A width the user
// drags is kept for the rest of the session, also when the screen is opened again.
// A screen may name the columns its list is for (its subject): their values are never shortened.
// Where the view is too narrow they give up width only after the other free text, down to what
// their values need on two lines, broken at blanks, and the rows whose value then takes two
// lines grow to two lines; the view opens scrolled so that they are whole in view where they
// cannot be from its left edge.
class ColumnFit : public QObject {
    Q_OBJECT

public:
    // Fits the view's columns from now on; called again after the view got another model.
    static ColumnFit* attach(QAbstractItemView* view);
    static ColumnFit* of(const QAbstractItemView* view);
    static QHeaderView* header(const QAbstractItemView* view);

    // The width the column needs for its header and the values seen so far, and at least the
    // width the screen set.
    int neededWidth(int column) const;
    // The same without the width the screen set.
    int contentWidth(int column) const;
    // The width a header section's text takes in the header's font, with the header's margins.
    static int headerTextWidth(const QHeaderView* header, int section);
    // The width a cell needs for a value in the view's font, with the cell's margins.
    static int cellWidth(const QAbstractItemView* view, const QString& value);
    // A value the view shortens in a cell of this width; a header shortened in its section.
    static bool isCut(const QAbstractItemView* view, const QString& value, int width);
    static bool isHeaderCut(const QHeaderView* header, int section);

    // Free text, which may be shortened: a value of two or more words with letters (a name, an
    // address, a note). Codes, numbers, amounts, dates and single words are not.
    static bool isFreeText(const QString& value);
    // A column that gives up width when the view is too narrow: its model does not declare it
    // other than text, and a value of free text was seen in it or no value at all.
    bool givesUpWidth(int column) const;
    // A value was seen in the column.
    bool hasValues(int column) const;
    // The width a column may come down to: its header and a few characters for one that gives up
    // width, its header and values for any other; a dragged width stays.
    int leastWidth(int column) const;
    // More columns would be whole in view, with the view scrolled to its left edge, were every
    // column at its least width.
    bool couldShowMoreColumns() const;
    // Setting the columns' widths now: a width set meanwhile is not kept as the column's least.
    bool fitting() const { return m_fitting; }
    // The columns whole in view from the left edge, in the header's order, at the given widths.
    static int wholeColumnsInView(const QHeaderView* header, int room, const std::function<int(int)>& width);

    // The font a header's text is drawn in, bold where a selected column's header is.
    static QFont headerFont(const QHeaderView* header);

    // The columns the list is for, set by its screen.
    void setSubjectColumns(const QList<int>& columns);
    bool isSubject(int column) const { return m_subject.contains(column); }
    // The cell shows its whole value: on one line, or in a subject column broken at blanks onto
    // the lines the cell's height holds.
    static bool isShownWhole(const QAbstractItemView* view, const QModelIndex& index);
    // The least width that shows the value on at most two lines broken at blanks, in the view's
    // font, with the cell's margins.
    static int twoLineWidth(const QAbstractItemView* view, const QString& value);
    // The same in a font, without the margins: the wider of the two lines.
    static int twoLineAdvance(const QFontMetrics& fm, const QString& value);

    // Widths the user dragged in this session, for every view (tests start afresh).
    static void forgetDraggedWidths();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // While it lives the view's widths stay as its owner sets them (a printout that lays the
    // columns out itself); afterwards they are fitted again.
    class Hold {
    public:
        explicit Hold(const QAbstractItemView* view);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QPointer<ColumnFit> m_fit;
        bool m_was = false;
    };

    // While it lives, rows read again (the list sorted anew) keep the values measured before: a
    // column keeps its width and only grows for a wider value on show.
    class KeepWidths {
    public:
        explicit KeepWidths(const QAbstractItemView* view);
        ~KeepWidths();
        KeepWidths(const KeepWidths&) = delete;
        KeepWidths& operator=(const KeepWidths&) = delete;

    private:
        QPointer<ColumnFit> m_fit;
    };

private:
    explicit ColumnFit(QAbstractItemView* view);
    void modelChanged();
    // Measures and fits from the event loop, once for any number of changes; forget: the values
    // measured before are gone.
    void schedule(bool forget);
    void forgetValues();
    void measureShownRows();
    void measure(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void fit();
    bool isTextColumn(int column) const;
    QString sessionKey() const;
    void sectionResized(int section, int oldSize, int newSize);
    void shrinkFreeText(QList<int>& widths, int excess, const QHash<int, int>& dragged) const;
    int subjectLeast(int column) const;
    void fitRowHeights();
    void showSubject();
    bool showWholeValue(QHelpEvent* event);

    QAbstractItemView* m_view;
    QHeaderView* m_header;
    QPointer<QAbstractItemModel> m_model;
    QList<int> m_values;  // widest value seen per column
    QList<bool> m_letters; // a value with letters seen per column
    QList<bool> m_freeText; // a value of free text seen per column
    QList<int> m_twoLines;  // widest value seen per column, on two lines
    QList<int> m_subject;   // the columns the list is for
    bool m_subjectShown = false; // scrolled to the subject since the model changed
    bool m_userScrolled = false; // the user scrolled the view sideways since the model changed
    // The rows measured since the values were last forgotten or changed; none when last < first.
    int m_measuredFirst = 0;
    int m_measuredLast = -1;
    QHash<int, int> m_set; // widths the screen set
    bool m_fitting = false;
    bool m_dragging = false;
    bool m_scheduled = false;
    bool m_forget = false;
    int m_keeping = 0; // KeepWidths alive
};

} // namespace ui
