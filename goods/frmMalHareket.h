#pragma once

#include "goods/GoodsEntryScreen.h"
#include "goods/mdlMalHareket.h"

#include <QEvent>
#include <QPointer>

#include <deque>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

namespace data {
class DataGrid;
}

// What F5 hands to the confirmation dialog.
struct GoodsHandover {
    dao::Currency CurToplam;       // the gross total of the lines
    dao::Currency curKdvSizToplam; // the same without VAT
    bool blnEditMode = false;      // a stored document is replaced
    qint32 lngRecordNumber = 0;    // its number
};

// The goods entry: a stock-bearing sale or purchase typed or scanned line by line for one account,
// with the account's balance and earlier movements beside it and the running totals below.
class frmMalHareket : public GoodsEntryScreen {
    Q_OBJECT

public:
    frmMalHareket();

    // Totals of the lines as last computed.
    dao::Currency curBrutToplam;
    dao::Currency curKdvToplam;

    // Empties the grid and shows the totals of nothing; the account stays.
    void GridTasarla();
    void LocalToolBar() override;
    void txtFields_KeyDown(int Index, int KeyCode, int Shift) override;
    // Refreshes the account's earlier movements; the database's message on failure.
    failure::Result<> ShowEskiHareketler();
    void ShowAccountFigures(bool warn);
    void CalcTotals() override;

    // Ways in from other screens besides an account to work for (the account finder, the ledger): a
    // stored document to correct (resets an open screen first), a card chosen in the stock finder.
    void EditDocument(qint32 HareketID);
    void TakeChosenStock(int row, const QString& StokID, const QString& Adi);

    void Form_KeyDown(int& KeyCode, int Shift) override;

    // The confirmation dialog F5 hands over to (frmMalHareketOnay); without one F5 stops after its
    // checks.
    static std::function<void(const GoodsHandover&)> ShowConfirmation;

    // How long the look-up messages stand before the stock finder opens.
    static inline int FinderDelayMs = 1000;

    QComboBox* cmbCell = nullptr;
    QGroupBox* FraMusteriBilgileri = nullptr;
    QPlainTextEdit* txtFields_1 = nullptr; // address
    QLabel* LblFirma = nullptr;
    QLabel* LblAdiSoyadi = nullptr;
    QLabel* LblBakiye = nullptr;
    QLabel* Label1_16 = nullptr;
    QLabel* LblVergiDairesi = nullptr;
    QLabel* LblHesapNo = nullptr;
    data::DataGrid* dbStok = nullptr;
    QLabel* lblAdet = nullptr;
    QLabel* lblBorc = nullptr;
    QLabel* lblAlacak = nullptr;

    // The lines held by the entry; the grid shows a line written here at once.
    GoodsLine ReadLine(int row) const { return m_model.line(row); }
    void WriteLine(int row, const GoodsLine& line);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Lookup { NotRun, Completed, Grouped, NoHit, Several, Failed };
    struct HeldKey {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };

    void CommitCell(int row, int col, const QString& text);
    void MoveToFreeRow(int from);
    // The line entry's rules.
    void enterCell(int row, int col) override;
    void commitCell(int row, int col, const QString& text) override { CommitCell(row, col, text); }
    int leaveCell(int row, int col, int committedRow, int committedCol) override;
    void enterPressed(int row, int col, int outcome) override;
    QString limitMessage(int row, int col, double value) const override;
    bool blankRow(int row) const override { return IsEmptyLine(ReadLine(row)); }
    void removingLine(int row) override;
    bool Busy() const override;
    Lookup LookupStockLine(int row, int col);
    bool GroupSameItem(int row);
    // Empties the code (colKod) or the name of the line.
    void ClearCodeOrName(int row, int col);
    QString FiyatGrubu() const;
    // lineCard: the line's own card, the one the list opens on.
    void OpenStockFinder(int row, bool modal, const QString& search, const QString& lineCard = {});
    void WaitThen(std::function<void()> then);
    void ForwardHeldKeys();
    void HandOver();
    void SerialNumber();
    void LoadHareket();
    void LoadRequestedDocument();

    LineModel<GoodsLine> m_model;
    int m_finderColumn = 0;     // the column whose look-up opened the stock finder
    // The item a line held before its code was typed over or chosen anew, until the line is
    // completed again: what the program filled in from it gives way to the new item's.
    int m_codeBeforeRow = 0;
    QString m_codeBefore;
    void NoteCodeBefore(int row, const QString& code);
    QTimer* m_wait = nullptr;
    std::function<void()> m_afterWait;
    bool m_holding = false;     // keys are held while a look-up message stands
    std::deque<HeldKey> m_held;
};
