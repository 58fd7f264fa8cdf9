#pragma once

#include "updater/mdlUpdate.h"

#include <QScopeGuard>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>

namespace data {
class LongWork;
}

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "TALNIX Otomatik Güncelleme": the update wizard. Lists the server's packages newer than the
// installed revision, then downloads, checks, unpacks and installs them on the user's command.
class frmUpdate : public QWidget, private update::StepView {
    Q_OBJECT

public:
    explicit frmUpdate(const QString& programFolder, QWidget* parent = nullptr);

    // Pictures of the list's entries.
    enum Picture { InstalledPart = 1, ServerPackage = 2, DownloadedPackage = 3 };
    static constexpr int PictureRole = Qt::UserRole;

    void cmdButtons_Click(int index);
    bool CloseRunningProgram();
    void ListUpdates();
    void FinishWizard();

    // The installed revision read by the last "İl&eri >".
    int intRevision = 0;
    // The packages listed, in the order of lwWiev.
    QList<update::Package> packages;

    // Seams for tests; the program keeps the defaults.
    QString mainProgram = QLatin1String(update::MainProgram); // its file name in the program folder
    std::chrono::milliseconds closeGrace{10000}; // how long the main program may take to close when asked
    update::Timings timings;
    net::TimeLimits limits = update::TransferLimits;
    qint64 maxPackageBytes = update::MaxPackageBytes;
    // Ends the program at once; a test puts a recorder in its place.
    std::function<void()> endProgram;

    QLabel* Label1;
    QLabel* lblTopLabel;
    QTreeWidget* lwWiev;
    QLabel* Label3;
    QFrame* frProgress;
    QLabel* lblDownLabel;
    QLabel* lblStatus;
    QProgressBar* pbBar;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    std::array<QPushButton*, 3> cmdButtons;

    // The bar's position in percent, to a tenth.
    double bar() const override;
    void setBar(double percent) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Next();
    void Install();
    bool ObtainPassword(update::ServerSettings& server);
    void EndProgram();
    QScopeGuard<std::function<void()>> beginWork();
    void addPackageEntry(const update::Package& package);
    void showStepError(const update::StepResult& result);

    void setStatus(const QString& text) override;
    void packageChanged(int index) override;
    bool letEventsRun() override;
    bool wait(std::chrono::milliseconds duration) override;
    // Runs meanwhile as long work in which only "&İptal" (and the close box) is heard; false once
    // the program is to end.
    bool whileWorking(const std::function<void(data::LongWork&)>& meanwhile);

    QString m_programFolder;
    update::ServerSettings m_server;
    bool m_ended = false;
    // Transfers and steps under way: ending the program waits until they have stopped, so that
    // they leave no half-written file behind.
    int m_working = 0;
};
