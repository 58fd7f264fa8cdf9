#pragma once

#include "goods/GoodsEntryScreen.h"
#include "goods/mdlStoksuzHareket.h"

class QPlainTextEdit;
class QTabBar;
class QTimer;

namespace data {
class DataCombo;
class DataGrid;
} // namespace data

// The stockless entry: a sale or purchase of goods kept in no stock, typed as free-text lines of
// name, quantity and unit price for one account, with the account's balance and earlier movements
// beside it. F5 completes and stores it in the header dialog frmStoksuzCariHareketUst.
class frmStoksuzCariHareket : public GoodsEntryScreen {
    Q_OBJECT

public:
    frmStoksuzCariHareket();

    // The sum of the counted lines' amounts, handed to the header dialog.
    dao::Currency curToplam;

    // Empties the grid, refreshes the loaded account's movements and balance, shows zero totals.
    void GridTasarla();
    void LocalToolBar() override;
    void txtFields_KeyDown(int Index, int KeyCode, int Shift) override;
    // The account-name box: a name chosen from its list (Area 2) loads that account.
    void dbcListe_Click(int Index, int Area);
    void CalcTotals() override;

    // Ways in from other screens besides an account to work for (the account finder): a stored
    // document to correct (the account ledger; an open screen drops what it shows and loads it).
    void EditDocument(qint32 HareketID);
    // The lines on the grid are stored now as document HareketID: until the header dialog has
    // finished with them, F5 corrects that document rather than storing the lines again.
    void LinesStoredAs(qint32 HareketID);

    // The one-shot start-up steps (cash box check, tab, stored document) have run.
    bool initialised() const { return m_initialised; }
    // The lines held by the entry; the grid shows a line written here at once.
    StoksuzLine ReadLine(int row) const { return m_model.line(row); }
    void WriteLine(int row, const StoksuzLine& line);
    std::vector<StoksuzLine> Lines() const;

    void Form_KeyDown(int& KeyCode, int Shift) override;

    data::DataCombo* dbcListe_0 = nullptr; // account name
    QLineEdit* txtYetkili = nullptr;
    QLineEdit* txtDonem = nullptr;
    QLineEdit* txtSemt = nullptr;
    QPlainTextEdit* txtAdres = nullptr;
    QLabel* lblNetBakiye = nullptr; // caption "NET BAKİYE"
    QLineEdit* txtBakiye = nullptr;
    QTabBar* tsTabs = nullptr;
    QWidget* tabPage = nullptr;
    data::DataGrid* dbDefter = nullptr;
    QTimer* tmrInitalize = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void Initialize();
    void tsTabs_Click();
    void ClearAccount();
    // With report, a figure that cannot be read is told in a message; without, the screen keeps what it showed.
    bool ShowPreviousMovements(bool report = true);
    void LoadStoredDocument();
    void HandOver();

    // The line entry's rules.
    void enterCell(int row, int col) override;
    void commitCell(int row, int col, const QString& text) override;
    int leaveCell(int row, int col, int committedRow, int committedCol) override;
    void enterPressed(int, int, int) override;
    QString limitMessage(int row, int col, double value) const override;
    bool blankRow(int row) const override;
    void FindLastPrice(int row);
    // The line's name changed from before to another one: a price still the one proposed for
    // before gives way to the new name's.
    void ForgetProposedPrice(int row, const QString& before);

    LineModel<StoksuzLine> m_model;
    bool m_initialised = false;
};
