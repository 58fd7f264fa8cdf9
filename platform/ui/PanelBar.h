#pragma once

#include <QLabel>
#include <QList>
#include <QStatusBar>

namespace ui {

// A screen's own status bar made of text panels, counted from 1 as the screens name them.
class PanelBar : public QStatusBar {
    Q_OBJECT

public:
    PanelBar(int panels, QWidget* parent = nullptr);
    int panelCount() const { return int(m_panels.size()); }
    void setPanelText(int panel, const QString& text);
    QString panelText(int panel) const;

private:
    QList<QLabel*> m_panels;
};

} // namespace ui
