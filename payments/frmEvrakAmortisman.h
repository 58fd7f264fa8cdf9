#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The average due date ("valör") of a list of documents: each document's date and amount are
// listed and the amount-weighted average of the days from today is shown with its date.
class frmEvrakAmortisman : public Screen {
    Q_OBJECT

public:
    frmEvrakAmortisman();

    // Empties the list and lays out its columns.
    void GridTasarla();
    void Form_KeyDown(int& KeyCode, int Shift) override;

    // The most documents the list holds.
    static constexpr int kEnFazlaEvrak = 255;

    QLineEdit* mskTarih = nullptr;
    QLineEdit* txtMiktar = nullptr;
    std::array<QPushButton*, 3> btnButtons{}; // add, remove, clear
    QTableWidget* Grid = nullptr;
    QLabel* lblGun = nullptr;
    QLabel* lblTarih = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Ekle();
    void Sil();
    void Temizle();
    void AfterChange();
};
