#pragma once

#include "platform/errors/Result.h"
#include "platform/ui/Screen.h"

#include <QDate>
#include <array>
#include <vector>

struct OverdueItem;
class QDateEdit;
class QLabel;
class QTimer;
class QTreeView;
class OverdueListModel;

// "İŞLEMİ GECİKEN ÖDEME/TAHSİLATLAR VE YAPILACAK İŞLER": the due items of a range of due dates with
// the totals to pay and to receive. Opened by the login (blnEditMode false) it closes by itself when
// nothing is due and sounds the warning otherwise; opened from the menu (blnEditMode true) it stays.
class frmWarnings : public Screen {
    Q_OBJECT

public:
    frmWarnings();

    void Form_KeyDown(int& KeyCode, int Shift) override;

    bool blnEditMode = false;

    QLabel* Label1;
    std::array<QDateEdit*, 2> dtTarih;
    QLabel* Label2;
    QTreeView* lswWarnings;
    QLabel* Label3;
    QLabel* lblOdenecek;
    QLabel* lblAlinacak;
    QTimer* tmrInitalize;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void tmrInitalize_Timer();
    void Collected(const failure::Result<>& collected, std::vector<OverdueItem> items);
    OverdueListModel* m_items;
};
