/*
 * Fills two lists, accounts and stock items, from the open company and carries the chosen records
 * into another company's database. Ticking a list's option queues a fill; a background work writes
 * the list into a scratch file, which is then bound to the window's connection and read through a
 * DevirListeModeli. Marks, prices and quantities the user changes go into the same list tables,
 * which the transfer reads later. The transfer asks its questions first, runs as a work of its own
 * and reports back to the window. m_dolduruluyor, m_aktariliyor and m_eksik keep fills, edits and
 * the transfer out of each other's way.
 */
#include "yearend/frmFirmaAktarim.h"

#include "yearend/DevirListeModeli.h"

#include "platform/dao/Dates.h"
#include "platform/dao/WorkState.h"
#include "platform/files/SafeFiles.h"
#include "platform/data/Work.h"
#include "platform/errors/Failure.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/MdlFirmaAc.h"
#include "shell/mdlGenel.h"
#include "yearend/mdlDevirListeleri.h"
#include "yearend/mdlYilSonu.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMutex>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These mark texts are the value of a mark cell, not just its look: SatirIsaretle toggles by
// comparing with them, and the conversion given to setAlan stores true in Secili when the text
// equals kSecili.
const QString kSecili = QStringLiteral("ş");
// What a step marker says: done, or running.
const QString kBitti = QStringLiteral("TAMAM");
const QString kSuruyor = QStringLiteral("AKTARILIYOR");
const QString kSecilmedi = QStringLiteral("q");
constexpr int kTwip = 15; // twips per pixel

// The mark column: "ş" is a ticked box, "q" an empty one.
class MarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Cells holding some other text go to the base class, so the delegate can sit on a column
    // without hiding unexpected content.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        if (text != kSecili && text != kSecilmedi) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        // The text is cleared so that the style draws the background, selection and focus of the
        // cell, and the mark letter does not show under the box drawn next.
        cell.text.clear();
        QWidget* view = cell.widget ? const_cast<QWidget*>(cell.widget) : nullptr;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (text == kSecili ? QStyle::State_On : QStyle::State_Off);
        const QSize size = style->sizeFromContents(QStyle::CT_CheckBox, &box, QSize(), view);
        // The box is centred by stepping back half its size from the cell's middle: a 14 by 14 box
        // starts 7 pixels left of and 7 above the centre.
        box.rect = QRect(option.rect.center() - QPoint(size.width() / 2, size.height() / 2), size);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, view);
    }
};

// The marker beside a step: a tick once it is done, an arrow while it runs; drawn here, so that no
// symbol font is needed.
constexpr int kMarkerSize = 22;

// The points below are fixed for a 22 pixel square (the tick ends at x 18, the arrow tip at x 19),
// so a change of kMarkerSize needs new points too.
QPixmap StepMarker(bool done)
{
    QPixmap pixmap(kMarkerSize, kMarkerSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(0, 128, 0);
    if (done) {
        p.setPen(QPen(green, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 11), QPointF(9, 17), QPointF(18, 5)}));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(11, 8), QPointF(11, 3), QPointF(19, 11), QPointF(11, 19),
                                 QPointF(11, 14), QPointF(3, 14)}));
    }
    return pixmap;
}


using Sutun = DevirListeModeli::Sutun;
// The position in this list is the column number used by the cell functions, setAlan, yenile,
// LeaveCell and the key handling, so a column put in or moved here must be followed in all of them
// and in the width arrays.
const QList<Sutun> kCariSutunlari = {{"", Qt::AlignLeft},
                                     {"", Qt::AlignHCenter},
                                     {"CARİ KODU", Qt::AlignLeft},
                                     {"FİRMA ADI", Qt::AlignLeft, true},
                                     {"YETKİLİ ADI", Qt::AlignLeft, true},
                                     {"BAKİYESİ", Qt::AlignRight},
                                     {"DURUMU", Qt::AlignLeft}};
const QList<Sutun> kIlacSutunlari = {{"", Qt::AlignLeft},         {"EKLE", Qt::AlignHCenter},
                                     {"BARKODU", Qt::AlignLeft},  {"İLAÇ ADI", Qt::AlignLeft, true},
                                     {"AMBALAJI", Qt::AlignLeft}, {"FİYATI", Qt::AlignRight},
                                     {"ADET", Qt::AlignRight},    {"ŞARJ NO", Qt::AlignLeft}};
// The least widths, in twips.
constexpr std::array<int, 7> kCariGenislikleri{400, 500, 1500, 2700, 2000, 1000, 1000};
// One width per column of kIlacSutunlari, in the same order. Divided by kTwip in whole numbers:
// 500 becomes 33 pixels, 2700 becomes 180.
constexpr std::array<int, 8> kIlacGenislikleri{400, 500, 1250, 2700, 1250, 1000, 1000, 1000};

template <std::size_t N>
void designGrid(QTableView* grid, DevirListeModeli* model, const std::array<int, N>& twips)
{
    // The model comes first: the header has no sections to size before it, and setting it gives
    // the grid the selection model that the constructor connects to LeaveCell.
    grid->setModel(model);
    for (int i = 0; i < int(N); ++i)
        grid->setColumnWidth(i, twips[i] / kTwip);
    grid->verticalHeader()->hide();
    // The grid opens no editors. Typed figures and marks come through Form_KeyPress and
    // eventFilter, which write them with setMetin.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setStyleSheet(QStringLiteral("QTableView::item:focus { border: 2px solid black; }"));
    // The view does not own its delegate, so the grid is made its parent and deletes it.
    grid->setItemDelegateForColumn(1, new MarkDelegate(grid));
    ui::ColumnFit::attach(grid);
}

// Reads what the cell shows at the moment, so a caller that extends or toggles a text works on the
// user's last change.
QString text(const QTableView* grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

QString mark(const data::RecordSource& rows, int row)
{
    // A nonzero Secili counts as ticked, whichever number the table uses for true.
    return rows.valueAt(row, rows.fieldIndex(QStringLiteral("Secili"))).asLong() ? kSecili : kSecilmedi;
}

// Marker of each step, and the main option it stands beside.
int markerOf(DevirAdimi adim)
{
    // The number returned indexes both lblStatus and kMarkerOption, so the order here and in
    // kMarkerOption must stay the same: Banka gives 3, and kMarkerOption[3] is BankaHesaplari.
    switch (adim) {
    case DevirAdimi::Stok: return 0;
    case DevirAdimi::Kasa: return 1;
    case DevirAdimi::Depo: return 2;
    case DevirAdimi::Banka: return 3;
    case DevirAdimi::Cari: return 4;
    }
    return 0;
}
constexpr std::array<int, 5> kMarkerOption{frmFirmaAktarim::IlacBilgileri, frmFirmaAktarim::Kasa, frmFirmaAktarim::DepoBilgileri,
                                           frmFirmaAktarim::BankaHesaplari, frmFirmaAktarim::CariHesapBilgileri};

} // namespace

