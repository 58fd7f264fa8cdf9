#include "stock/frmStokBul.h"

#include "shell/mdlYaziyla.h"

#include "goods/frmMalHareket.h"

#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "stock/frmDepoTransfer.h"
#include "stock/frmStokTanitimi.h"
#include "stock/mdlStok.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <numeric>

namespace {

using data::Format;
using data::GridColumn;

// Grid columns by position; position 2 is the name, the stored StokListeSutun counts these.
const QList<GridColumn> kColumns = {
    {"StokID"}, {"Firma"}, {"Adi"}, {"Grup"}, {"Net", "ELDEKİ MİKTAR"}, {"Ambalaji"},
    {"KdvDahil", {}, false}, {"Alis", {}, true, Format::Grouped2}, {"Fiyat1", {}, true, Format::Grouped2},
    {"Fiyat2", {}, true, Format::Grouped2}, {"Fiyat3", {}, true, Format::Grouped2}, {"Fiyat4", {}, true, Format::Grouped2},
    {"Reyon", {}, false}, {"Minimum", {}, false}, {"Standart", {}, false}, {"IlacGrubu"}, {"AktifMadde"},
    {"RuhsatTarihi", {}, false}, {"RuhsatNo", {}, false}, {"Formulasyonu", {}, false}, {"Ambalaji", {}, false},
    {"Aciklama", {}, false}, {"Giren", "GİREN BAKİYE"}, {"Cikan", "ÇIKAN MİKTAR"}, {"Birimi", {}, false},
};
constexpr int kNameColumn = 2;
constexpr int kAlisColumn = 7;

struct ChosenRow {
    QString StokID;
    QString Adi;
    qint16 intGridSatir;
};

// Where a chosen row goes, by the screen that opened the finder; each opener adds its row.
const std::map<QString, std::function<void(const ChosenRow&)>>& handBacks()
{
    static const std::map<QString, std::function<void(const ChosenRow&)>> table = {
        {"frmStokTanitimi",
         [](const ChosenRow& row) {
             if (auto card = Screens::find<frmStokTanitimi>())
                 card->FindStock(row.StokID);
         }},
        {"frmDepoTransfer",
         [](const ChosenRow& row) {
             if (auto entry = Screens::find<frmDepoTransfer>())
                 entry->dbcListe[1]->setEditText(row.Adi);
         }},
        {"frmMalHareket",
         [](const ChosenRow& row) {
             if (auto entry = Screens::find<frmMalHareket>())
                 entry->TakeChosenStock(row.intGridSatir, row.StokID, row.Adi);
         }},
    };
    return table;
}

bool isNoCommandKey(int code)
{
    switch (code) {
    case KeyF1: case KeyF2: case KeyF3: case KeyF5: case KeyF6: case KeyF8: case KeyF9: case KeyF11:
    case KeyPageUp: case KeyPageDown: case KeyInsert: case KeyHome: case KeyDelete: case KeyEnd:
        return true;
    default:
        return false;
    }
}

bool isCharacterKey(int code)
{
    if (code >= KeyLeft && code <= KeyDown)
        return false;
    return (code >= 32 && code <= 126 && !(code >= KeyF1 && code <= KeyF12)) || code >= 186;
}

} // namespace

