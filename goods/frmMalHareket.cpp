#include "goods/frmMalHareket.h"

#include "accounts/AccountScreens.h"
#include "accounts/CariBildirimi.h"
#include "accounts/frmCariBul.h"
#include "goods/AccountPanel.h"
#include "goods/LineGrid.h"
#include "platform/dao/Turkish.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ColumnFooter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "shell/FrmAnaMenu.h"
#include "shell/FrmUyarilar.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stock/frmStokBul.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The editors, by the number the columns name them with.
enum { edText, edLevel, edList };
using ui::NumberKind;
// Codes and names stand on the left, the total and the pest on the right; elsewhere numbers stand
// on the right and text on the left. The serial number column is one twip wide.
const std::vector<LineColumn> kColumns = {
    {"BARKOD/KODU", 1250, edList, {}, 0, false, LineAlign::Left, kStokIDLength},
    {"İLAÇ ADI", 3090, edList, {}, 0, false, LineAlign::Left, kStokAdiLength},
    {"ADET", 750, edText, NumberKind::Quantity, 0, true, LineAlign::Number},
    {"FİY. NO", 800, edLevel, {}, 0, false, LineAlign::Number},
    {"FİYATI", 1150, edText, NumberKind::Amount, 0, true, LineAlign::Number},
    {"KDV", 500, edText, NumberKind::Rate, 100, true, LineAlign::Number},
    {"KD", 400, edText, {}, 0, false, LineAlign::Number},
    {"TUTARI", 1250, -1, {}, 0, false, LineAlign::Right},
    {"ZARARLI ADI", 2000, edList, {}, 0, false, LineAlign::Right, kLineTextLength},
    {"İMAL TAR", 1100, edList, {}, 0, false, LineAlign::Number, kDateLength},
    {"MİADI", 1100, edList, {}, 0, false, LineAlign::Number, kDateLength},
    {"ŞARJI", 1000, edList, {}, 0, false, LineAlign::Number, kLineTextLength},
    {"SERİ NO", 1, edText, {}, 0, false, LineAlign::Number, kLineTextLength},
};

// The pick lists of the editor of columns 9 to 12: what was stored for the item before.
const char* const kHistoryFields[] = {"Zararli", "ImalTarihi", "Miadi", "SarjNo"};

QString cellText(const GoodsLine& line, int col)
{
    return GoodsCellText(line, col, strTutarFormat);
}

