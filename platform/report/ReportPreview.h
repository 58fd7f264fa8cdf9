#pragma once

#include "platform/report/ReportLayout.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QScrollArea;
class QToolButton;

namespace report {

// The preview window of a report: one page at a time, zoom, page navigation, print, save as PDF.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(ReportDocument doc, QWidget* parent = nullptr);

    const ReportDocument& document() const { return m_doc; }
    int pageCount() const { return m_doc.pageCount(); }
    int currentPage() const { return m_page; }        // 0-based
    double zoom() const { return m_zoom; }            // 1.0 is 100 %
    static const QList<int>& zoomSteps();             // in percent

    // The bar of the work on the report: reading, counting the pages, printing.
    QProgressBar* progressBar() const { return m_progress; }
    // To be told as the pages are counted (done of total for the bar; total 0: not known yet): the
    // first one is shown once it is whole, the count once it is known.
    void pagesCounted(qint64 done, qint64 total);

    void showPage(int index);
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    // Both run as a data::Work (the bar moves, the window answers) and show the engine's message
    // if it fails; false when another work runs, and nothing starts.
    bool saveAsPdf(const QString& path);
    // To the printer or PDF file chosen under "Yazıcı Ayarları", as every printout of the program;
    // asked for while the pages are counted, once they are.
    bool print();

public slots:
    void saveWithDialog();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void outputEnded(const QString& error);
    void refresh();
    // Whether the page can be shown: whole, and its count told in its footer once known.
    bool shown(int index) const { return index < pageCount() - 1 || m_doc.complete(); }
    QToolButton* addButton(const QString& name, const QString& text, const QString& tip, bool focusable = false);

    ReportDocument m_doc;
    int m_page = 0;
    double m_zoom = 1.0;
    QWidget* m_bar = nullptr;
    QLabel* m_pageLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_firstShown = false;
    bool m_printWhenCounted = false;
    QString m_pdfWhenCounted; // the file asked for meanwhile
    QLabel* m_image = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace report
