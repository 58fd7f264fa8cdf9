#pragma once

#include "updater/mdlUpdate.h"

#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// "TALNIX Otomatik Güncelleme": the update wizard. Lists the server's packages newer than the
// installed revision, then downloads, checks, unpacks and installs them on the user's command.
class frmUpdate : public QWidget {
    Q_OBJECT

public:
    explicit frmUpdate(const QString& programFolder, QWidget* parent = nullptr);
    ~frmUpdate() override;

    // Pictures of the list's entries.
    enum Picture { InstalledPart = 1, ServerPackage = 2, DownloadedPackage = 3 };
    static constexpr int PictureRole = Qt::UserRole;

    void cmdButtons_Click(int index);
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
    double bar() const;
    void setBar(double percent);

    struct Shown; // what a step on its thread has to show

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Next();
    void CloseRunningProgram();
    void ListUpdates();
    void Listed(const update::Listing& listing);
    void Install();
    void Extract();
    void InstallPackages();
    void Finished();
    bool ObtainPassword(update::ServerSettings& server);
    void EndProgram();
    // Runs job on a thread of its own (a step of the run, a listing), the window answering meanwhile
    // and "&İptal" stopping it; done gets its result on the window's thread unless the program is
    // ending, which then ends.
    template <class T>
    void work(std::function<T(update::StepView&, QList<update::Package>&)> job, std::function<void(const T&)> done);
    void takeShown(Shown& shown);
    struct StepRun;
    void runStep(update::StepResult (*step)(const update::Run&, QList<update::Package>&, update::StepView&),
                 const std::function<void(const update::StepResult&)>& then);
    void addPackageEntry(const update::Package& package);
    void showStepError(const update::StepResult& result);

    void setStatus(const QString& text);
    void packageChanged(int index, update::Package::State state);

    QString m_programFolder;
    update::ServerSettings m_server;
    bool m_ended = false;
};