QLabel* valueLabel(QWidget* parent, const QString& name, Qt::Alignment align = Qt::AlignLeft)
{
    auto label = ui::makeControl<QLabel>(parent, name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setMinimumWidth(Twips(2500));
    // A long name does not widen the panel at the cost of the earlier movements beside it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

frmMalHareket::frmMalHareket()
    : GoodsEntryScreen(QStringLiteral("CARİ HESAP HAREKETLERİ")), m_model(kGoodsRows, &cellText)
{
    FraMusteriBilgileri = ui::makeControl<QGroupBox>(this, QStringLiteral("FraMusteriBilgileri"));
    FraMusteriBilgileri->setTitle(QStringLiteral("CARİ HESAP BİLGİLERİ"));
    txtFields_0 = ui::makeControl<QLineEdit>(FraMusteriBilgileri, QStringLiteral("txtFields_0"));
    txtFields_0->setMaxLength(30);
    txtFields_1 = ui::makeControl<QPlainTextEdit>(FraMusteriBilgileri, QStringLiteral("txtFields_1"));
    txtFields_1->setReadOnly(true);
    txtFields_1->setFixedHeight(Twips(600));
    LblFirma = valueLabel(FraMusteriBilgileri, QStringLiteral("LblFirma"));
    LblAdiSoyadi = valueLabel(FraMusteriBilgileri, QStringLiteral("LblAdiSoyadi"));
    LblBakiye = valueLabel(FraMusteriBilgileri, QStringLiteral("LblBakiye"), Qt::AlignRight);
    LblVergiDairesi = valueLabel(FraMusteriBilgileri, QStringLiteral("LblVergiDairesi"));
    LblHesapNo = valueLabel(FraMusteriBilgileri, QStringLiteral("LblHesapNo"));
    Label1_16 = ui::makeControl<QLabel>(FraMusteriBilgileri, QStringLiteral("Label1_16"));
    Label1_16->setText(QStringLiteral("BAKİYESİ"));
    auto account = new QGridLayout(FraMusteriBilgileri);
    const std::pair<QLabel*, QWidget*> rows[] = {
        {new QLabel(QStringLiteral("CARİ HESAP KODU"), FraMusteriBilgileri), txtFields_0},
        {new QLabel(QStringLiteral("CARİ HESAP ADI"), FraMusteriBilgileri), LblFirma},
        {new QLabel(QStringLiteral("YETKİLİ KİŞİ"), FraMusteriBilgileri), LblAdiSoyadi},
        {Label1_16, LblBakiye},
        {new QLabel(QStringLiteral("ADRESİ"), FraMusteriBilgileri), txtFields_1},
        {new QLabel(QStringLiteral("VERGİ DAİRESİ"), FraMusteriBilgileri), LblVergiDairesi},
        {new QLabel(QStringLiteral("VERGİ HESAP NO"), FraMusteriBilgileri), LblHesapNo},
    };
    for (int i = 0; i < int(std::size(rows)); ++i) {
        account->addWidget(rows[i].first, i, 0);
        account->addWidget(rows[i].second, i, 1);
    }

    auto earlier = new QGroupBox(QStringLiteral("DAHA ÖNCE YAPILMIŞ OLAN İŞLEMLER"), this);
    datDefter = new data::RecordSource(this);
    dbStok = ui::makeControl<data::DataGrid>(earlier, QStringLiteral("dbStok"));
    SetupEarlierMovementsGrid(dbStok, datDefter);
    ui::ColumnFit::of(dbStok)->setSubjectColumns({1}); // the items, told apart by name
    lblAdet = valueLabel(earlier, QStringLiteral("lblAdet"), Qt::AlignRight);
    lblBorc = valueLabel(earlier, QStringLiteral("lblBorc"), Qt::AlignRight);
    lblAlacak = valueLabel(earlier, QStringLiteral("lblAlacak"), Qt::AlignRight);
    // The totals stand under ADET, BORÇ and ALACAK; the footer gives them their columns' widths.
    auto totals = new ui::ColumnFooter(dbStok, earlier);
    totals->setObjectName(QStringLiteral("ftrToplam"));
    totals->setCaption(new QLabel(QStringLiteral("TOPLAM")), 0);
    const std::pair<QLabel*, int> figures[] = {{lblAdet, 2}, {lblBorc, 3}, {lblAlacak, 4}};
    for (const auto& [figure, column] : figures) {
        figure->setMinimumWidth(0);
        totals->place(figure, column);
    }
    // Five movements whose names take two lines, the totals right under them: the lines' grid
    // below keeps its rows on a small screen.
    const int twoLines = dbStok->verticalHeader()->defaultSectionSize() + dbStok->fontMetrics().lineSpacing();
    dbStok->setMinimumHeight(dbStok->horizontalHeader()->sizeHint().height() + ui::kLeastGridRows * twoLines + 2 * dbStok->frameWidth());
    auto earlierLayout = new QVBoxLayout(earlier);
    earlierLayout->setSpacing(0);
    const QMargins margins = earlierLayout->contentsMargins();
    earlierLayout->setContentsMargins(margins.left(), margins.top(), margins.right(), 0);
    earlierLayout->addWidget(dbStok, 1);
    earlierLayout->addWidget(totals);

    m_lines = new LineEntry(this, m_model, kColumns, *this);
    Grid = m_lines->grid();
    ui::ColumnFit::of(Grid)->setSubjectColumns({colAdi - 1}); // a line's item, told apart by name

    // The floating editors live over the grid's cells, hidden until the user types there.
    QPalette focus;
    focus.setColor(QPalette::Base, ui::focusColor());
    focus.setColor(QPalette::Button, ui::focusColor());
    txtCell = ui::makeControl<QLineEdit>(Grid->viewport(), QStringLiteral("txtCell"));
    cmbCell = ui::makeControl<QComboBox>(Grid->viewport(), QStringLiteral("cmbCell"));
    cmbCell->setEditable(true);
    cmbCell->setInsertPolicy(QComboBox::NoInsert);
    cmbCell->setCompleter(nullptr);
    dbcCell = ui::makeControl<data::DataCombo>(Grid->viewport(), QStringLiteral("dbcCell"));
    for (QWidget* e : {static_cast<QWidget*>(txtCell), static_cast<QWidget*>(cmbCell), static_cast<QWidget*>(dbcCell)}) {
        e->setPalette(focus);
        e->setAutoFillBackground(true);
        e->hide();
    }
    m_lines->setEditors({txtCell, cmbCell, dbcCell});

    Bar = new ui::PanelBar(4, this);
    Bar->setObjectName(QStringLiteral("Bar"));

    auto top = new QHBoxLayout;
    // The earlier movements' names take the larger share: no sideways scroll on a small screen.
    top->addWidget(FraMusteriBilgileri, 2);
    top->addWidget(earlier, 3);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addLayout(top);
    layout->addWidget(Grid, 1);
    layout->addWidget(Bar);

    m_wait = new QTimer(this);
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, [this] {
        m_holding = false;
        // Keys typed meanwhile go on to whatever the look-up opened, once it is open.
        QTimer::singleShot(0, this, [this] { ForwardHeldKeys(); });
        if (auto then = std::exchange(m_afterWait, {}))
            then();
    });

    // A save anywhere in the program changes the loaded account's figures.
    CariBildirimi::Dinle(this, [this] { return AccountLoadedForBox() ? txtFields_0->text() : QString(); },
                         [this] { ShowAccountFigures(false); });
}

void frmMalHareket::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Stok Bul", "separator", "Kaydet", "separator",
                                 "Seri Numarasi", "separator", "Detay", "separator", "Kapat"};
}

