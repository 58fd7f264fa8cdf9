#pragma once

#include "platform/errors/Result.h"
#include "platform/ui/Screen.h"

#include <QDate>

#include <array>

class QLineEdit;
class QRadioButton;
class QToolBar;

namespace data {
class DataCombo;
class DataGrid;
class RecordSource;
} // namespace data
namespace ui {
class DatePicker;
}

// The finder of stored goods documents ("ESKİ CARİ HAREKETLER"): lists one row per document and VAT
// rate by the criteria, reopens a document in the goods entry, deletes one, prints the list.
class frmMalHareketBul : public Screen {
    Q_OBJECT

public:
    frmMalHareketBul();

    void LocalToolBar() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;
    void Form_KeyPress(int& KeyAscii) override;
    // Area 2 (a choice in a list): searches again in date order.
    void dbcListe_Click(int Index, int Area);

    // 0 account, 1 warehouse, 2 stock item, 3 cash box, 4 pest, 5 batch
    std::array<data::DataCombo*, 6> dbcListe{};
    std::array<QLineEdit*, 2> txtFields{};      // 0 invoice no, 1 waybill no
    std::array<QRadioButton*, 3> optOptions{};  // 0 purchases, 1 sales, 2 both
    std::array<ui::DatePicker*, 4> dtTarih{};   // first, last date; expiry from, expiry until
    data::DataGrid* grCari = nullptr;
    data::RecordSource* datHareketUst = nullptr;
    QToolBar* ToolBar = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

private:
    failure::Result<QString> SearchSql(const QString& sortField) const;
    void SearchMovements(const QString& sortField);
    void grCari_HeadClick(int ColIndex);
    void Reopen();
    void DeleteDocument();
    void PrintList();
    QString Criteria() const;
    bool Empty() const;
    void ShowError(const QString& description);

    // The criteria a list was read by: the list shown keeps its own, and a stopped read puts them back.
    struct ListCriteria {
        std::array<QString, 6> lists;
        std::array<QString, 2> numbers;
        int option = 2;
        std::array<QDate, 4> dates;
        std::array<bool, 4> dated{};
    };
    ListCriteria CriteriaTyped() const;
    void PutBack(const ListCriteria& c);
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_loading = false;
    QString m_searchSql; // the last search's statement, which the report runs
    ListCriteria m_shown;   // of the list on the screen
    ListCriteria m_reading; // of the list being read
    bool m_dateTyping = false; // a digit typed into a date box is being taken
    bool m_datePending = false; // a date typed, read once it is whole or the box is left
    int m_yearDigits = 0;       // digits typed into the year one after another
};
