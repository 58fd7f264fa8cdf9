#include "platform/ui/PanelBar.h"

namespace ui {

PanelBar::PanelBar(int panels, QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    for (int i = 0; i < panels; ++i) {
        auto label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel_%1").arg(i + 1));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        addWidget(label, 1);
        m_panels << label;
    }
}

void PanelBar::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->setText(text);
}

QString PanelBar::panelText(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? m_panels[panel - 1]->text() : QString();
}

} // namespace ui