void frmMalHareket::Form_Load()
{
    m_lines->fitEditors();
    cmbCell->addItems({"0", "1", "2", "3", "4"});
    GridTasarla();
    m_lines->setCurrentCell(1, 1);
    if (blnEditMode)
        LoadHareket();
    setWindowState(windowState() | Qt::WindowMaximized);
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    ui::NormalPointer();
}

void frmMalHareket::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    LoadRequestedDocument();
}

void frmMalHareket::Form_Unload()
{
    PrepareMainToolbar();
    blnEditMode = false;
    lngRecordNumber = 0;
}

// --- The grid -------------------------------------------------------------------------------------

void frmMalHareket::WriteLine(int row, const GoodsLine& line)
{
    m_model.setLine(row, line);
    m_lines->showLine(row);
}

void frmMalHareket::GridTasarla()
{
    m_wait->stop();
    m_afterWait = {};
    m_holding = false;
    Grid->horizontalHeader()->setMinimumSectionSize(1); // the serial number column is one twip wide
    m_lines->reset();
    m_codeBeforeRow = 0;
    m_shownRecord = 0;
    if (!txtFields_0->text().isEmpty()) {
        if (const failure::Result<> shown = ShowEskiHareketler(); !shown.ok())
            ShowError(shown.error());
    }
    CalcTotals();
}

void frmMalHareket::enterCell(int row, int col)
{
    if (col == colKod) {
        dbcCell->setRowSourceDeferred(dbAktifFirma, QStringLiteral("SELECT StokID FROM tblStok ORDER BY StokID"));
    } else if (col == colAdi) {
        dbcCell->setRowSourceDeferred(dbAktifFirma, QStringLiteral("SELECT Adi FROM tblStok ORDER BY Adi"));
    } else if (col >= colZararli && col <= colSarj) {
        const QString code = ReadLine(row).StokID;
        if (code.isEmpty()) {
            dbcCell->setRowSourceDeferred(dbAktifFirma, {});
            return;
        }
        const QString field = QString::fromLatin1(kHistoryFields[col - colZararli]);
        dbcCell->setRowSourceDeferred(
            dbAktifFirma, QStringLiteral("SELECT DISTINCT %1 FROM tblMalHareketAlt WHERE StokID = ? ORDER BY %1").arg(field), {code});
    }
}

