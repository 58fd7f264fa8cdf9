/*
 * Builds a status bar of equally stretched labels, each keeping its full text apart from the
 * shortened text it displays. Setting a text or resizing a label works out the display from the
 * full text again, so widening brings back what was cut, and reading a panel returns the full
 * text.
 */
#include "platform/ui/PanelBar.h"

#include <QResizeEvent>

namespace ui {

namespace {

// A panel whose text never widens the bar: a text that does not fit shows its beginning, the whole
// text in the tool tip.
class Panel : public QLabel {
public:
    explicit Panel(QWidget* parent) : QLabel(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The layout ignores the label's width hint, so a long text cannot push its neighbours
        // aside.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setWholeText(const QString& text)
    {
        m_text = text;
        fit();
    }
    QString wholeText() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, contentsRect().width() - 2 * margin());
        setText(shown);
        setToolTip(shown == m_text ? QString() : m_text);
    }
    QString m_text;
};

} // namespace

PanelBar::PanelBar(int panels, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < panels; ++i) {
        auto label = new Panel(this);
        label->setObjectName(QStringLiteral("Panel_%1").arg(i + 1));
        addWidget(label, 1);
        m_panels << label;
    }
}

void PanelBar::setPanelText(int panel, const QString& text)
{
    // Numbers run from 1 to the panel count; others are ignored here and read back as empty.
    if (panel >= 1 && panel <= m_panels.size())
        static_cast<Panel*>(m_panels[panel - 1])->setWholeText(text);
}

QString PanelBar::panelText(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? static_cast<Panel*>(m_panels[panel - 1])->wholeText() : QString();
}

} // namespace ui