// Builds the controls, models and layout, and connects the signals last, so that the ticks and the
// radio button set on the way do not start a list fill.
frmFirmaAktarim::frmFirmaAktarim() : Screen(ScreenKind::MdiChild)
{
    setObjectName(QStringLiteral("frmFirmaAktarim"));
    setWindowTitle(QStringLiteral("Firmadan Firmaya Bilgi Aktarımı"));
    ui::setWindowButtons(this, ui::CloseOnly);
    Label31->hide();

    fraChecks = ui::makeControl<QGroupBox>(this, QStringLiteral("fraChecks"));
    fraChecks->setTitle(QStringLiteral("Aktarım "));
    ui::makeControls(optOptions, fraChecks, QStringLiteral("optOptions"));
    optOptions[1]->setText(QStringLiteral("&Özel Aktarım Seçenekleri"));
    optOptions[0]->setText(QStringLiteral("&Yıl Sonu Devir"));
    optOptions[1]->setChecked(true);
    ui::makeControls(chkChecks, fraChecks, QStringLiteral("chkChecks"));
    const char* captions[16] = {"İlaç Bilgileri", "Cari Hesap Bilgileri", "Banka Hesapları", "Tanıtılmış Depo Bilgileri", "Kasa",
                                "Hedef Firmadaki İlaçları Temizle", "Elimdeki İlaç Miktarları Aktarılsın",
                                "Cari Hesap Bakiyeleri Aktarılsın", "Hedef Firmadaki Cari Hesapları Temizle",
                                "Banka Hesap Bakiyeleri Aktarılsın", "Hedef Firmadaki Banka Hesapları Temizle",
                                "Hedef Firmadaki Kasayı Temizle", "Hedef Firmadaki Depoları Temizle", "Son Kasa Miktarları Aktarılsın",
                                "Hedef Firmaya Satış Faturası Kes", "Vade Farkları Bakiyelere Eklensin"};
    for (int i = 0; i < 16; ++i)
        chkChecks[i]->setText(QString::fromUtf8(captions[i]));
    // The purge options are on and cannot be changed by the user.
    for (int i : {IlaclariTemizle, CarileriTemizle, BankalariTemizle, DepolariTemizle, KasayiTemizle}) {
        // The box is disabled for the user only; setChecked from code still changes it, which is
        // what happens in optOptions_Click.
        chkChecks[i]->setChecked(true);
        chkChecks[i]->setEnabled(false);
    }
    ui::makeControls(lblStatus, fraChecks, QStringLiteral("lblStatus"));
    for (int i = 0; i < 5; ++i) {
        lblStatus[i]->setFixedSize(kMarkerSize, kMarkerSize);
        // No picture is set yet. Marker sets it and shows the label when the step is first told.
        lblStatus[i]->setVisible(i == 0);
    }

    auto options = new QVBoxLayout(fraChecks);
    auto radios = new QHBoxLayout;
    radios->addWidget(optOptions[1]);
    radios->addWidget(optOptions[0]);
    options->addLayout(radios);
    // The order on the screen, given as check box numbers: each main option is followed by the
    // options that refine it. Every number from the enumeration must stand here once, since a box
    // left out would not be placed in the layout.
    const int order[16] = {IlacBilgileri, IlaclariTemizle, IlacMiktarlari, SatisFaturasi, CariHesapBilgileri, CarileriTemizle,
                           CariBakiyeleri, VadeFarklari, BankaHesaplari, BankalariTemizle, BankaBakiyeleri, DepoBilgileri,
                           DepolariTemizle, Kasa, KasayiTemizle, KasaMiktarlari};
    for (int index : order) {
        auto row = new QHBoxLayout;
        // The position found doubles as the marker's number. An option with a marker is a main
        // one, shown in red with its label beside it; the others are indented by 20 pixels.
        const auto marker = std::find(kMarkerOption.begin(), kMarkerOption.end(), index);
        if (marker == kMarkerOption.end()) {
            row->addSpacing(20);
            row->addWidget(chkChecks[index]);
        } else {
            chkChecks[index]->setStyleSheet(QStringLiteral("color: red"));
            row->addWidget(chkChecks[index]);
            row->addWidget(lblStatus[marker - kMarkerOption.begin()]);
        }
        row->addStretch();
        options->addLayout(row);
    }
    options->addStretch();

    tsTabs = ui::makeControl<QTabBar>(this, QStringLiteral("tsTabs"));
    tsTabs->addTab(QStringLiteral("&Cari Hesaplar"));
    tsTabs->addTab(QStringLiteral("İlaç Kayı&tları")); // K belongs to Kapat
    fraCari = ui::makeControl<QFrame>(this, QStringLiteral("fraCari"));
    fraIlac = ui::makeControl<QFrame>(this, QStringLiteral("fraIlac"));
    msCariGrid = ui::makeControl<QTableView>(fraCari, QStringLiteral("msCariGrid"));
    msIlacGrid = ui::makeControl<QTableView>(fraIlac, QStringLiteral("msIlacGrid"));
    // Captures nothing and is copied into both cell functions, because they are called long after
    // this constructor has returned.
    auto field = [](const data::RecordSource& rows, int row, const char* name) {
        return rows.valueAt(row, rows.fieldIndex(QLatin1String(name)));
    };
    // The function reads the interest option at the time a cell is shown, so the amounts follow
    // the tick without the list being filled again; CariBakiyeleriniGoster asks for the repaint.
    m_cari = new DevirListeModeli(kDevirCariTablosu, kCariSutunlari, [this, field](const data::RecordSource& rows, int row, int column) {
        switch (column) {
        case 1: return mark(rows, row);
        case 2: return field(rows, row, "CariID").asString();
        case 3: return field(rows, row, "Adi").asString();
        case 4: return field(rows, row, "Yetkili").asString();
        default: break;
        }
        // The balance with the late-payment interest only when its option is ticked.
        dao::Currency b = dao::Currency::fromRaw(field(rows, row, "Bakiye").asLong());
        // Bakiye and VadeFarki are raw currency integers and are added as such, without rounding.
        // A balance of 100 with interest of 5 shows as 105 with the option ticked and as 100
        // without.
        if (chkChecks[VadeFarklari]->isChecked())
            b += dao::Currency::fromRaw(field(rows, row, "VadeFarki").asLong());
        // Column 5 shows the size of the balance without its sign, and column 6 tells the sign in
        // words: -250 appears as 250 with ALACAKLI, 250 as 250 with BORÇLU.
        if (column == 5)
            return dao::formatAmount(b < dao::Currency() ? -b : b, strTutarFormat);
        return b > dao::Currency() ? QStringLiteral("BORÇLU") : QStringLiteral("ALACAKLI");
    }, this);
    m_ilac = new DevirListeModeli(kDevirIlacTablosu, kIlacSutunlari, [field](const data::RecordSource& rows, int row, int column) {
        switch (column) {
        case 1: return mark(rows, row);
        case 2: return field(rows, row, "StokID").asString();
        case 3: return field(rows, row, "Adi").asString();
        case 4: return field(rows, row, "Ambalaji").asString();
        case 5: return dao::plainNumber(dao::Currency::fromRaw(field(rows, row, "Fiyat").asLong()).toDouble());
        case 6: {
            const dao::Value adet = field(rows, row, "Adet");
            // A quantity with no value shows as an empty cell, which keeps it apart from a
            // quantity of 0.
            return adet.isNull() ? QString() : dao::plainNumber(adet.asDouble());
        }
        default: return field(rows, row, "SarjNo").asString();
        }
    }, this);
    // Both lists keep their mark in the Secili field, so one conversion serves them: the ticked
    // text is stored as true and any other text as false.
    for (DevirListeModeli* model : {m_cari, m_ilac})
        model->setAlan(1, QStringLiteral("Secili"), [](const QString& t) { return QVariant(t == kSecili); });
    // The reverse of the display in column 5: the typed text is parsed as an amount and stored as
    // its raw integer, with zero for a text that cannot be parsed.
    m_ilac->setAlan(5, QStringLiteral("Fiyat"),
                    [](const QString& t) { return QVariant(qlonglong(dao::parseAmount(t).value_or(dao::Currency()).raw())); });
    // Unlike the price, the quantity is stored as a plain number and not as a raw currency value.
    m_ilac->setAlan(6, QStringLiteral("Adet"), [](const QString& t) { return QVariant(dao::parseNumber(t).value_or(0)); });
    lblCariTarihi = ui::makeControl<QLabel>(fraCari, QStringLiteral("lblCariTarihi"));
    auto cariLayout = new QVBoxLayout(fraCari);
    cariLayout->addWidget(lblCariTarihi);
    cariLayout->addWidget(msCariGrid);
    (new QVBoxLayout(fraIlac))->addWidget(msIlacGrid);
    // The first tab is the current one at the start, so its frame stays and this one is hidden;
    // tsTabs_Click swaps them from then on.
    fraIlac->hide();
    ui::makeControls(cmdCommand, this, QStringLiteral("cmdCommand"));
    cmdCommand[0]->setText(QStringLiteral("&Aktar"));
    cmdCommand[1]->setText(QStringLiteral("&Kapat"));
    setCancelButton(cmdCommand[1]);

    pbWait = ui::makeControl<QFrame>(this, QStringLiteral("pbWait"));
    pbWait->setFrameShape(QFrame::Box);
    lblWait = ui::makeControl<QLabel>(pbWait, QStringLiteral("lblWait"));
    lblWait->setText(QStringLiteral("BEKLEYİNİZ..."));
    QFont waitFont(QStringLiteral("MS Serif"));
    waitFont.setPointSize(24);
    waitFont.setBold(true);
    lblWait->setFont(waitFont);
    lblWait->setStyleSheet(QStringLiteral("color: #800000"));
    auto wait = new QVBoxLayout(pbWait);
    wait->addWidget(lblWait, 0, Qt::AlignCenter);
    prgAktarim = ui::makeControl<QProgressBar>(pbWait, QStringLiteral("prgAktarim"));
    prgAktarim->setRange(0, 100);
    prgAktarim->setFormat(QStringLiteral("%p %   (ESC: DURDUR)"));
    prgAktarim->hide();
    wait->addWidget(prgAktarim);
    pbWait->setFixedSize(360, 110);
    pbWait->hide();
    tmrWait = new QTimer(this);
    // The timer is not started here. Wait(true) starts it and Wait(false) stops it.
    tmrWait->setInterval(1000);

    auto right = new QVBoxLayout;
    right->addWidget(tsTabs);
    right->addWidget(fraCari, 1);
    right->addWidget(fraIlac, 1);
    lblSonuc = ui::makeControl<QLabel>(this, QStringLiteral("lblSonuc"));
    auto buttons = new QHBoxLayout;
    buttons->addWidget(lblSonuc, 1);
    buttons->addWidget(cmdCommand[0]);
    buttons->addWidget(cmdCommand[1]);
    right->addLayout(buttons);
    auto main = new QHBoxLayout(this);
    main->addWidget(fraChecks);
    main->addLayout(right, 1);
    // In pixels this is 976 by 499.
    setFixedSize(14640 / kTwip, 7485 / kTwip);

    for (int i = 0; i < 2; ++i) {
        // A change of radio button emits toggled twice, once from the button going off and once
        // from the one going on. Reacting to the second alone runs optOptions_Click once per
        // change.
        connect(optOptions[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optOptions_Click(i);
        });
        connect(cmdCommand[i], &QPushButton::clicked, this, [this, i] { cmdCommand_Click(i); });
    }
    // toggled, unlike clicked, also comes when code changes a box. The sweep in optOptions_Click
    // depends on this to queue the fills, and BosListe blocks the signal where it is not wanted.
    for (int i = 0; i < 16; ++i)
        connect(chkChecks[i], &QCheckBox::toggled, this, [this, i] { chkChecks_Click(i); });
    connect(tsTabs, &QTabBar::currentChanged, this, [this] { tsTabs_Click(); });
    connect(tmrWait, &QTimer::timeout, this, [this] { tmrWait_Timer(); });
    // Mouse presses on an item view arrive at its viewport, so a filter on the grid itself would
    // not see them.
    for (QTableView* grid : {msCariGrid, msIlacGrid})
        grid->viewport()->installEventFilter(this);
    // Must come before the connection below: the selection model belongs to the model set here,
    // and a connection made earlier would be to nothing or to one that is replaced.
    IlacGridTasarla();
    connect(msIlacGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) { LeaveCell(previous.row(), previous.column()); });
}