QString frmMalHareket::limitMessage(int row, int col, double value) const
{
    std::vector<GoodsLine> rows;
    for (int r = 1; r <= kGoodsRows; ++r)
        rows.push_back(ReadLine(r));
    GoodsLine& line = rows[std::size_t(row - 1)];
    if (col == colFiyat)
        line.Fiyat = LineAmount::inMoneyFormat(dao::Currency::fromDouble(value), strTutarFormat);
    else if (col == colAdet)
        line.Adet = LineNumber::plain(value);
    else if (col == colKdv)
        line.Kdv = LineNumber::plain(value);
    return GoodsLimitMessage(rows);
}

void frmMalHareket::CommitCell(int row, int col, const QString& text)
{
    if (col == colTutar || row <= 0 || col <= 0)
        return;
    GoodsLine line = ReadLine(row);
    if (col == colKod)
        NoteCodeBefore(row, line.StokID);
    CommitText(line, col, text);
    if ((col == colAdet || col == colFiyatNo || col == colFiyat) && !line.StokID.isEmpty() && line.FiyatNo) {
        const failure::Result<std::optional<StokKarti>> read =
            col == colFiyatNo ? LoadStock(dbAktifFirma, line.StokID) : std::optional<StokKarti>();
        if (!read.ok())
            ShowError(read.error());
        const std::optional<StokKarti>& card = read.value();
        if (card)
            RepriceLine(line, *card, true, strTutarFormat);
        else
            RepriceLine(line, StokKarti{}, false, strTutarFormat);
    }
    WriteLine(row, line);
}

int frmMalHareket::leaveCell(int row, int col, int committedRow, int committedCol)
{
    const bool committed = committedRow > 0;
    Lookup outcome = Lookup::NotRun;
    if (row > 0 && col > 0) {
        GoodsLine line = ReadLine(row);
        const GoodsLine before = line;
        // A quantity, level or price left empty becomes 1.
        if (col == colAdet && line.Adet.isEmpty())
            line.Adet = LineNumber::plain(1);
        else if (col == colFiyatNo && !line.FiyatNo)
            line.FiyatNo = 1;
        else if (col == colFiyat && line.Fiyat.isEmpty())
            line.Fiyat = LineAmount::plain(dao::Currency::fromUnits(1));
        if (line.StokID.isEmpty() && line.Adi.isEmpty()) {
            line = GoodsLine{};
        } else if (!committed && (col == colAdet || col == colFiyatNo || col == colFiyat) && !line.StokID.isEmpty()) {
            RepriceLine(line, StokKarti{}, false, strTutarFormat); // passing through: the price re-formatted
        }
        if (line != before)
            WriteLine(row, line);
        // A code or name is looked up when it was typed, not each time the cell is passed.
        if (committed && committedRow == row && committedCol == col && (col == colKod || col == colAdi)
            && !cellText(line, col).isEmpty())
            outcome = LookupStockLine(row, col);
    }
    CalcTotals();
    return int(outcome);
}

void frmMalHareket::enterPressed(int row, int col, int result)
{
    const auto outcome = Lookup(result);
    if (col == colKod && (outcome == Lookup::Completed || outcome == Lookup::Grouped))
        MoveToFreeRow(outcome == Lookup::Grouped ? row : row + 1); // ready for the next scanned code
    else if (col == colKod && outcome == Lookup::NoHit)
        m_lines->setCurrentCell(row, colKod);
    else
        m_lines->moveNext();
}

void frmMalHareket::MoveToFreeRow(int from)
{
    for (int row = std::max(from, 1); row <= kGoodsRows; ++row)
        if (ReadLine(row).StokID.isEmpty()) {
            m_lines->setCurrentCell(row, colKod);
            return;
        }
    m_lines->setCurrentCell(std::min(from, kGoodsRows), colKod);
}

// --- Stock look-up ---------------------------------------------------------------------------------

