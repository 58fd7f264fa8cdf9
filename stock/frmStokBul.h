#pragma once

#include "shell/FinderScreen.h"

class QCheckBox;

// The stock finder: narrows the list of stock cards with their quantities by typing, filtering and
// sorting and hands the chosen item back to the screen named in strKaynakForm.
class frmStokBul : public FinderScreen {
    Q_OBJECT

public:
    frmStokBul();

    // The chosen row as a hand-back gets it.
    struct ChosenRow {
        QString StokID;
        QString Adi;
        qint16 intGridSatir;
    };
    using HandBackTo = std::function<void(const ChosenRow&)>;
    // Where a chosen item goes when a screen of another part of the program opened the finder.
    static void SetHandBack(const QString& opener, HandBackTo handBack);

    qint16 intGridSatir = 0; // the goods entry's line that receives the chosen item

    data::DataGrid*& grStok = grid;
    data::RecordSource*& datStok = source;
    QCheckBox* chkSifir = nullptr;

protected:
    ListSql List() const override;
    QString ListCondition() const override;
    std::function<void()> HandBack() override;
    bool DeleteRow() override;
    void OpenLedger() override;
    bool Sortable(const QString& field) const override;
    void Opened() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent* event) override;
};