void frmFirmaAktarim::Form_Load()
{
    // The day is taken once and kept for the window's life, so that the lists, the interest and
    // the transfer all speak of the same day even if midnight passes meanwhile.
    m_devirGunu = QDate::currentDate();
    CariGridTasarla();
    CenterForm(this, 7);
}

void frmFirmaAktarim::Form_Unload()
{
    // The models stop reading before the tables behind them are let go on the same connection.
    m_cari->kapat();
    m_ilac->kapat();
    DevirListeleriniBirak(dbAktifFirma);
}

void frmFirmaAktarim::CariGridTasarla()
{
    designGrid(msCariGrid, m_cari, kCariGenislikleri);
}

void frmFirmaAktarim::IlacGridTasarla()
{
    designGrid(msIlacGrid, m_ilac, kIlacGenislikleri);
}

void frmFirmaAktarim::CariListesiDoldur()
{
    // m_sweeping travels with the request, so that a later stop can tell the fills asked for by
    // the sweep from one the user asked for by a single tick.
    ListeDoldur(CariHesapBilgileri, m_sweeping);
}

// The balance column with the late-payment interest only when its option is ticked.
void frmFirmaAktarim::CariBakiyeleriniGoster()
{
    // Columns 5 and 6 both rest on the interest: adding it can change the amount and also turn the
    // sign. The rows already hold both figures, so no new fill is needed.
    m_cari->yenile(5, 6);
}