QString frmMalHareket::FiyatGrubu() const
{
    if (!rstCari.isOpen() || rstCari.recordCount() == 0)
        return {};
    return rstCari.value(QStringLiteral("FiyatGrubu")).asString();
}

frmMalHareket::Lookup frmMalHareket::LookupStockLine(int row, int col)
{
    const QString typed = cellText(ReadLine(row), col);
    const QString code = ReadLine(row).StokID;
    const failure::Result<StockMatch> found =
        FindStockCards(dbAktifFirma, col == colKod ? StockKey::Code : StockKey::Name, typed, code);
    if (!found.ok()) {
        ShowError(found.error());
        return Lookup::Failed;
    }
    const StockMatch& match = found.value();
    // A name that is another card's name makes the line that item, as a changed code does; any
    // other name keeps the line's item.
    const bool otherItem =
        col == colAdi && !code.isEmpty() && match.exact && dao::trCompare(match.first->StokID, code) != 0;
    if ((code.isEmpty() || otherItem) && match.count > 1) {
        Bar->setPanelText(1, QStringLiteral("BİRDEN FAZLA SONUÇ"));
        WaitThen([this, row, col, typed] {
            ClearCodeOrName(row, col);
            m_finderColumn = col;
            OpenStockFinder(row, true, typed);
        });
        return Lookup::Several;
    }
    if (match.count == 0) {
        ClearCodeOrName(row, col);
        Bar->setPanelText(1, QStringLiteral("UYGUN SONUÇ BULUNAMADI"));
        WaitThen([this, row, col] {
            m_finderColumn = col;
            OpenStockFinder(row, false, {}, ReadLine(row).StokID);
        });
        return Lookup::NoHit;
    }
    Bar->setPanelText(1, QStringLiteral("UYGUN KAYIT BULUNDU"));
    GoodsLine line = ReadLine(row);
    if (otherItem) {
        NoteCodeBefore(row, line.StokID);
        line.StokID = match.first->StokID;
    }
    QString error;
    if ((col == colKod || otherItem) && m_codeBeforeRow == row) {
        const QString before = std::exchange(m_codeBefore, {});
        m_codeBeforeRow = 0;
        if (dao::trCompare(before, match.first->StokID) != 0) {
            const failure::Result<std::optional<StokKarti>> previous = LoadStock(dbAktifFirma, before);
            error = previous.error();
            if (previous.ok() && previous.value())
                error = ForgetFilledFromCard(dbAktifFirma, line, *previous.value(), strTutarFormat, QDate::currentDate()).error();
        }
    }
    if (const failure::Result<> filled =
            FillLineFromCard(dbAktifFirma, line, *match.first, FiyatGrubu(), strTutarFormat, QDate::currentDate());
        !filled.ok())
        error = filled.error();
    WriteLine(row, line);
    if (!error.isEmpty()) {
        ShowError(error);
        return Lookup::Failed;
    }
    return blnAyniUrunleriGrupla && GroupSameItem(row) ? Lookup::Grouped : Lookup::Completed;
}

// A repeated item adds one to the line that holds it already. Only a line of quantity one is folded
// in, so that no quantity is lost (a stored document may hold an item on several lines).
bool frmMalHareket::GroupSameItem(int row)
{
    if (ReadLine(row).Adet.value != 1.0)
        return false;
    const QString code = dao::trUpper(ReadLine(row).StokID);
    auto find = [&](int skip) {
        for (int r = 1; r <= kGoodsRows; ++r)
            if (r != skip && dao::trUpper(ReadLine(r).StokID) == code)
                return r;
        return 0;
    };
    const int other = find(row);
    if (other == 0)
        return false;
    GoodsLine grown = ReadLine(other);
    grown.Adet = LineNumber::plain(grown.Adet.valueOrZero() + 1);
    WriteLine(other, grown);
    ClearRow(row);
    const int moved = find(0); // the same line, wherever it stands after the rows moved up
    GoodsLine line = ReadLine(moved);
    UpdateLineTotal(line, strTutarFormat);
    WriteLine(moved, line);
    CalcTotals();
    return true;
}

