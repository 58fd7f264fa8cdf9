/*
 * Lists stock cards in an editable grid, narrowed by company, group, name and whether the item
 * occurs in the goods movements. Loading, the filters, the search box and clicks on a column head
 * all end in ReadList, which builds one query from the present state of the controls. StorePending
 * writes the row being edited before each new read and on closing. The record source answers
 * through signals: Opened reports a read that failed, and Reposition updates the record counter.
 */
#include "stock/frmHizliFiyatlandir.h"

#include "shell/mdlGenel.h"
#include "platform/dao/Database.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using data::Format;

// The code stays as it is on stored cards: movement lines refer to it.
const QList<data::GridColumn> kColumns = {
    {"StokID", "ÜRÜN KODU", true, Format::Plain, true},
    {"Firma", "FİRMA ADI"},
    {"Adi", "İLAÇ ADI"},
    {"IlacGrubu", "GRUBU"},
    {"Kdv", "KDV", true, Format::Grouped2},
    {"Alis", "ALİŞ FİY.", true, Format::Grouped2},
    {"Fiyat1", "FİYAT 1", true, Format::Grouped2},
    {"Fiyat2", "FİYAT 2", true, Format::Grouped2},
    {"Fiyat3", "FİYAT 3", true, Format::Grouped2},
    {"Fiyat4", "FİYAT 4", true, Format::Grouped2},
};

} // namespace

frmHizliFiyatlandir::frmHizliFiyatlandir() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("HIZLİ ÜRÜN FİYATLANDIRMA"));
    dbFirma = ui::makeControl<data::DataCombo>(this, QStringLiteral("dbFirma"));
    dbGrup = ui::makeControl<data::DataCombo>(this, QStringLiteral("dbGrup"));
    chkEldeki = ui::makeControl<QCheckBox>(this, QStringLiteral("chkEldeki"));
    chkEldeki->setText(QStringLiteral("&SADECE ELİMDEKİ İLAÇLARI GÖSTER"));
    // Set before the first read, so the screen starts with the items found in tblMalHareketAlt and
    // not with the whole table.
    chkEldeki->setChecked(true);
    datStok = new data::RecordSource(this);
    grStok = ui::makeControl<data::DataGrid>(this, QStringLiteral("grStok"));
    grStok->setSource(datStok);
    grStok->setColumns(kColumns);
    grStok->gridModel()->setAllowUpdate(true);
    grStok->gridModel()->setAllowAddNew(true);
    grStok->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Single cells are selected rather than rows, since values are typed cell by cell.
    grStok->setSelectionBehavior(QAbstractItemView::SelectItems);
    txtBul = ui::makeControl<QLineEdit>(this, QStringLiteral("txtBul"));
    lblRecords = ui::makeControl<QLabel>(this, QStringLiteral("lblRecords"));
    setWindowState(Qt::WindowMaximized);

    auto filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("FİRMA ADI"), this), 0, 0);
    filters->addWidget(dbFirma, 0, 1);
    filters->addWidget(new QLabel(QStringLiteral("GRUBU"), this), 0, 2);
    filters->addWidget(dbGrup, 0, 3);
    filters->addWidget(chkEldeki, 0, 4);
    auto bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("İLAÇ ADINA GÖRE ARA"), this));
    bottom->addWidget(txtBul, 1);
    bottom->addWidget(lblRecords);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addLayout(filters);
    layout->addWidget(new QLabel(QStringLiteral("ÜRÜN LİSTESİ"), this));
    layout->addWidget(grStok, 1);
    layout->addLayout(bottom);

    // clicked comes only from the user and not from setChecked, so setting the box in code does
    // not read the list.
    connect(chkEldeki, &QCheckBox::clicked, this, [this] { ReadList(); });
    for (data::DataCombo* combo : {dbFirma, dbGrup})
        connect(combo, &data::DataCombo::Click, this, [this](int Area) {
            // Only a click in the list part means a choice; a click elsewhere on the combo must
            // not read the list again.
            if (Area == data::DataCombo::AreaList)
                ReadList();
        });
    // Each change of the search text runs the query again with the longer or shorter beginning of
    // the name.
    connect(txtBul, &QLineEdit::textChanged, this, [this] { ReadList(); });
    // Sorting goes through the database: the column's field name becomes the ORDER BY of a new
    // read.
    connect(grStok, &data::DataGrid::HeadClick, this, [this](int col) { ReadList(grStok->columnField(col)); });
    // A long read of the list goes on past ReadList; its failure is shown once it has ended.
    connect(datStok, &data::RecordSource::Opened, this, [this](bool ok) {
        if (!ok)
            failure::show(datStok->lastError());
    });
    // absolutePosition counts from 0, so the first of 250 cards shows as "KAYIT : 1 / 250". The
    // label is set only when there is a current row to count.
    connect(datStok, &data::RecordSource::Reposition, this, [this] {
        if (datStok->recordCount() > 0 && datStok->hasCurrent())
            lblRecords->setText(QStringLiteral("KAYIT : %1 / %2").arg(datStok->absolutePosition() + 1).arg(datStok->recordCount()));
    });
}

