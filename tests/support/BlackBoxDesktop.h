#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The real program, staged as `make build` stages it, driven from outside on a virtual X display
// with a window manager of its own (the black-box tests).
namespace testing_ui {

// A program run with the virtual display in its environment; ended when the object goes.
std::unique_ptr<QProcess> startOn(const QString& display, const QString& program, const QStringList& args,
                                  const QString& folder = {});

class Desktop {
public:
    ~Desktop();

    // An X server with a free display number of its own. False when none can be started here.
    bool startServer();
    // openbox on the display, ready once it announces itself to other clients.
    bool startWindowManager();
    // Runs a tool on the display; false when it fails.
    bool run(const QString& tool, const QStringList& args, QString* output = nullptr) const;

    struct Window {
        QString id;
        QString title;
    };
    Window active() const;
    void pressReturn() const;
    // Sends keys as xdotool names them ("ctrl+k", "Escape") to the window that has the focus.
    void pressKeys(const QStringList& keys) const;
    // As the window manager's close button does.
    void close(const QString& id) const;
    // Waits until the active window is another than w.
    bool waitForChange(const Window& w, int ms) const;

    QString display;

private:
    std::unique_ptr<QProcess> m_server;
    std::unique_ptr<QProcess> m_wm;
};

// The staged program in root/prog with one company code without a password, its database in
// root/firmalar made from Bos.mdb. Failures are reported as test failures.
void makeWorld(const QString& root, const QString& code);

} // namespace testing_ui
