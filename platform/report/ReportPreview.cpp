/*
 * Shows a laid-out report one page at a time and sends it to a PDF file or the printer, even while
 * its pages are still being counted. Page, zoom and counting changes end in refresh(), which
 * renders the current page from m_doc, m_page and m_zoom. Until the document is complete, shown()
 * holds back its newest page and navigation stops before it. saveAsPdf() and print() give a copy
 * of the document to a data::Work, or queue themselves behind the running one, and the started
 * work reports to outputEnded(). Counting and output share the one progress bar.
 */
#include "platform/report/ReportPreview.h"

#include "platform/data/Work.h"
#include "platform/report/ReportMessage.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

// The order matters: addButton() needs m_bar and its layout, and the bar shows its widgets in the
// order they are added. refresh() comes last because it writes to the page label, the zoom box and
// the image.
ReportPreview::ReportPreview(ReportDocument doc, QWidget* parent)
    : QWidget(parent, Qt::Window), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_doc.title);
    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(4, 4, 4, 4);
    connect(addButton(QStringLiteral("cmdFirst"), QStringLiteral("|<"), QStringLiteral("İlk Sayfa")),
            &QToolButton::clicked, this, [this] { showPage(0); });
    connect(addButton(QStringLiteral("cmdPrevious"), QStringLiteral("<"), QStringLiteral("Önceki Sayfa")),
            &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    m_pageLabel = new QLabel(m_bar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    connect(addButton(QStringLiteral("cmdNext"), QStringLiteral(">"), QStringLiteral("Sonraki Sayfa")),
            &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(addButton(QStringLiteral("cmdLast"), QStringLiteral(">|"), QStringLiteral("Son Sayfa")),
            &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    m_zoomBox = new QComboBox(m_bar);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    m_zoomBox->setFocusPolicy(Qt::NoFocus);
    // Items follow zoomSteps() one to one, so an item's index is also its index in that list; the
    // handler below and refresh() rely on it.
    for (int step : zoomSteps())
        m_zoomBox->addItem(QStringLiteral("%") + QString::number(step), step);
    bar->addWidget(m_zoomBox);
    // activated comes from the user's choice, not from setCurrentIndex() in refresh(), so the two
    // do not trigger each other. Index 3 is step 125, a zoom of 1.25.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(zoomSteps().value(i) / 100.0); });
    // The commands take the keyboard: Tab reaches them, Alt and their underlined letter press them,
    // Ctrl+P prints.
    QToolButton* printButton = addButton(QStringLiteral("cmdPrint"), QStringLiteral("&Yazdır"),
                                         QStringLiteral("Raporu yazıcıya gönder (Ctrl+P)"), true);
    connect(printButton, &QToolButton::clicked, this, [this] { print(); });
    auto* printKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(printKey, &QShortcut::activated, printButton, &QToolButton::click);
    connect(addButton(QStringLiteral("cmdPdf"), QStringLiteral("&PDF Olarak Kaydet"),
                      QStringLiteral("Raporu PDF dosyası olarak kaydet"), true),
            &QToolButton::clicked, this, &ReportPreview::saveWithDialog);
    bar->addStretch();
    m_progress = new QProgressBar(m_bar);
    m_progress->setObjectName(QStringLiteral("pbBar"));
    m_progress->setFocusPolicy(Qt::NoFocus);
    m_progress->setMaximumWidth(200);
    m_progress->setVisible(!m_doc.complete());
    bar->addWidget(m_progress);
    connect(addButton(QStringLiteral("cmdClose"), QStringLiteral("&Kapat"), QStringLiteral("Önizlemeyi kapat (Esc)"), true),
            &QToolButton::clicked, this, &QWidget::close);

    m_image = new QLabel;
    m_image->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The scroll area takes ownership of the label, which is why the label is created without a
    // parent.
    m_scroll->setWidget(m_image);
    // The label keeps the size refresh() gives it, so a page larger than the window gets scroll
    // bars.
    m_scroll->setWidgetResizable(false);
    // The window takes the keys: PgUp/PgDn turn pages instead of scrolling inside one.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    // It opens with the focus on the page, not on a command that Enter would press.
    setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_scroll, 1);
    resize(900, 1000);
    refresh();
}

// The list must stay ascending: setZoom() takes its limits from the first and last step, and
// zoomIn() and zoomOut() take their first match as the nearest step.
const QList<int>& ReportPreview::zoomSteps()
{
    static const QList<int> steps{50, 75, 100, 125, 150, 200};
    return steps;
}

QToolButton* ReportPreview::addButton(const QString& name, const QString& text, const QString& tip, bool focusable)
{
    auto* b = new QToolButton(m_bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setFocusPolicy(focusable ? Qt::TabFocus : Qt::NoFocus);
    m_bar->layout()->addWidget(b);
    return b;
}

// Page 0 counts as whole once a second page exists or the count is complete. m_firstShown keeps
// the calls in between from rendering it again; completion refreshes once more, because the total
// is then known and the last page may be shown.
void ReportPreview::pagesCounted(qint64 done, qint64 total)
{
    data::showProgress(m_progress, done, total);
    if (m_doc.complete()) {
        m_progress->hide();
        refresh();
    } else if (!m_firstShown && shown(0)) {
        refresh();
    }
}

void ReportPreview::showPage(int index)
{
    // Steps back to the last page that can be shown. With 5 pages laid out and counting still
    // running, index 4 is held back and last becomes 3, so a request for index 10 lands on 3.
    int last = pageCount() - 1;
    while (last > 0 && !shown(last))
        --last;
    // Without pages last is -1; raising it to 0 keeps the bounds of clamp in order and the page at
    // 0.
    const int page = std::clamp(index, 0, std::max(0, last));
    if (page != m_page) {
        m_page = page;
        refresh();
    }
}

void ReportPreview::setZoom(double zoom)
{
    // Only the limits, 0.5 and 2.0, are enforced; a zoom between two steps is accepted.
    const double z = std::clamp(zoom, zoomSteps().first() / 100.0, zoomSteps().last() / 100.0);
    if (!qFuzzyCompare(z, m_zoom)) {
        m_zoom = z;
        refresh();
    }
}

void ReportPreview::zoomIn()
{
    // From 1.0 the first larger step is 125; at 200 there is none and the zoom stays. Rounding to
    // whole percent keeps a floating-point remainder from matching the current step again.
    for (int step : zoomSteps())
        if (step > qRound(m_zoom * 100))
            return setZoom(step / 100.0);
}

void ReportPreview::zoomOut()
{
    // Searched from the largest step down, so a zoom of 1.1 goes to 100 and not to 50.
    for (auto it = zoomSteps().rbegin(); it != zoomSteps().rend(); ++it)
        if (*it < qRound(m_zoom * 100))
            return setZoom(*it / 100.0);
}

void ReportPreview::refresh()
{
    const bool counted = m_doc.complete();
    const bool any = pageCount() > 0 && shown(m_page);
    // The total stays open while counting because pageCount() can still grow; the page number is 0
    // while no page can be shown.
    m_pageLabel->setText(QStringLiteral("Sayfa %1 / %2")
                             .arg(any ? m_page + 1 : 0)
                             .arg(counted ? QString::number(pageCount()) : QStringLiteral("…")));
    // A zoom between the steps is not in the list, and the box then keeps its previous entry.
    const int zoomIndex = zoomSteps().indexOf(qRound(m_zoom * 100));
    if (zoomIndex >= 0)
        m_zoomBox->setCurrentIndex(zoomIndex);
    m_firstShown = m_firstShown || any;
    // The zoom is applied through the resolution, so text is drawn sharp instead of scaled: 96 dpi
    // at 1.5 renders at 144.
    const QImage image = any ? renderPageImage(m_doc, m_page, logicalDpiX() * m_zoom) : QImage();
    m_image->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not size the label, so it follows the picture here; without a page it
    // shrinks to nothing.
    m_image->resize(image.size());
}

bool ReportPreview::saveAsPdf(const QString& path)
{
    // Asked for while the pages are counted, or while another work ends: it is written once the
    // work that runs has ended.
    if (!m_doc.complete() || data::Work::busy()) {
        // With no work running there is no end to wait for, so the request is refused instead of
        // queued.
        if (!data::Work::running())
            return false;
        // A path already waiting means the callback is registered, so a later request only
        // replaces the path: asking for a.pdf and then b.pdf writes b.pdf alone.
        if (std::exchange(m_pdfWhenCounted, path).isEmpty())
            data::Work::afterCurrent(this, [this] {
                // The path is taken out before saveAsPdf() runs, so that call can queue itself
                // again if the document is still incomplete. A window closed meanwhile drops the
                // request.
                const QString asked = std::exchange(m_pdfWhenCounted, QString());
                if (isVisible())
                    saveAsPdf(asked);
            });
        return true;
    }
    // The file is written on a thread of its own; Esc here stops it and leaves no file.
    const bool started = data::Work::start<bool>(
        this, m_progress,
        [doc = m_doc, path](dao::WorkState& state) {
            // Works on the copy of the document captured at the start, not on the window's member.
            // The callback moves the bar and returns false once a stop was asked for, which ends
            // writePdf() between pages.
            return writePdf(doc, path, [&state](int done, int count) {
                state.setProgress(done, count);
                return !state.stopped();
            });
        },
        [this](const failure::Result<bool>& written) { outputEnded(written.ok() ? QString() : written.error()); });
    // The bar was hidden when counting ended; outputEnded() hides it again.
    if (started)
        m_progress->show();
    return started;
}

bool ReportPreview::print()
{
    // Asked for while the pages are counted (or while another work ends): it prints once the work
    // that runs (the run counting them) has ended.
    if (!m_doc.complete() || data::Work::busy()) {
        if (!data::Work::running())
            return false;
        // Requests made while one is already waiting add nothing, so several presses during the
        // count give a single printout.
        if (!std::exchange(m_printWhenCounted, true))
            data::Work::afterCurrent(this, [this] {
                // Cleared before print() runs, so that the call can queue itself again if it still
                // has to wait.
                m_printWhenCounted = false;
                if (isVisible())
                    print();
            });
        return true;
    }
    // Esc here stops the print between pages: nothing goes to the printer, no file is left.
    const bool started = data::Work::start<void>(
        this, m_progress,
        [doc = m_doc](dao::WorkState& state) {
            return printWhereChosen(doc, [&state](int done, int count) {
                state.setProgress(done, count);
                return !state.stopped();
            });
        },
        [this](const failure::Result<>& printed) { outputEnded(data::Work::shows(printed) ? printed.error() : QString()); });
    if (started)
        m_progress->show();
    return started;
}

void ReportPreview::outputEnded(const QString& error)
{
    // An empty error means there is nothing to tell, as after a PDF that was written or stopped.
    m_progress->setVisible(!m_doc.complete());
    if (!error.isEmpty())
        reportMessage(error);
}

void ReportPreview::saveWithDialog()
{
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("PDF Olarak Kaydet");
    dialog.fileName = m_doc.title + QStringLiteral(".pdf");
    dialog.filter = QStringLiteral("PDF Dosyası (*.pdf)|*.pdf");
    dialog.defaultExt = QStringLiteral("pdf");
    dialog.confirmOverwrite = true;
    const QString path = ui::GetSaveFileName(this, dialog);
    // An empty path starts nothing.
    if (!path.isEmpty())
        saveAsPdf(path);
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: showPage(m_page + 1); break;
    case Qt::Key_PageUp: showPage(m_page - 1); break;
    case Qt::Key_Home: showPage(0); break;
    // While the pages are counted, showPage() brings this down to the last page that can be shown.
    case Qt::Key_End: showPage(pageCount() - 1); break;
    case Qt::Key_Plus: zoomIn(); break;
    case Qt::Key_Minus: zoomOut(); break;
    case Qt::Key_Escape: close(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the command that has the focus, as Space does.
        if (auto* button = qobject_cast<QToolButton*>(focusWidget()))
            button->click();
        break;
    // The scroll area never has the focus, so the arrow keys move its scroll bar from here.
    case Qt::Key_Up: m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    // Returns before accept(), leaving it to the base class whether an unhandled key goes on to
    // the parent.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace report
