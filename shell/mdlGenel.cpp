#include "shell/mdlGenel.h"

#include "platform/data/Work.h"
#include "platform/report/ReportControl.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "shell/Globals.h"

#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// The window that moves for a screen: its MDI sub-window when it has one.
QWidget* movingWindow(QWidget* screen)
{
    if (auto sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        return sub;
    return screen;
}

QSize freeSpace(QWidget* window)
{
    if (auto sub = qobject_cast<QMdiSubWindow*>(window))
        if (QMdiArea* area = sub->mdiArea())
            return area->viewport()->size();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

} // namespace

int Twips(int twips)
{
    return twips / 15;
}

void CenterForm(QWidget* screen, quint8 divisor)
{
    if (!screen)
        return;
    // A child of the main window called from its load gets its sub-window when it shows: place
    // that one then, at the size the screen asked for.
    auto s = qobject_cast<Screen*>(screen);
    if (s && s->kind() == ScreenKind::MdiChild && Screens::mdiArea() && !qobject_cast<QMdiSubWindow*>(s->parentWidget())) {
        const QPointer<QWidget> target(screen);
        const QSize wanted = screen->testAttribute(Qt::WA_Resized) ? screen->size() : QSize();
        QTimer::singleShot(0, screen, [target, wanted, divisor] {
            auto sub = target ? qobject_cast<QMdiSubWindow*>(target->parentWidget()) : nullptr;
            if (!sub || sub->isMaximized())
                return;
            if (wanted.isValid())
                sub->resize(sub->size() - target->size() + wanted);
            CenterForm(target, divisor);
        });
        return;
    }
    QWidget* window = movingWindow(screen);
    if (window->isMaximized())
        return; // it fills its space; moving it would push its content out of sight
    // A window not shown yet takes the size its layout asks for first.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QSize free = freeSpace(window);
    const QSize size = window->frameGeometry().size();
    const int left = (free.width() - size.width()) / 2;
    const int top = divisor ? (free.height() - size.height()) / divisor : window->y();
    window->move(left, top);
}

void SetTopMost(QWidget* window, bool on)
{
    if (!window)
        return;
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
}

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    return ui::GetFolder(owner, title, QDir::homePath());
}

QString GetWindowsDir()
{
    return QDir::toNativeSeparators(AppPath());
}

QString GetSystemDir()
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(qEnvironmentVariable("SystemRoot") + QStringLiteral("/System32"));
#else
    return QStringLiteral("/usr/bin");
#endif
}

report::ReportControl& RptGenel()
{
    // Lives until the program ends, like the control on the main window.
    static auto* control = [] {
        auto* c = new report::ReportControl;
        c->setWindowTitle(QStringLiteral("TALNIX Yazılım Dorvena Raporları"));
        return c;
    }();
    return *control;
}

void ResetReport()
{
    RptGenel().reset();
}

QString ReportFormula(const QString& name, const QString& value)
{
    return name + QStringLiteral("=\"") + value + QLatin1Char('"');
}

failure::Result<bool> RunReport(const QString& reportFile, const ReportFormulas& formulas, const QString& genelSql)
{
    // A report (or other work) under way reads what Genel says: asked again meanwhile, nothing starts.
    if (data::Work::busy())
        return false;
    if (!genelSql.isEmpty() && !dbAktifFirma.queryDef(QStringLiteral("Genel")).setSql(genelSql))
        return failure::Failed{dbAktifFirma.lastError()};
    report::ReportControl& rpt = RptGenel();
    ResetReport();
    // The report's work reads the statement as given, not the stored query another screen may
    // write meanwhile.
    rpt.setQuerySql(genelSql);
    int slot = 0;
    for (const auto& [name, value] : formulas)
        rpt.setFormula(slot++, ReportFormula(name, value));
    rpt.setDataFile(aktifFirma.files().dbPath);
    rpt.setReportFileName(AppPath() + QStringLiteral("/Reports/") + reportFile);
    rpt.setMoneyFormat(strTutarFormat);
    return rpt.run().ok();
}