// Reads the list before the combos get their rows, so that read runs with whatever the filter
// controls hold at the start. GROUP BY lists each company and each group once.
void frmHizliFiyatlandir::Form_Load()
{
    CenterForm(this, 7);
    ReadList();
    dbFirma->setRowSource(dbAktifFirma, QStringLiteral("Select Firma from tblStok GROUP BY Firma order by Firma"));
    dbGrup->setRowSource(dbAktifFirma, QStringLiteral("Select IlacGrubu from tblStok Group by IlacGrubu order by IlacGrubu"));
    if (QWidget* toolbar = FrmAnaMenu::instance()->pcbToolBar)
        toolbar->hide();
}

void frmHizliFiyatlandir::Form_Activate()
{
    ui::NormalPointer();
}

// The result is not asked for: a row the database refuses has been reported and dropped by then,
// and closing goes on.
void frmHizliFiyatlandir::Form_Unload()
{
    StorePending();
}

// Writes a changed row; one the database refuses is reported and dropped.
bool frmHizliFiyatlandir::StorePending()
{
    // The order of the test matters: without an open edit, update is not called at all.
    if (datStok->editMode() == data::RecordSource::EditNone || datStok->update())
        return true;
    // The error text is read before cancelUpdate makes another call on the same source. Cancelling
    // ends the edit, so the refused row does not come up again at the next read.
    failure::show(datStok->lastError());
    datStok->cancelUpdate();
    return false;
}

void frmHizliFiyatlandir::ReadList(const QString& sortField)
{
    // The open below replaces the rows, so a change still held in the current row has to be
    // written first.
    StorePending();
    // "WHERE 1 = 1" lets each filter add its own " AND ..." without knowing whether it is the
    // first. Values go in as parameters, and params.add has to follow the order of the question
    // marks: company, group, name.
    QString sql = QStringLiteral("SELECT StokID, Firma, Adi, IlacGrubu, Kdv, Alis, Fiyat1, Fiyat2, Fiyat3, Fiyat4 FROM tblStok WHERE 1 = 1");
    dao::Params params;
    if (chkEldeki->isChecked())
        sql += QStringLiteral(" AND StokID IN (SELECT StokID FROM tblMalHareketAlt)");
    if (!dbFirma->currentText().isEmpty()) {
        sql += QStringLiteral(" AND Firma = ?");
        params.add(dbFirma->currentText());
    }
    if (!dbGrup->currentText().isEmpty()) {
        sql += QStringLiteral(" AND IlacGrubu = ?");
        params.add(dbGrup->currentText());
    }
    if (!txtBul->text().isEmpty()) {
        // The doubled backslash is a single one in the SQL text and names the escape character
        // that goes with likeEscape. The percent sign is added after escaping, so it alone is a
        // wildcard: typing "par" searches for "par%", names that begin with these letters.
        sql += QStringLiteral(" AND Adi LIKE ? ESCAPE '\\'");
        params.add(dao::likeEscape(txtBul->text()) + QLatin1Char('%'));
    }
    // The sort field comes from the grid's own columns.
    sql += QStringLiteral(" ORDER BY ") + sortField;
    // Name is the second key, so a sort by Kdv becomes "ORDER BY Kdv, Adi" and cards with the same
    // rate stand in order of name. A sort by Adi does not name the field twice.
    if (sortField != QLatin1String("Adi"))
        sql += QStringLiteral(", Adi");
    // Stopped with Esc, or read on (Opened follows): the list as it was.
    if (!datStok->open(dbAktifFirma, sql, dao::Database::Dynaset, params) && !datStok->stopped())
        failure::show(datStok->lastError());
}

void frmHizliFiyatlandir::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == KeyEscape) {
        Unload();
        KeyCode = 0;
    } else if (KeyCode == KeyEnter) {
        // Enter in the search box jumps straight into the results; elsewhere it moves to the next
        // field.
        if (txtBul->hasFocus())
            grStok->setFocus();
        else
            SendTab();
        KeyCode = 0;
    }
}

// Enter has already been dealt with in Form_KeyDown; the character that goes with it is dropped
// here.
void frmHizliFiyatlandir::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii == '\r')
        KeyAscii = 0;
}
