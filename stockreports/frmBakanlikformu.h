#pragma once

#include "platform/ui/Screen.h"

#include <array>
#include <vector>

class QGroupBox;
class QBoxLayout;
class QLineEdit;
class QScrollArea;
class QTabBar;
class QTimer;
class QToolBar;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data

// The control form for the agriculture ministry's inspector: the dealer's permit data, the
// purchase lines with what remains of each product, the official sales of the chosen line's
// product and batch, and the product, supplier and farmer. It prints an image of itself on one
// landscape page.
class frmBakanlikformu : public Screen {
    Q_OBJECT

public:
    frmBakanlikformu();

    void LoadGirisler();
    // Prints the client area on one landscape page of its own print job, on the printer or PDF file
    // of "Yazıcı Ayarları": every column and value of the lists and every value of the panels whole;
    // false when it failed, or when it prints once a read of its lists has ended.
    bool PrintForm();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    data::RecordSource* datSirketim = nullptr;
    data::RecordSource* datGiris = nullptr;
    data::RecordSource* datCikis = nullptr;
    data::RecordSource* datStok = nullptr;
    data::RecordSource* datFirma = nullptr;
    data::RecordSource* datCari = nullptr;
    data::RecordSource* datUrun = nullptr;
    data::DataGrid* grGiris = nullptr;
    data::DataGrid* grCikis = nullptr;
    data::DataGrid* DBGrid1 = nullptr;
    std::vector<data::DataCombo*> dbcListe;
    QGroupBox* Frame1 = nullptr;
    std::array<QGroupBox*, 4> fraFrame{};
    QTabBar* tbDatas = nullptr;
    QToolBar* ToolBar = nullptr;
    QTimer* tmrStart = nullptr;
    QWidget* picClient = nullptr; // the printed area
    QLineEdit* txtDonum = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void GirisChanged();
    void CikisChanged();
    void ShowTab(int index);
    void ShowError(const QString& description);
    void ArrangeLists(bool paper = false);
    bool ListsReadWhole();
    bool PrintPages();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QScrollArea* m_scroll = nullptr;
    QBoxLayout* m_lists = nullptr;
};
