#pragma once

#include "platform/ui/Screen.h"

#include <array>

class QCheckBox;
class QDateEdit;
class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
}

// The money falling due between two dates (cheques and bonds, open-account documents, card
// instalments), to be paid or collected, for every account or one, as a report.
class frmVadeliOdemeTahsilatlar : public Screen {
    Q_OBJECT

public:
    frmVadeliOdemeTahsilatlar();

    // The criteria text of the report.
    QString Criteria() const;
    // F9: fills the work table and runs the report.
    void PrintVadeliIslemler();
    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

    data::DataCombo* dbcListe = nullptr; // public: the account finder writes the chosen name
    std::array<QCheckBox*, 4> chkOptions{};
    std::array<QRadioButton*, 3> optOptions{};
    std::array<QDateEdit*, 2> dtTarih{};
    QToolBar* Toolbar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
};