void frmMalHareket::ClearCodeOrName(int row, int col)
{
    GoodsLine line = ReadLine(row);
    (col == colKod ? line.StokID : line.Adi).clear();
    WriteLine(row, line);
}

// A look-up message stands until its finder opens.
bool frmMalHareket::Busy() const
{
    return m_wait->isActive();
}

void frmMalHareket::WaitThen(std::function<void()> then)
{
    if (m_wait->isActive()) { // one message at a time: the previous one's finder opens now
        m_wait->stop();
        if (auto previous = std::exchange(m_afterWait, {}))
            previous();
    }
    m_afterWait = std::move(then);
    m_holding = true;
    m_wait->start(FinderDelayMs);
}

bool frmMalHareket::eventFilter(QObject* watched, QEvent* event)
{
    // While a look-up message stands, typed keys wait for the finder that follows it.
    if (m_holding && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto key = static_cast<QKeyEvent*>(event);
        m_held.push_back({event->type(), key->key(), key->modifiers(), key->text()});
        return true;
    }
    if (watched == txtFields_0 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !AccountLoadedForBox()) {
            // Leaving the box loads the account typed there, as Enter does.
            QTimer::singleShot(0, this, [this] { txtFields_KeyDown(0, KeyEnter, 0); });
        }
    }
    return GoodsEntryScreen::eventFilter(watched, event);
}

void frmMalHareket::ForwardHeldKeys()
{
    while (!m_holding && !m_held.empty()) {
        const HeldKey k = m_held.front();
        m_held.pop_front();
        QWidget* target = nullptr;
        if (frmStokBul* finder = Screens::find<frmStokBul>(); finder && finder->isVisible())
            target = finder->focusWidget() ? finder->focusWidget() : finder->grStok;
        else
            target = focusWidget() ? focusWidget() : Grid;
        QKeyEvent event(k.type, k.key, k.modifiers, k.text);
        QCoreApplication::sendEvent(target, &event);
    }
}

void frmMalHareket::OpenStockFinder(int row, bool modal, const QString& search, const QString& lineCard)
{
    strKaynakForm = QStringLiteral("frmMalHareket");
    frmStokBul* finder = Screens::get<frmStokBul>();
    finder->intGridSatir = qint16(row);
    finder->OpenOnKey(lineCard);
    if (!search.isEmpty()) {
        finder->txtKriter->setText(search);
        finder->SendKey(KeySearch);
        finder->SendKey(KeyPageUp, CtrlMask);
    }
    if (modal)
        finder->ShowModal();
    else
        finder->Show();
}

void frmMalHareket::TakeChosenStock(int row, const QString& StokID, const QString& Adi)
{
    if (row < 1 || row > kGoodsRows)
        return;
    // What was being typed over this line's code or name gives way to the choice.
    if (m_lines->editRow() == row && (m_lines->editCol() == colKod || m_lines->editCol() == colAdi))
        m_lines->hideEditor();
    GoodsLine line = ReadLine(row);
    NoteCodeBefore(row, line.StokID);
    line.StokID = StokID;
    line.Adi = Adi;
    WriteLine(row, line);
    if (Grid->Row() == row)
        m_lines->setCurrentCell(row, colKod);
    const Lookup outcome = LookupStockLine(row, colKod);
    CalcTotals();
    if (outcome != Lookup::Completed && outcome != Lookup::Grouped)
        return;
    if (m_finderColumn == colAdi)
        m_lines->setCurrentCell(row, colAdet);
    else
        MoveToFreeRow(outcome == Lookup::Grouped ? row : row + 1);
    m_finderColumn = 0;
    Grid->setFocus();
}

// --- Lines and totals ------------------------------------------------------------------------------

void frmMalHareket::NoteCodeBefore(int row, const QString& code)
{
    if (code.isEmpty() || m_codeBeforeRow == row)
        return; // the first code typed over counts until the line is completed
    m_codeBeforeRow = row;
    m_codeBefore = code;
}

void frmMalHareket::removingLine(int row)
{
    Q_UNUSED(row)
    m_codeBeforeRow = 0; // the lines below move up
}