frmStokBul::frmStokBul() : Screen(ScreenKind::TopLevel)
{
    Label31->setText(QStringLiteral("STOK ARAMA"));
    lblRecords = ui::makeControl<QLabel>(this, QStringLiteral("lblRecords"));
    ToolBar = CreateScreenToolbar(this);
    chkSifir = ui::makeControl<QCheckBox>(ToolBar, QStringLiteral("chkSifir"));
    chkSifir->setText(QStringLiteral("STOK MİKTARI SIFIR OLANLARI VERME"));
    chkSifir->adjustSize();
    txtKriter = ui::makeControl<QLineEdit>(this, QStringLiteral("txtKriter"));
    txtKriter->hide();
    stBar = new ui::PanelBar(2, this);
    stBar->setObjectName(QStringLiteral("stBar"));
    datStok = new data::RecordSource(this);
    grStok = ui::makeControl<data::DataGrid>(this, QStringLiteral("grStok"));
    grStok->setSource(datStok);
    grStok->setColumns(kColumns);
    grStok->verticalHeader()->hide();
    tmrFormInitalize = new QTimer(this);
    tmrFormInitalize->setSingleShot(true);
    tmrFormInitalize->setInterval(100);
    setWindowTitle(QStringLiteral("STOK LİSTESİ"));

    auto header = new QHBoxLayout;
    header->addWidget(Label31, 1);
    header->addWidget(lblRecords);
    header->addSpacing(20);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(ToolBar);
    layout->addWidget(grStok, 1);
    layout->addWidget(stBar);
    resize(1000, 720); // 14000 x 10800 twips at the least

    connect(tmrFormInitalize, &QTimer::timeout, this, &frmStokBul::tmrFormInitalize_Timer);
    connect(grStok, &data::DataGrid::HeadClick, this, &frmStokBul::grStok_HeadClick);
    connect(grStok, &data::DataGrid::DblClick, this, [this] { SendKey(KeyEnter); });
    connect(grStok, &data::DataGrid::RowColChange, this, [this] {
        stBar->setPanelText(1, grStok->columnHeader(grStok->Col()) + QStringLiteral(" SÜTUNUNDA ARAMA"));
    });
    connect(datStok, &data::RecordSource::Reposition, this, [this] {
        if (datStok->recordCount() > 0 && datStok->hasCurrent())
            lblRecords->setText(QStringLiteral("KAYIT : %1 / %2").arg(datStok->absolutePosition() + 1).arg(datStok->recordCount()));
    });
    connect(chkSifir, &QCheckBox::toggled, this, &frmStokBul::ReadList);
}

void frmStokBul::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    chkSifir->move(std::max(0, ToolBar->width() - chkSifir->width() - 20), (ToolBar->height() - chkSifir->height()) / 2);
}

void frmStokBul::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Tamam", "separator", "Sil", "separator", "Suz",
                                 "separator", "Tum Kayitlar", "separator", "Detay", "separator", "Kapat"};
}

void frmStokBul::Form_Load()
{
    CenterForm(this, 2);
    stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ YOK"));
    if (LoadList())
        ReadList();
    tmrFormInitalize->start();
}

void frmStokBul::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    chkSifir->raise(); // above the rebuilt buttons
}

void frmStokBul::Form_Unload()
{
    WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::IsSifirsiz,
                  chkSifir->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    PrepareMainToolbar();
}

void frmStokBul::ShowError(const QString& description)
{
    ui::NormalPointer();
    ui::MsgBox(description, ui::Buttons::OK, ui::Icon::Critical);
}

// Reads every card with its quantities once, through Genel.
bool frmStokBul::LoadList()
{
    dao::QueryDef genel = dbAktifFirma.queryDef(QStringLiteral("Genel"));
    if (!genel.setSql(StokListesiSql())) {
        ShowError(dbAktifFirma.lastError());
        return false;
    }
    dao::Recordset rs = genel.openRecordset(dao::Database::Snapshot);
    if (!rs.isOpen()) {
        ShowError(rs.lastError());
        return false;
    }
    m_folded.clear();
    m_sorted.clear();
    datStok->setRecordset(std::move(rs));
    return true;
}

const frmStokBul::FoldedColumn& frmStokBul::Folded(int field)
{
    auto it = m_folded.find(field);
    if (it != m_folded.end())
        return it->second;
    const dao::Recordset& rs = datStok->recordset();
    FoldedColumn c;
    const int n = rs.recordCount();
    c.text.reserve(n);
    c.null.reserve(n);
    for (int i = 0; i < n; ++i) {
        const dao::Value v = rs.valueAt(i, field);
        c.null.push_back(v.isNull());
        c.text.push_back(v.isNull() ? QString() : dao::trUpper(v.asString()));
    }
    return m_folded.emplace(field, std::move(c)).first->second;
}

// Rows in ascending order of a field: empty values first, text in Turkish order, numbers by value.
const std::vector<int>& frmStokBul::SortedBy(int field)
{
    auto it = m_sorted.find(field);
    if (it != m_sorted.end())
        return it->second;
    const dao::Recordset& rs = datStok->recordset();
    std::vector<int> order(rs.recordCount());
    std::iota(order.begin(), order.end(), 0);
    if (IsTextField(field)) {
        const FoldedColumn& c = Folded(field);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (c.null[a] || c.null[b])
                return c.null[a] && !c.null[b];
            return dao::trCompare(c.text[a], c.text[b]) < 0;
        });
    } else {
        std::vector<double> numbers(order.size());
        std::vector<char> nulls(order.size());
        for (int i : order) {
            const dao::Value v = rs.valueAt(i, field);
            nulls[i] = v.isNull();
            numbers[i] = v.asDouble();
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            if (nulls[a] || nulls[b])
                return nulls[a] && !nulls[b];
            return numbers[a] < numbers[b];
        });
    }
    return m_sorted.emplace(field, std::move(order)).first->second;
}