void frmFirmaAktarim::IlacListesiDoldur()
{
    ListeDoldur(IlacBilgileri, m_sweeping);
}

// The list's work table is filled on a work, on a connection of its own, into a scratch file that
// the screens' connection then reads; the window goes on meanwhile, the bar telling how far the fill
// is. Esc stops it, and the list stays empty with its option not ticked. Fills asked for while one
// runs follow it in turn.
void frmFirmaAktarim::ListeDoldur(int Index, bool sweep)
{
    // The fills asked for from here on tell a scratch file that cannot be written once.
    if (!m_dolduruluyor && m_dolumlar.isEmpty())
        m_listeHatasiSoylendi = false;
    // Requests wait here in order. A sweep leaves up to two, one for each list, before
    // SiradakiDolum is called, and that lets it run them as a pair.
    m_dolumlar.append({Index, sweep});
    // The sweep's fills start together once it has ticked every option.
    if (!m_dolduruluyor && !sweep)
        SiradakiDolum();
}

void frmFirmaAktarim::ListeYazilamadi(const QString& detail)
{
    // exchange returns the earlier value, so the first failure shows the message and later ones
    // stay silent until ListeDoldur clears the flag for a new round of requests.
    if (!std::exchange(m_listeHatasiSoylendi, true))
        failure::show(failure::withDetail(QStringLiteral("Liste için geçici dosya yazılamadı."), detail));
}

// Makes the ground ready for one fill: lets the old list go and creates an empty scratch file for
// the new one. Returns false, with the failure already told, if the file could not be made.
bool frmFirmaAktarim::DolumHazirla(int Index)
{
    const bool cari = Index == CariHesapBilgileri;
    (cari ? m_cari : m_ilac)->kapat();
    DevirListesiniAyir(dbAktifFirma, cari ? kDevirCariTablosu : kDevirIlacTablosu);
    // Removed after the model is closed and the table let go, so that the window no longer reads
    // from the file being deleted.
    files::removeFile(m_dosyalar[Index]);
    // The folder is made at the first fill and kept for later ones; one that failed to be made is
    // tried again. QTemporaryDir deletes the folder with its contents when it is destroyed.
    if (!m_listeKlasoru || !m_listeKlasoru->isValid())
        m_listeKlasoru = std::make_unique<QTemporaryDir>(aktifFirma.files().listsFolderTemplate());
    // The counter rises with each preparation, so a file name is not used twice in this folder:
    // cari-1.db may be followed by ilac-2.db and, after a new tick, cari-3.db.
    m_dosyalar[Index] = m_listeKlasoru->filePath(QStringLiteral("%1-%2.db").arg(cari ? QStringLiteral("cari") : QStringLiteral("ilac")).arg(++m_dolumNo));
    QFile bos;
    // Without a valid folder no file is tried, and the message names the folder's template and the
    // reason the system gave.
    const failure::Result<> made =
        m_listeKlasoru->isValid() ? files::openNewPrivateFile(bos, m_dosyalar[Index])
                                  : failure::Failed{QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(aktifFirma.files().listsFolderTemplate()),
                                                                                 m_listeKlasoru->errorString())};
    if (!made.ok()) {
        ListeYazilamadi(made.error());
        return false;
    }
    return true;
}

// Both lists asked for together (the options' sweep) fill at once, each on a thread of its own.
void frmFirmaAktarim::SiradakiDolum()
{
    // An empty queue ends the chain that DolumBitti keeps going by calling here after each fill.
    if (m_dolumlar.isEmpty())
        return;
    const auto [Index, sweep] = m_dolumlar.takeFirst();
    // A list whose file cannot be made is passed over, and the next request in the queue gets its
    // turn.
    if (!DolumHazirla(Index))
        return SiradakiDolum();
    std::optional<std::pair<int, bool>> ikinci;
    // The next request joins in if it is for the other list. Two requests for the same list run
    // one after the other, as they share one model and one entry in m_dosyalar. The request leaves
    // the queue only after its preparation succeeded.
    if (!m_dolumlar.isEmpty() && m_dolumlar.first().first != Index && DolumHazirla(m_dolumlar.first().first))
        ikinci = m_dolumlar.takeFirst();
    // Set before the work starts: while it stands, ListeDoldur just queues and cmdCommand_Click
    // refuses the transfer.
    m_dolduruluyor = true;
    Wait(true);
    // Painted at once, so that the box is on the screen before the work is started.
    pbWait->repaint();
    cmdCommand[0]->setEnabled(false);
    prgAktarim->setValue(0);
    prgAktarim->show();
    const auto tablo = [](int list) { return list == CariHesapBilgileri ? kDevirCariTablosu : kDevirIlacTablosu; };
    bool started;
    if (!ikinci) {
        // The work gets copies of the path, file name, interest setting and day, so the thread
        // reads none of the window's members while it runs.
        started = data::Work::start<bool>(
            this, prgAktarim,
            [path = dbAktifFirma.path(), dosya = m_dosyalar[Index], tablo = tablo(Index), faiz = blnBilesikFaiz, gun = m_devirGunu](
                dao::WorkState& state) -> failure::Result<bool> {
                // The callback does two jobs: it passes the progress to the bar, and its false
                // answer tells the fill to stop once the user has asked for it.
                const failure::Result<> r = DevirListesiDoldur(state, path, tablo, dosya, faiz, gun, [&state](qint64 done, qint64 total) {
                    state.setProgress(done, total);
                    return !state.stopped();
                });
                if (!r.ok())
                    return failure::Failed{r.error()};
                return true;
            },
            [this, Index, sweep](const failure::Result<bool>& r) { DolumBitti(Index, sweep, r); });
    } else {
        const auto [Index2, sweep2] = *ikinci;
        // The two requests may come in either order. They are sorted here because
        // DevirListeleriniDoldur takes the account file first and the stock file second, and
        // returns its two errors in that order.
        const int cari = Index == CariHesapBilgileri ? Index : Index2;
        const int ilac = Index == CariHesapBilgileri ? Index2 : Index;
        started = data::Work::start<std::array<QString, 2>>(
            this, prgAktarim,
            [path = dbAktifFirma.path(), cariDosyasi = m_dosyalar[cari], ilacDosyasi = m_dosyalar[ilac], faiz = blnBilesikFaiz,
             gun = m_devirGunu](dao::WorkState& state) -> failure::Result<std::array<QString, 2>> {
                const std::array<QString, 2> hatalar = DevirListeleriniDoldur(state, path, cariDosyasi, ilacDosyasi, faiz, gun);
                // A stop is checked before the errors, so that texts left by a broken-off fill are
                // not told as failures of the lists.
                if (state.stopped())
                    return data::Work::stopped();
                return hatalar;
            },
            [this, Index, sweep, Index2, sweep2, cari](const failure::Result<std::array<QString, 2>>& r) {
                // Splits the common result into one for each list. If the work as a whole failed,
                // both get its error and the way it ended; otherwise an empty text means that list
                // succeeded, so one list can fail while the other is shown.
                const auto of = [&](int list) -> failure::Result<bool> {
                    if (!r.ok())
                        return failure::Failed{r.error(), r.ended()};
                    const QString& hata = r.value()[list == cari ? 0 : 1];
                    if (!hata.isEmpty())
                        return failure::Failed{hata};
                    return true;
                };
                // The first call passes false for son, so that closing the waiting box, telling a
                // stop and starting the next fill are left to the second call and happen once.
                DolumBitti(Index, sweep, of(Index), false);
                DolumBitti(Index2, sweep2, of(Index2));
            });
        // A work that could not start is treated like a stopped one: both lists are emptied and
        // their options unticked. The second list goes first, because the call for the first one
        // below closes the fill.
        if (!started)
            DolumBitti(Index2, sweep2, data::Work::stopped(), false);
    }
    if (!started)
        DolumBitti(Index, sweep, data::Work::stopped());
}

