#pragma once

#include "shell/FinderScreen.h"

// The account finder: lists the accounts that are not marked deleted, narrows them by typing,
// filtering and sorting, and hands the chosen account back to the screen named in strKaynakForm.
class frmCariBul : public FinderScreen {
    Q_OBJECT

public:
    frmCariBul();

    // The chosen row as a hand-back gets it.
    struct ChosenRow {
        QString CariID;
        QString Adi;
    };
    using HandBackTo = std::function<void(const ChosenRow&)>;
    // Where a chosen account goes when a screen of another part of the program opened the finder.
    static void SetHandBack(const QString& opener, HandBackTo handBack);

    data::DataGrid*& grCari = grid;
    data::RecordSource*& datCari = source;

protected:
    ListSql List() const override;
    std::function<void()> HandBack() override;
    bool DeleteRow() override;
    void OpenLedger() override;
};