bool frmStokBul::IsTextField(int field) const
{
    const dao::FieldType t = datStok->fieldType(field);
    return t == dao::FieldType::Text || t == dao::FieldType::Memo || t == dao::FieldType::Date;
}

int frmStokBul::CurrentField() const
{
    return datStok->fieldIndex(grStok->columnField(grStok->Col()));
}

// Applies the sort column, the filters, the search and chkSifir to the list read at opening.
void frmStokBul::ReadList()
{
    if (!datStok->isOpen())
        return;
    ui::Hourglass();
    const int column = grStok->Col();
    if (!txtKriter->text().isEmpty())
        stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ = ") + txtKriter->text());
    else if (m_sortField.isEmpty())
        stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ YOK"));

    const dao::Recordset& rs = datStok->recordset();
    const int sortField = datStok->fieldIndex(m_sortField);
    std::vector<int> identity;
    if (sortField < 0) {
        identity.resize(rs.recordCount());
        std::iota(identity.begin(), identity.end(), 0);
    }
    const std::vector<int>& order = sortField < 0 ? identity : SortedBy(sortField);

    // Each condition as a test of one row.
    std::vector<std::function<bool(int)>> tests;
    if (chkSifir->isChecked()) {
        const int net = datStok->fieldIndex(QStringLiteral("Net"));
        tests.push_back([&rs, net](int row) { return rs.valueAt(row, net).asDouble() > 0; });
    }
    for (const Condition& c : m_filters) {
        if (c.asText) {
            const FoldedColumn& col = Folded(c.field);
            tests.push_back([&col, c](int row) { return !col.null[row] && col.text[row] == c.folded; });
        } else {
            tests.push_back([&rs, c](int row) {
                const dao::Value v = rs.valueAt(row, c.field);
                return !v.isNull() && v.asDouble() == c.number;
            });
        }
    }
    if (m_search) {
        const FoldedColumn& col = Folded(m_search->field);
        const QString prefix = m_search->folded;
        tests.push_back([&col, prefix](int row) { return !col.null[row] && col.text[row].startsWith(prefix); });
    }

    std::vector<int> rows;
    rows.reserve(order.size());
    for (int row : order)
        if (std::all_of(tests.begin(), tests.end(), [row](const auto& test) { return test(row); }))
            rows.push_back(row);
    datStok->setView(std::move(rows));
    grStok->setCol(column);
    ui::NormalPointer();
}

void frmStokBul::tmrFormInitalize_Timer()
{
    tmrFormInitalize->stop();
    setWindowState(windowState() | Qt::WindowMaximized);
    for (int i = 0; i < kColumns.size(); ++i) {
        const QString caption = dbAktifFirma.fieldCaption(QStringLiteral("tblStok"), kColumns[i].field);
        if (!caption.isEmpty())
            grStok->gridModel()->setHeader(i, caption);
    }
    grStok->gridModel()->setHeader(4, QStringLiteral("ELDEKİ MİKTAR"));
    grStok->gridModel()->setHeader(23, QStringLiteral("ÇIKAN MİKTAR"));
    grStok->gridModel()->setHeader(22, QStringLiteral("GİREN BAKİYE"));
    bool ok = false;
    const QString stored = ReadFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::StokListeSutun);
    const int column = stored.isEmpty() ? 0 : stored.toInt(&ok);
    if (stored.isEmpty() || ok)
        grStok->setCol(column);
    if (!txtKriter->text().isEmpty()) {
        grStok->setCol(kNameColumn);
        SendKey(KeySearch);
    }
    const QString sifirsiz = ReadFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::IsSifirsiz);
    if (!sifirsiz.isEmpty())
        chkSifir->setChecked(sifirsiz == QLatin1String("True"));
    grStok->setColumnHidden(kAlisColumn, blnAlislariGizle);
    ui::NormalPointer();
}

void frmStokBul::grStok_HeadClick(int ColIndex)
{
    const QString field = grStok->columnField(ColIndex);
    if (field == QLatin1String("Giren") || field == QLatin1String("Cikan") || field == QLatin1String("Net"))
        return;
    stBar->setPanelText(2, grStok->columnHeader(ColIndex) + QStringLiteral(" SÜTUNUNA GÖRE SIRALANMIŞ"));
    m_sortField = field;
    ReadList();
}

