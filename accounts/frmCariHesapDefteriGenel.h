#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

#include <QString>

#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabBar;
class QToolBar;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data
namespace ui {
class DatePicker;
class PanelBar;
} // namespace ui

// The account ledger: every movement of one account in a date range with its running balance,
// totals and interest; opens, deletes and prints from there.
class frmCariHesapDefteriGenel : public Screen {
    Q_OBJECT

public:
    frmCariHesapDefteriGenel();

    // How the source documents of other parts of the program are opened (set by the shell,
    // shell/ScreenLinks); an empty opener does nothing.
    struct Openers {
        std::function<void(qint32 HareketID)> Mal;           // a stored goods document
        std::function<void(const QString& CariID)> YeniMal;  // a new goods document for the account
        std::function<void(qint32 HareketID)> OdemeTahsilat; // a stored payment or collection (modal)
        std::function<void(qint32 HareketID)> Stoksuz;       // a stored stockless document
        std::function<void(const QString& CariID)> YeniOdemeTahsilat; // a new payment for the account
    };
    static Openers Acicilar;

    // The load-account entry: with key 13 loads the account whose code stands in txtFields(0) and
    // builds its ledger; any other key does nothing.
    void txtFields_KeyDown(int Index, int KeyCode, int Shift);
    // Writes the code into the code box and loads it (the finder, the card, the goods entry).
    void LoadAccount(const QString& CariID);

    // Rebuild the work table, present it (each false after an error it showed), caption the criteria.
    bool FillCariDefter();
    bool ShowCariDefter();
    void PrepareCriteria();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;

    bool blnHesapYuklendi = false;
    dao::Recordset rstHesap;
    QString strKriter;
    dao::Currency curNetBakiye;

    QLineEdit* txtFields_0 = nullptr;
    data::DataCombo* dbcListe_0 = nullptr;
    std::map<int, QLabel*> lbletiket;
    std::array<ui::DatePicker*, 2> dtTarih{};
    QCheckBox* chkFaiz = nullptr;
    std::array<QRadioButton*, 3> optSuzme{};
    QTabBar* tsTabs = nullptr;
    data::DataGrid* grCari = nullptr;
    data::RecordSource* datDefter = nullptr;
    ui::PanelBar* stbBar = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void dbcListe_Click(int index);
    void ClearHesapBilgileri();
    void Rebuild();
    // Writes the running balances and positions of the rows shown into the work table, once.
    bool WriteNumbers();
    void OpenSource();
    void DeleteSource();
    void PrintDefter();
    QString HandedCode() const;
    void NewGoods();
    void NewPayment();
    void Reprice();
    void OpenCard();
    int CurrentKind() const;
    qint64 CurrentKey() const;
    int Suzme() const;
    void ShowError(const QString& description);

    QString m_shownCode; // the account whose ledger was built last
    bool m_current = false; // built with the focus here, and the focus has not left since
    bool m_numbered = true; // the work table holds the running balances of the rows shown
    int m_numberedSuzme = 2; // their filter (DefterSuzme)
};