// Closing up the lines passes over only empty rows: a row without a code keeps its place among the
// lines, so that nothing typed is overwritten.

void frmMalHareket::CalcTotals()
{
    std::vector<GoodsLine> lines;
    for (int row = 1; row <= kGoodsRows; ++row) {
        GoodsLine line = ReadLine(row);
        if (!IsCompleteLine(line))
            break;
        lines.push_back(std::move(line));
    }
    const GoodsTotals t = SumLines(lines);
    Bar->setPanelText(2, dao::plainNumber(t.adet) + QStringLiteral(" ADET"));
    Bar->setPanelText(3, QStringLiteral("KDV TOPLAMI : ") + dao::formatAmount(t.kdv, strTutarFormat));
    Bar->setPanelText(4, QStringLiteral("BRÜT TOPLAM : ") + dao::formatAmount(t.brut, strTutarFormat));
    curBrutToplam = t.brut;
    curKdvToplam = t.kdv;
}

// --- The account ------------------------------------------------------------------------------------

void frmMalHareket::txtFields_KeyDown(int Index, int KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (Index != 0 || KeyCode != KeyEnter || txtFields_0->text().isEmpty())
        return;
    const QString code = txtFields_0->text();
    // Every step that fails is passed over; a code that names no account changes nothing else.
    rstCari = OpenCari(dbAktifFirma, code);
    if (!rstCari.isOpen() || rstCari.recordCount() == 0)
        return;
    ShowAccountFigures(true);
    const auto text = [this](const char* field) { return rstCari.value(QString::fromLatin1(field)).asString(); };
    LblFirma->setText(text("Adi"));
    LblAdiSoyadi->setText(text("Yetkili"));
    QString address = text("Adres");
    address.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    txtFields_1->setPlainText(address.trimmed().isEmpty() ? QStringLiteral(" ") : address);
    LblVergiDairesi->setText(text("VergiDairesi"));
    LblHesapNo->setText(text("VergiNo"));
    Grid->setFocus();
}

// The loaded account's earlier movements and balance; with warn, the credit warning when the
// balance is over the account's limit.
void frmMalHareket::ShowAccountFigures(bool warn)
{
    static_cast<void>(ShowEskiHareketler()); // the figures of an account that cannot be read stay as they were
    const failure::Result<dao::Currency> read = EntryScreenBalance(rstCari.value(QStringLiteral("CariID")).asString());
    if (const std::optional<dao::Currency> balance = read.ok() ? std::optional(read.value()) : std::nullopt) {
        LblBakiye->setText(BalanceMagnitude(*balance));
        Label1_16->setText(*balance > dao::Currency() ? QStringLiteral("BAKİYE(BORÇLU)") : QStringLiteral("BAKİYE(ALACAKLI)"));
        const dao::Value limit = rstCari.value(QStringLiteral("MaxBakiye"));
        const std::optional<dao::Currency> maxBakiye = limit.isNull() ? std::nullopt : std::optional(limit.asCurrency());
        if (warn && OverCreditLimit(*balance, maxBakiye)) {
            FrmUyarilar::StrMetin = CreditWarningText(*maxBakiye, strTutarFormat);
            Screens::get<FrmUyarilar>()->ShowModal();
        }
    }
}

failure::Result<> frmMalHareket::ShowEskiHareketler()
{
    failure::Result<EarlierMovements> read = ReadEarlierMovements(dbAktifFirma, txtFields_0->text());
    if (!read.ok())
        return failure::Failed{read.error()};
    EarlierMovements m = std::move(read).value();
    const auto amount = [](const std::optional<dao::Currency>& v) {
        return v ? dao::formatAmount(*v, strTutarFormat) : QStringLiteral("0,00");
    };
    lblBorc->setText(amount(m.borc));
    lblAlacak->setText(amount(m.alacak));
    lblAdet->setText(m.adet ? dao::formatNumber(*m.adet, strTutarFormat) : QStringLiteral("0,00"));
    datDefter->setRecordset(std::move(m.rows));
    return {};
}

// --- Commands --------------------------------------------------------------------------------------

