#pragma once

#include "platform/ui/Screen.h"

#include <array>
#include <functional>

struct AktarimResult;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Writes the plant-protection transfer file for a date range and shows where it went.
class frmAktarim : public Screen {
    Q_OBJECT

public:
    frmAktarim();

    // Opens the folder of the written file in the desktop's file manager; tests replace it.
    static inline std::function<void(const QString& folder)> OpenFolder;

    std::array<QLineEdit*, 2> mskText{}; // first and last date
    std::array<QLabel*, 7> lblLabels{};
    QProgressBar* pbBar = nullptr;
    QPushButton* cmdOlustur = nullptr;
    QPushButton* cmdKapat = nullptr;

    void cmdOlustur_Click();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetBusy(bool busy);
    void Written(const AktarimResult& r);
};