// Takes one list's result back in the window: binds and opens the list, or empties it after a
// stop, then tells errors. son is true for the last list of a fill, and only then does the waiting
// end and the queue go on.
void frmFirmaAktarim::DolumBitti(int Index, bool sweep, const failure::Result<bool>& r, bool son)
{
    const bool cari = Index == CariHesapBilgileri;
    DevirListeModeli* liste = cari ? m_cari : m_ilac;
    QTableView* grid = cari ? msCariGrid : msIlacGrid;
    m_dolduruluyor = false;
    prgAktarim->hide();
    // A stop is the user's wish and not an error, so the error text stays empty and the message
    // comes from DolumDurduMesaji.
    const bool durdu = r.ended() == failure::Ended::stopped;
    QString error = durdu ? QString() : r.error();
    if (durdu) {
        BosListe(Index);
    } else if (error.isEmpty()) {
        const QString tablo = cari ? kDevirCariTablosu : kDevirIlacTablosu;
        // Binding has to come before ac, which reads the table that the binding makes reachable on
        // this connection. The first of the two that fails gives the error.
        if (const failure::Result<> bagli = DevirListesiBagla(dbAktifFirma, tablo, m_dosyalar[Index]); !bagli.ok())
            error = bagli.error();
        else if (!liste->ac(dbAktifFirma))
            error = liste->lastError();
    }
    if (!durdu && error.isEmpty()) {
        // Movements dated before the day of the transfer count, the interest runs to the day before.
        if (cari)
            lblCariTarihi->setText(QStringLiteral("Bakiyeler ve vade farkları %1 günü sonuna göredir.")
                                       .arg(dao::formatDate(m_devirGunu.addDays(-1))));
        m_eksik[Index] = false;
        // The stock grid's cell left is checked as a typed figure: none is left here.
        const QSignalBlocker block(cari ? nullptr : grid->selectionModel());
        // The current cell starts in the mark column, so Space or a first click can mark a row at
        // once. An empty list gives an invalid index, which leaves no current cell.
        grid->setCurrentIndex(liste->index(0, 1));
    }
    // Esc in one list's fill of the options' sweep stops the sweep: the lists after it are not
    // filled either, and the user is told once.
    bool bildir = durdu;
    if (durdu && sweep) {
        // exchange takes the whole queue out before the loop, so requests that did not come from
        // the sweep can be appended to m_dolumlar again without disturbing the iteration.
        for (const auto& [sonraki, taramada] : std::exchange(m_dolumlar, {})) {
            if (taramada)
                BosListe(sonraki);
            else
                m_dolumlar.append({sonraki, taramada});
        }
    }
    // The fill's end once its last list is in (a stop stops both lists of a fill, told once).
    if (son && m_dolumlar.isEmpty()) {
        // The waiting box and the hourglass go before the messages below. With requests still
        // queued they stay, since the next fill follows directly.
        Wait(false);
        cmdCommand[0]->setEnabled(true);
    }
    // A full disk under a list's scratch file is the list's own failure.
    if (failure::tellsDiskFull(error))
        ListeYazilamadi(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_dosyalar[Index]),
                                                     QString::fromLocal8Bit(std::strerror(ENOSPC))));
    else if (!error.isEmpty())
        failure::show(error);
    if (!son)
        return;
    // Told after the window is usable again and before the next fill starts, so the message does
    // not stand over a running one.
    if (bildir)
        DolumDurduMesaji();
    SiradakiDolum();
}

// A list not filled to its end: empty, its option not ticked, and the transfer refused until it is
// filled again.
void frmFirmaAktarim::BosListe(int Index)
{
    const bool cari = Index == CariHesapBilgileri;
    (cari ? m_cari : m_ilac)->kapat();
    DevirListesiniAyir(dbAktifFirma, cari ? kDevirCariTablosu : kDevirIlacTablosu);
    // The stored path is cleared along with the file, and AktarimYap's work skips a list whose
    // path is empty.
    files::removeFile(std::exchange(m_dosyalar[Index], QString()));
    // The box is cleared without chkChecks_Click being called: this is the result of a stop, not a
    // choice of the user.
    const QSignalBlocker block(chkChecks[Index]);
    chkChecks[Index]->setChecked(false);
    // cmdCommand_Click refuses the transfer while this stands; a later fill that succeeds clears
    // it in DolumBitti.
    m_eksik[Index] = true;
}

void frmFirmaAktarim::SatirIsaretle(int row, QTableView* grid)
{
    // A grid without a current cell gives row -1, which ends here.
    if (row < 0 || row >= grid->model()->rowCount())
        return;
    // The cast holds because designGrid gives both grids a DevirListeModeli. The change goes
    // through setMetin, so it reaches the Secili field that the transfer reads.
    static_cast<DevirListeModeli*>(grid->model())->setMetin(row, 1, text(grid, row, 1) == kSecilmedi ? kSecili : kSecilmedi);
}

