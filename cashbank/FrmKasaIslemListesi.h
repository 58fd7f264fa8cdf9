#pragma once

#include "platform/ui/Screen.h"

class QLineEdit;
class QTreeWidget;

// The cash-operation picker: the names of the income and expense operations used so far; the
// name chosen goes back to the screen named in strKaynakForm.
class FrmKasaIslemListesi : public Screen {
    Q_OBJECT

public:
    FrmKasaIslemListesi();

    void Form_KeyDown(int& KeyCode, int Shift) override;

    // The statement of the list; empty: every name once.
    QString StrDisSorgu;

    QTreeWidget* View = nullptr;
    QLineEdit* TxtArama = nullptr;

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    void ListeyiDoldur();
    void Pick();
    void StartSearch(const QString& letter);
    void RunSearch();
};
