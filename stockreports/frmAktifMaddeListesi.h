#pragma once

#include "platform/ui/Screen.h"

class QPushButton;

namespace data {
class DataGrid;
class RecordSource;
} // namespace data

// The stock cards that are not deleted, by name, with their active substance and formulation.
class frmAktifMaddeListesi : public Screen {
    Q_OBJECT

public:
    frmAktifMaddeListesi();


    data::DataGrid* grStok = nullptr;
    data::RecordSource* datStok = nullptr;
    QPushButton* cmbKapat = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
};