void frmStokBul::Form_KeyDown(int& KeyCode, int Shift)
{
    Load(); // an opener may call this before showing the finder
    if (KeyCode == KeyEnter) {
        Choose();
    } else if (KeyCode == KeyF7) {
        if (grStok->hasFocus() && datStok->recordCount() > 0)
            FilterByCell();
        else
            return;
    } else if (KeyCode == KeyEscape) {
        Unload();
    } else if (KeyCode == KeyF10) {
        ShowAll();
    } else if (KeyCode == KeyF12) {
        if (datStok->recordCount() > 0)
            OpenLedger();
    } else if (KeyCode == KeyBack) {
        Backspace();
    } else if (KeyCode == KeyF4) {
        if (Shift == 0 && datStok->recordCount() > 0)
            DeleteStock();
    } else if (isNoCommandKey(KeyCode)) {
        QCoreApplication::processEvents();
    } else if (KeyCode == KeySearch) {
        SearchCurrentColumn();
    } else if (isCharacterKey(KeyCode)) {
        TypeAhead(KeyCode, Shift);
    } else {
        return;
    }
    KeyCode = 0;
}

void frmStokBul::Choose()
{
    if (datStok->recordCount() == 0 || !datStok->hasCurrent())
        return;
    WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::StokListeSutun, QString::number(grStok->Col()));
    const ChosenRow row{datStok->value(QStringLiteral("StokID")).asString(), datStok->value(QStringLiteral("Adi")).asString(),
                        intGridSatir};
    const auto it = handBacks().find(strKaynakForm);
    Unload();
    if (it != handBacks().end())
        it->second(row);
}

void frmStokBul::FilterByCell()
{
    const int field = CurrentField();
    if (field < 0)
        return;
    const dao::Value v = datStok->value(datStok->fieldName(field));
    stBar->setPanelText(2, grStok->gridModel()->index(datStok->absolutePosition(), grStok->Col()).data().toString()
                               + QStringLiteral(" BİLGİSİNE GÖRE SÜZÜLMÜŞ"));
    Condition c;
    c.field = field;
    c.asText = IsTextField(field);
    if (c.asText)
        c.folded = dao::trUpper(v.asString());
    else
        c.number = v.asDouble();
    m_filters.push_back(c);
    ReadList();
}

void frmStokBul::ShowAll()
{
    m_filters.clear();
    m_search.reset();
    m_sortField = QStringLiteral("Adi");
    ReadList();
}

void frmStokBul::OpenLedger()
{
    const QString code = datStok->value(QStringLiteral("StokID")).asString();
    Unload();
    ShowStokDefteri(code);
}

void frmStokBul::Backspace()
{
    QString text = txtKriter->text();
    if (text.isEmpty()) {
        stBar->setPanelText(2, QStringLiteral("ARAMA KRİTERİ YOK"));
        return;
    }
    text.chop(1);
    txtKriter->setText(text);
    const int field = CurrentField();
    if (field >= 0 && IsTextField(field))
        m_search = Search{field, dao::trUpper(text)};
    ReadList();
}

void frmStokBul::DeleteStock()
{
    if (ui::MsgBox(QStringLiteral("Bu Stok Kaydını Silmek İstediğinize Emin misiniz ?"), ui::Buttons::YesNo, ui::Icon::Critical)
        != ui::Answer::Yes)
        return;
    const QString code = datStok->value(QStringLiteral("StokID")).asString();
    if (!dbAktifFirma.execute(QStringLiteral("DELETE FROM tblStok WHERE StokID = ?"), {code})) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    if (LoadList())
        ReadList();
}

void frmStokBul::TypeAhead(int KeyCode, int Shift)
{
    if (Shift != CtrlMask)
        txtKriter->setText(txtKriter->text() + KeyCodeToChar(qint16(KeyCode)));
    const int field = CurrentField();
    if (field >= 0 && IsTextField(field))
        m_search = Search{field, dao::trUpper(txtKriter->text())};
    ReadList();
}

void frmStokBul::SearchCurrentColumn()
{
    const int field = CurrentField();
    if (field >= 0)
        m_search = Search{field, dao::trUpper(txtKriter->text())};
    ReadList();
}