void frmFirmaAktarim::Form_KeyPress(int& KeyAscii)
{
    QWidget* focus = QApplication::focusWidget();
    QTableView* grid = focus == msCariGrid ? msCariGrid : focus == msIlacGrid ? msIlacGrid : nullptr;
    // Keys for other controls pass untouched, and Tab passes so that the focus can leave the grid.
    if (!grid || KeyAscii == '\t')
        return;
    if (m_aktariliyor) {
        // A key set to 0 is used up. During the transfer this keeps the lists as they were when
        // the run began to read them.
        KeyAscii = 0;
        return;
    }
    const int row = grid->currentIndex().row();
    const int column = grid->currentIndex().column();
    if (KeyAscii == ' ' || KeyAscii == '\r') {
        if (column == 1)
            SatirIsaretle(row, grid);
    } else if (grid == msIlacGrid && (column == 5 || column == 6) && row >= 0) {
        const QString was = text(grid, row, column);
        // Figures are built at the end of the text: 5 typed on 12 gives 125, and Backspace then
        // gives 12 again. Each key writes the new text through setMetin, and LeaveCell formats it
        // later.
        if (KeyAscii >= '0' && KeyAscii <= '9')
            m_ilac->setMetin(row, column, was + QChar(KeyAscii));
        else if (KeyAscii == '\b' && !was.isEmpty())
            m_ilac->setMetin(row, column, was.chopped(1));
    }
    KeyAscii = 0;
}

bool frmFirmaAktarim::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && !m_aktariliyor) {
        for (QTableView* grid : {msCariGrid, msIlacGrid}) {
            if (watched != grid->viewport())
                continue;
            auto mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = grid->indexAt(mouse->position().toPoint());
            // The filter runs before the grid handles the press, so currentIndex is still the cell
            // from before the click. The clicked row is toggled if that cell was in the mark
            // column; the press then goes on to the grid, which moves the current cell. A click on
            // a name therefore toggles once, and the next one does not.
            if (mouse->button() == Qt::LeftButton && grid->currentIndex().column() == 1 && index.isValid() && index.column() > 0)
                SatirIsaretle(index.row(), grid);
        }
    }
    return Screen::eventFilter(watched, event);
}

// A typed price or quantity is shown as money; what is no number becomes 0.
void frmFirmaAktarim::LeaveCell(int row, int column)
{
    // These are the two columns in which Form_KeyPress accepts figures. The row is -1 when there
    // was no cell before, and during the transfer nothing may be written to the list.
    if ((column != 5 && column != 6) || row < 0 || m_aktariliyor)
        return;
    // The shown text is parsed and written back formatted; setMetin then stores the value by the
    // conversion that setAlan gave for the column.
    const std::optional<double> value = dao::parseNumber(text(msIlacGrid, row, column));
    m_ilac->setMetin(row, column, value ? dao::formatNumber(*value, strTutarFormat) : QStringLiteral("0"));
}

void frmFirmaAktarim::optOptions_Click(int Index)
{
    ui::Hourglass();
    // The lists' fills the sweep asks for run together once every option is ticked; Esc in their
    // fill stops them both.
    m_sweeping = true;
    // Each box that really changes emits toggled and so may queue its list in chkChecks_Click;
    // m_sweeping makes those requests wait. A box already ticked emits nothing, so its list is not
    // filled again.
    for (int i = 0; i < 16; ++i)
        chkChecks[i]->setChecked(Index == 0);
    if (Index == 0)
        chkChecks[SatisFaturasi]->setChecked(false);
    m_sweeping = false;
    // The queued lists start here as one fill. If another fill is running, its end picks them up
    // instead.
    if (!m_dolduruluyor)
        SiradakiDolum();
    // The hourglass set above is taken back here if no fill began; otherwise Wait(false) does it
    // when the fill ends.
    if (!m_dolduruluyor)
        ui::NormalPointer();
}