void frmMalHareket::Form_KeyDown(int& KeyCode, int Shift)
{
    if (EntryKeyDown(KeyCode, Shift))
        return;
    switch (KeyCode) {
    case KeyF1:
        ui::Hourglass();
        strKaynakForm = QStringLiteral("frmMalHareket");
        Screens::get<frmCariBul>()->Show();
        break;
    case KeyF2:
        if (!txtFields_0->text().isEmpty()) {
            ui::Hourglass();
            m_finderColumn = 0;
            OpenStockFinder(Grid->Row(), true, {});
            ui::NormalPointer();
        }
        break;
    case KeyF5:
        HandOver();
        break;
    case KeyF7:
        SerialNumber();
        break;
    case KeyF12:
        if (!txtFields_0->text().isEmpty() && rstCari.isOpen() && rstCari.recordCount() > 0) {
            ui::Hourglass();
            ShowCariDefteri(txtFields_0->text());
        }
        break;
    default:
        return;
    }
    KeyCode = 0;
}

void frmMalHareket::HandOver()
{
    const HandOverStart start = BeginHandOver();
    if (start == HandOverStart::NoAccount) { // a code that names no account cannot be handed on
        txtFields_0->setFocus();
        txtFields_0->selectAll();
    }
    if (start != HandOverStart::Ready)
        return;
    // The confirmation, its checks and the save read the lines from row 1 down to the first one
    // without a code: every line must be complete and stand above the empty rows.
    bool anyLine = false;
    for (int row = 1; row <= kGoodsRows; ++row) {
        const GoodsLine line = ReadLine(row);
        if (IsEmptyLine(line))
            continue;
        if (!IsCompleteLine(line)) {
            int col = colKod;
            while (!cellText(line, col).isEmpty())
                ++col;
            ShowIncompleteCell(row, col);
            return;
        }
        anyLine = true;
    }
    if (!anyLine) {
        ui::NormalPointer();
        return;
    }
    CompactRows();
    GoodsHandover h;
    h.CurToplam = curBrutToplam;
    h.curKdvSizToplam = curBrutToplam - curKdvToplam;
    h.blnEditMode = blnEditMode;
    h.lngRecordNumber = blnEditMode ? lngRecordNumber : 0;
    ui::NormalPointer();
    if (ShowConfirmation)
        ShowConfirmation(h);
}

void frmMalHareket::SerialNumber()
{
    if (focusWidget() != Grid)
        return;
    const int row = Grid->Row();
    if (row <= 0)
        return;
    const QString answer = ui::InputBox(QStringLiteral("Stok seri numarasını giriniz..?"), QStringLiteral("Seri No"),
                                        QStringLiteral("0"));
    GoodsLine line = ReadLine(row);
    line.SeriNo = answer.left(kLineTextLength); // the cell takes no more than its column
    WriteLine(row, line);
    Grid->setFocus();
}

// --- Stored documents ------------------------------------------------------------------------------

void frmMalHareket::EditDocument(qint32 HareketID)
{
    blnEditMode = true;
    lngRecordNumber = HareketID;
    if (isLoaded())
        LoadRequestedDocument();
    Show();
}

// A request to correct another document than the one shown resets the screen and loads it, so that
// F5 never replaces a stored document with lines that were not read from it.
void frmMalHareket::LoadRequestedDocument()
{
    if (!blnEditMode || lngRecordNumber == m_shownRecord)
        return;
    GridTasarla();
    LoadHareket();
}

void frmMalHareket::LoadHareket()
{
    const failure::Result<StoredDocument> read = ReadStoredDocument(dbAktifFirma, lngRecordNumber);
    const StoredDocument& doc = read.value();
    if (!StoredDocumentRead(read.error(), doc.found))
        return;
    txtFields_0->setText(doc.CariID);
    txtFields_KeyDown(0, KeyEnter, 1);
    const int count = std::min(int(doc.lines.size()), kGoodsRows);
    for (int i = 0; i < count; ++i)
        WriteLine(i + 1, LineOfStored(doc.lines[i], strTutarFormat));
    CalcTotals();
    m_shownRecord = lngRecordNumber;
}