void frmFirmaAktarim::DolumDurduMesaji()
{
    ui::MsgBox(kDolumDurduMesaji, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Aktarım"));
}

void frmFirmaAktarim::chkChecks_Click(int Index)
{
    // Ticking asks for a fill; unticking leaves the list and its changes as they are, and ticking
    // again reads it afresh.
    if ((Index == IlacBilgileri || Index == CariHesapBilgileri) && chkChecks[Index]->isChecked())
        Index == IlacBilgileri ? IlacListesiDoldur() : CariListesiDoldur();
    else if (Index == VadeFarklari)
        CariBakiyeleriniGoster();
}

void frmFirmaAktarim::tsTabs_Click()
{
    const bool cari = tsTabs->currentIndex() == 0;
    fraCari->setVisible(cari);
    fraIlac->setVisible(!cari);
}

void frmFirmaAktarim::tmrWait_Timer()
{
    // Blinks the text once a second while Wait is on.
    lblWait->setVisible(!lblWait->isVisible());
}

void frmFirmaAktarim::Wait(bool on)
{
    // Placed anew on each call, then raised, because the box is outside the layouts and lies over
    // the other controls.
    pbWait->move((width() - pbWait->width()) / 2, (height() - pbWait->height()) / 2);
    pbWait->setVisible(on);
    pbWait->raise();
    if (on) {
        tmrWait->start();
        ui::Hourglass();
    } else {
        tmrWait->stop();
        // The timer may have stopped in a dark phase of the blink, so the text is made visible for
        // the next time.
        lblWait->setVisible(true);
        ui::NormalPointer();
    }
    // The options are locked while a fill or the transfer runs, so the user cannot ask for another
    // fill or change what was chosen in the middle.
    fraChecks->setEnabled(!on);
}

void frmFirmaAktarim::cmdCommand_Click(int Index)
{
    if (Index == 1) {
        Unload();
        return;
    }
    // The button is disabled during a fill, but another part of the program may have a work
    // running as well, and that also bars the transfer.
    if (m_dolduruluyor || data::Work::busy())
        return;
    if (m_eksik[IlacBilgileri] || m_eksik[CariHesapBilgileri]) {
        ui::MsgBox(kListelerEksikMesaji, ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Aktarım"));
        return;
    }
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("Bilgi aktarılacak Firmanın dosyasını ve yolunu belirleyiniz.");
    dialog.filter = QStringLiteral("Access Dosyası (*.mdb)|*.mdb");
    dialog.defaultExt = QStringLiteral("mdb");
    const QString path = ui::GetSaveFileName(this, dialog);
    if (path.isEmpty())
        return;
    // A file that another copy of the program has open is refused before anything is asked.
    if (const QString target = DevirHedefYolu(path);
        !AyniVeritabani(aktifFirma.files().dbPath, target) && QFileInfo::exists(target) && dao::lockHeld(target)) {
        // The open company's own database is let past this test, because AktarimYap refuses it
        // with a message of its own. A path where no file exists has no lock to look for.
        ui::MsgBox(QStringLiteral("%1 başka bir program tarafından kullanılıyor.").arg(QDir::toNativeSeparators(target)),
                   ui::Buttons::OK, ui::Icon::None);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Bu seçeneklerle bilgilerin aktarılmasını istiyormusunuz?"), ui::Buttons::YesNo,
                   ui::Icon::Question, QStringLiteral("Aktarım Onay"))
        == ui::Answer::No)
        return;
    AktarimYap(path);
}

const QString frmFirmaAktarim::kDolumDurduMesaji =
    QStringLiteral("Listelerin doldurulması durduruldu. Aktarımdan önce listeleri yeniden doldurunuz.");
const QString frmFirmaAktarim::kListelerEksikMesaji =
    QStringLiteral("Listeler doldurulmadan durdurulduğu için aktarım yapılamaz. Listeleri yeniden doldurunuz.");

bool frmFirmaAktarim::Marker(DevirAdimi adim, bool bitti)
{
    QLabel* marker = lblStatus[markerOf(adim)];
    // The accessible name doubles as the memory of the marker's state, so a repeated report
    // changes nothing and returns false.
    if (marker->accessibleName() == (bitti ? kBitti : kSuruyor))
        return false; // told again while the step runs
    marker->setPixmap(StepMarker(bitti));
    marker->setAccessibleName(bitti ? kBitti : kSuruyor);
    marker->show();
    QCheckBox* option = chkChecks[kMarkerOption[markerOf(adim)]];
    // While its step runs the option is also shown on yellow; the finished one goes back to the
    // plain red the constructor gave it.
    option->setStyleSheet(bitti ? QStringLiteral("color: red") : QStringLiteral("color: red; background: yellow"));
    return true;
}

// Movements on or after the day of the transfer stay in the old company: the user is told which
// and how many, and asked whether to go on (Hayır by default). True: none, or the user went on.
bool frmFirmaAktarim::KalanHareketlerSoruldu(const DevirIstegi& istek)
{
    const failure::Result<std::vector<DevirDisiHareket>> sayim = DevirGunuVeSonrasi(dbAktifFirma, istek.gun, istek.secenekler);
    // If the movements cannot be counted, the answer is no: the transfer does not go on without
    // knowing what would stay behind.
    if (!sayim.ok()) {
        failure::show(sayim.error());
        return false;
    }
    const std::vector<DevirDisiHareket>& kalanlar = sayim.value();
    if (kalanlar.empty())
        return true;
    // The counts are joined into one phrase, each number before its kind, as in "3 X, 12 Y".
    QStringList sayilar;
    for (const DevirDisiHareket& k : kalanlar)
        sayilar << QString::number(k.adet) + QLatin1Char(' ') + k.tur;
    const QString gun = dao::formatDate(istek.gun);
    return ui::MsgBox(QStringLiteral("Eski firmada %1 ve sonraki günlere ait %2 var. Devir %1 gününden önceki bilgileri "
                                     "aktarır; bu hareketler yeni firmaya aktarılmayacak, eski firmada kalacaktır. "
                                     "Aktarıma devam etmek istiyormusunuz?")
                          .arg(gun, sayilar.join(QStringLiteral(", "))),
                      ui::Buttons::YesNo, ui::Icon::Exclamation, QStringLiteral("Aktarım Onay"), ui::DefaultNo)
        == ui::Answer::Yes;
}

// Collects the request and the user's answers, then hands the transfer to a work. Returning early
// from one of the questions leaves the target untouched; after the work has started, its end
// handler puts the window back in use.
void frmFirmaAktarim::AktarimYap(const QString& chosen)
{
    // Resolved in the same way as in cmdCommand_Click, so the lock test there and the questions
    // here concern the same file.
    const QString path = DevirHedefYolu(chosen);
    DevirIstegi istek;
    istek.hedefYol = path;
    istek.kayitDefteri = RegistryPath();
    istek.gun = m_devirGunu; // the day the lists were read for
    istek.sirketAdi = strSirketAdi;
    istek.sirketYetkili = strSirketYetkili;

    // Every question is answered before anything is written.
    if (AyniVeritabani(aktifFirma.files().dbPath, path)) {
        ui::MsgBox(kAyniVeritabaniMesaji, ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Veritabanı Seçimi"));
        return;
    }
    if (QFileInfo::exists(path)) {
        if (ui::MsgBox(path + QStringLiteral(" isimli dosya zaten var. Üzerine kaydedeyim mi?"), ui::Buttons::YesNo,
                       ui::Icon::Question, QStringLiteral("Onay"), ui::DefaultNo)
            == ui::Answer::No)
            return;
        istek.uzerineYaz = true;
    } else {
        istek.kaydet = ui::MsgBox(QStringLiteral("Bu veraitabanını kayıtlı firmalar listesine eklemek istiyormusunuz?"),
                                  ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Kayıt Onay"))
            != ui::Answer::No;
        // Without the registration only the emptied copy is made.
        istek.aktar = istek.kaydet;
    }

    DevirSecenekleri& s = istek.secenekler;
    auto on = [this](int i) { return chkChecks[i]->isChecked(); };
    // Filled by position with values that are all bool, so the compiler does not notice two in the
    // wrong order: the sequence must follow the fields of DevirSecenekleri. VadeFarklari is not
    // among them and goes to the work as faiz.
    s = {on(Kasa), on(KasayiTemizle), on(KasaMiktarlari), on(DepoBilgileri), on(DepolariTemizle), on(BankaHesaplari),
         on(BankalariTemizle), on(BankaBakiyeleri), on(CariHesapBilgileri), on(CarileriTemizle), on(CariBakiyeleri),
         on(IlacBilgileri), on(IlaclariTemizle), on(IlacMiktarlari)};
    lblSonuc->clear();
    // Asked only if records will be carried; when just the emptied copy is made, no movement could
    // be left behind by the transfer.
    if (istek.aktar && !KalanHareketlerSoruldu(istek)) {
        lblSonuc->setText(QStringLiteral("Aktarım yapılmadı; yeni firmaya hiçbir şey yazılmadı."));
        return;
    }
    prgAktarim->setValue(0);
    prgAktarim->show();

    for (QPushButton* b : cmdCommand)
        b->setEnabled(false);
    Wait(true);
    // The run goes on a work, on a connection of its own: the window paints meanwhile, Esc stops
    // the run, which then leaves nothing. The steps reached wait here for the window.
    struct Adimlar {
        // The work's thread adds steps while the window takes them out, so the list is touched
        // only with this mutex held.
        QMutex mutex;
        QList<std::pair<DevirAdimi, bool>> yeni;
    };
    // Shared, because both the callback in the work and the handlers in the window go on using it
    // after this method has returned.
    auto adimlar = std::make_shared<Adimlar>();
    istek.ilerleme = [adimlar](DevirAdimi adim, bool bitti) {
        const QMutexLocker guard(&adimlar->mutex);
        adimlar->yeni.append({adim, bitti});
    };
    // Empties the list and shows the steps in the order they were reached. A step that began and
    // ended since the last call goes through both states and is left ticked.
    const auto goster = [this, adimlar] {
        const QMutexLocker guard(&adimlar->mutex);
        for (const auto& [adim, bitti] : std::exchange(adimlar->yeni, {}))
            Marker(adim, bitti);
    };
    // The lists as the user left them are read by the run: their marks and amounts stay meanwhile.
    m_aktariliyor = true;
    // The paths are copied before the start, since the work may not read m_dosyalar. A path is
    // empty if its list was not filled or was emptied by a stop.
    const std::array<std::pair<QString, QString>, 2> listeler{
        {{kDevirCariTablosu, m_dosyalar[CariHesapBilgileri]}, {kDevirIlacTablosu, m_dosyalar[IlacBilgileri]}}};
    const bool started = data::Work::start<DevirSonucu>(
        this, prgAktarim,
        [istek, listeler, faiz = on(VadeFarklari), path = dbAktifFirma.path()](dao::WorkState& state) mutable
        -> failure::Result<DevirSonucu> {
            // Returning false here asks the transfer to stop, as with the fills; durduruldu gives
            // the same answer where there is no progress to tell.
            istek.yuzde = [&state](int yuzde) {
                state.setProgress(yuzde, 100);
                return !state.stopped();
            };
            istek.durduruldu = [&state] { return state.stopped(); };
            istek.durum = &state;
            dao::WorkConnection kaynak(state, path);
            if (!kaynak.isOpen()) {
                // Failures before the transfer proper are put into a DevirSonucu of kind
                // Basarisiz, so Aktarildi tells them in the same way as those of the transfer
                // itself.
                DevirSonucu r;
                r.kind = DevirSonucu::Basarisiz;
                r.message = kaynak.openError();
                return r;
            }
            // Keeps the first failure: once it is set, no further list is bound and the rows are
            // not read.
            failure::Result<> read;
            for (const auto& [tablo, dosya] : listeler)
                if (read.ok() && !dosya.isEmpty())
                    read = DevirListesiBagla(kaynak.db(), tablo, dosya);
            if (read.ok())
                read = DevirSatirlariniOku(kaynak.db(), faiz, istek.cariler, istek.ilaclar);
            // The rows are in istek by now, so the list tables are let go whether the reading
            // succeeded or not, and the transfer works on a connection without them.
            DevirListeleriniBirak(kaynak.db());
            if (!read.ok()) {
                DevirSonucu r;
                r.kind = DevirSonucu::Basarisiz;
                // A stop can show up as a read error; the user then gets the stop message instead
                // of that text.
                r.message = state.stopped() ? kDevirDurduruldu : read.error();
                return r;
            }
            return YilSonuDevri(kaynak.db(), istek);
        },
        [this, goster, istek](const failure::Result<DevirSonucu>& r) {
            m_aktariliyor = false;
            // Steps reported after the last progress signal are still waiting, so they are shown
            // once more here before the result is told.
            goster();
            prgAktarim->hide();
            Wait(false);
            for (QPushButton* b : cmdCommand)
                b->setEnabled(true);
            // ok means just that the work brought back a result. Whether the transfer was refused,
            // failed or succeeded is in its kind, which Aktarildi looks at.
            if (r.ok())
                Aktarildi(istek, r.value());
            else if (data::Work::shows(r))
                failure::show(r.error());
        });
    // Nothing ran, so the end handler will not come: the flag, the bar and the buttons are put
    // back here.
    if (!started) {
        m_aktariliyor = false;
        prgAktarim->hide();
        Wait(false);
        for (QPushButton* b : cmdCommand)
            b->setEnabled(true);
        return;
    }
    // Made after a successful start, when current() is the work just begun. With this window as
    // context the handler runs in the window's thread, where Marker may touch the labels.
    connect(data::Work::current(), &data::Work::progressed, this, goster);
}

// Tells how the transfer ended. A refusal or a failure leaves the window open for another try; a
// completed transfer of records closes it.
void frmFirmaAktarim::Aktarildi(const DevirIstegi& istek, const DevirSonucu& r)
{
    const DevirSecenekleri& s = istek.secenekler;
    switch (r.kind) {
    case DevirSonucu::Reddedildi:
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Veritabanı Seçimi"));
        return;
    case DevirSonucu::Basarisiz:
        ui::MsgBox(r.message, ui::Buttons::OK, ui::Icon::None);
        return;
    case DevirSonucu::Aktarildi:
        break;
    }
    // Without the registration just the emptied copy was made, so there are no totals to compare
    // and the window stays open.
    if (!istek.aktar)
        return;
    QString message = QStringLiteral("Seçili kayıtlar başarıyla aktarıldı.");
    if (!r.atlananlar.isEmpty())
        message += QStringLiteral("\n\n") + r.atlananlar.join(QLatin1Char('\n'));
    // The old and the new company side by side, for every balance carried.
    QStringList toplamlar;
    auto satir = [&toplamlar](const QString& adi, const QString& eski, const QString& yeni) {
        toplamlar << adi + QStringLiteral(" : ") + eski + QStringLiteral(" / ") + yeni;
    };
    // A total is shown if both the group and its balance option were ticked, since otherwise no
    // balance was carried that could be compared.
    if (s.cari && s.cariBakiye)
        satir(QStringLiteral("CARİ HESAPLAR"), dao::formatAmount(r.eski.cari, strTutarFormat),
              dao::formatAmount(r.yeni.cari, strTutarFormat));
    if (s.kasa && s.kasaBakiye)
        satir(QStringLiteral("KASA"), dao::formatAmount(r.eski.kasa, strTutarFormat), dao::formatAmount(r.yeni.kasa, strTutarFormat));
    if (s.banka && s.bankaBakiye)
        satir(QStringLiteral("BANKA"), dao::formatAmount(r.eski.banka, strTutarFormat),
              dao::formatAmount(r.yeni.banka, strTutarFormat));
    if (s.stok && s.stokMiktar) {
        satir(QStringLiteral("STOK MİKTARI"), dao::formatNumber(r.eski.stok, strTutarFormat),
              dao::formatNumber(r.yeni.stok, strTutarFormat));
        // Negative stock is not carried and is told on a line of its own, which accounts for that
        // part when the two totals are compared.
        if (r.eski.stokEksi != 0)
            toplamlar << QStringLiteral("AKTARILMAYAN EKSİ STOK : ") + dao::formatNumber(r.eski.stokEksi, strTutarFormat);
    }
    // The heading gives the day of the transfer and the order of the two figures, old company
    // first, then the new one.
    if (!toplamlar.isEmpty())
        message += QStringLiteral("\n\n") + dao::formatDate(istek.gun) + QStringLiteral(" ÖNCESİ : ESKİ FİRMA / YENİ FİRMA\n")
            + toplamlar.join(QLatin1Char('\n'));
    ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Information);
    Unload();
}
