#include "stockreports/frmBakanlikformu.h"

#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/printer/CharPrinter.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stockreports/Criteria.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QGridLayout>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const std::vector<CriteriaCombo> kCombos = {
    {"BARKODU/KODU", "Select distinct(StokID) from  tblStok order by StokID", "tblStok.StokID"},
    {"ÜRETİCİ FİRMA", "Select distinct(Firma) from  tblStok order by Firma", "tblStok.Firma"},
    {"STOK GRUBU", "Select distinct(Grup) from  tblStok order by Grup", "tblStok.Grup"},
    {"REYONU", "Select distinct(Reyon) from  tblStok order by Reyon", "tblStok.Reyon"},
    {"AKTİF MADDESİ", "Select distinct(AktifMadde) from  tblStok order by AktifMadde", "tblStok.AktifMadde"},
    {"İLAÇ GRUBU", "Select distinct(IlacGrubu) from  tblStok order by IlacGrubu", "tblStok.IlacGrubu"},
};

const QList<data::GridColumn> kGirisColumns = {
    {"CariID", "CariID"},          {"StokID", "StokID"},
    {"Adi", "İLACIN ADI"},         {"Ambalaji", "AMBALAJLARI"},
    {"Tarih", "GİRİŞ TARİHİ"},     {"Adet", "GİRİŞ MİKTARI", true, data::Format::Grouped2},
    {"Giren", "Giren", true, data::Format::Grouped2}, {"Cikan", "Cikan", true, data::Format::Grouped2},
    {"Net", "KALAN MİKTAR", true, data::Format::Grouped2}, {"ImalTarihi", "İMAL TARİHİ"},
    {"SarjNo", "ŞARJ NO"},         {"FirmaAdi", "KİMDEN ALINDIĞI"},
};
const QList<data::GridColumn> kCikisColumns = {
    {"Adi", "ÇİFTÇİ ADI"}, {"Urun", "ÜRÜN ADI"}, {"Zararli", "HAS. ZARARLI ADI"}, {"Tarih", "ÇIKIŞ TARİHİ"},
    {"Adet", "MİKTARI", true, data::Format::Grouped2},
};
const QList<data::GridColumn> kUrunColumns = {{"Yili", "YILLAR"}, {"Urun", "ÜRÜNLER"}};

// A read-only bordered value box bound to a field, at a position in twips inside its panel.
QLineEdit* valueBox(QWidget* panel, data::RecordSource* source, const char* field, int x, int y, int width)
{
    auto box = ui::makeControl<QLineEdit>(panel, QStringLiteral("txt") + QString::fromLatin1(field));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(Twips(x), Twips(y), Twips(width), Twips(330));
    if (source)
        source->bind(box, QString::fromLatin1(field));
    return box;
}

void caption(QWidget* panel, const char* text, int x, int y, int width, bool right = true)
{
    auto label = new QLabel(QString::fromUtf8(text), panel);
    label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    label->setGeometry(Twips(x), Twips(y), Twips(width), Twips(330));
}

QGroupBox* panel(QWidget* parent, const char* title, int x, int y, int w, int h)
{
    auto box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setGeometry(Twips(x), Twips(y), Twips(w), Twips(h));
    return box;
}

data::DataGrid* list(QWidget* parent, const char* name, data::RecordSource* source, const QList<data::GridColumn>& columns)
{
    auto grid = ui::makeControl<data::DataGrid>(parent, QString::fromLatin1(name));
    grid->setSource(source);
    grid->setColumns(columns);
    return grid;
}

// While the form is printed, a list shows all its columns inside its width: in a smaller type
// where needed, the captions broken at their blanks; everything is put back afterwards.
class WholeColumns {
public:
    explicit WholeColumns(data::DataGrid* grid)
        : m_hold(grid), m_grid(grid), m_font(grid->font()), m_headerFont(grid->horizontalHeader()->font()),
          m_alignment(grid->horizontalHeader()->defaultAlignment()), m_headerHeight(grid->horizontalHeader()->minimumHeight()),
          m_scroll(grid->horizontalScrollBar()->value())
    {
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            m_widths << header->sectionSize(c);
        header->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
        const int room = grid->viewport()->width();
        QList<int> widths;
        int lines = 1;
        for (int step = 0; step <= 10; ++step) {
            const qreal scale = 1.0 - 0.05 * step;
            QFont font = m_font;
            font.setPointSizeF(m_font.pointSizeF() * scale);
            grid->setFont(font);
            header->setFont(font);
            const QFontMetrics metrics(font);
            widths.clear();
            lines = 1;
            int total = 0;
            for (int c = 0; c < header->count(); ++c) {
                int width = 0;
                if (!header->isSectionHidden(c)) {
                    const QStringList words = grid->columnHeader(c).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                    for (const QString& word : words)
                        width = std::max(width, metrics.horizontalAdvance(word) + 8);
                    lines = std::max(lines, int(words.size()));
                    width = std::max(width, static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c));
                }
                widths << width;
                total += width;
            }
            if (total <= room)
                break;
            if (step == 10) // the smallest type: the widths shrink alike and long texts are cut
                for (int& w : widths)
                    w = w * room / total;
        }
        for (int c = 0; c < widths.size(); ++c)
            header->resizeSection(c, widths[c]);
        header->setMinimumHeight(QFontMetrics(header->font()).height() * std::min(lines, 2) + 8);
        grid->horizontalScrollBar()->setValue(0);
        grid->doItemsLayout();
    }
    ~WholeColumns()
    {
        QHeaderView* header = m_grid->horizontalHeader();
        m_grid->setFont(m_font);
        header->setFont(m_headerFont);
        header->setDefaultAlignment(m_alignment);
        header->setMinimumHeight(m_headerHeight);
        for (int c = 0; c < m_widths.size(); ++c)
            header->resizeSection(c, m_widths[c]);
        m_grid->doItemsLayout();
        m_grid->horizontalScrollBar()->setValue(m_scroll);
    }
    WholeColumns(const WholeColumns&) = delete;
    WholeColumns& operator=(const WholeColumns&) = delete;

private:
    const ui::ColumnFit::Hold m_hold;
    data::DataGrid* m_grid;
    QFont m_font;
    QFont m_headerFont;
    Qt::Alignment m_alignment;
    int m_headerHeight;
    int m_scroll;
    QList<int> m_widths;
};

} // namespace

frmBakanlikformu::frmBakanlikformu() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("TARIM BAKANLIĞI KONTROL FORMU"));
    // Maximised in the main window: no title of its own, so the main caption stays "Velmora - [header]".
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    focusColouring = false;
    for (auto* source : {&datSirketim, &datGiris, &datCikis, &datStok, &datFirma, &datCari, &datUrun})
        *source = new data::RecordSource(this);

    // The client area as laid out in twips (15165 x 10095); it is also what is printed.
    picClient = new QWidget(this);
    picClient->setObjectName(QStringLiteral("picClient"));
    picClient->setFixedSize(Twips(15165), Twips(10095));
    picClient->setAutoFillBackground(true);
    Label31->setParent(picClient);
    Label31->setGeometry(0, 0, Twips(15165), Twips(465));
    ToolBar = CreateScreenToolbar(this);
    ToolBar->setParent(picClient);
    ToolBar->setGeometry(0, Twips(465), Twips(15165), Twips(540));

    Frame1 = panel(picClient, "BAYİ BİLGİLERİ", 90, 1620, 14955, 1950);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    caption(Frame1, "FİRMA ADI", 90, 360, 1230);
    valueBox(Frame1, datSirketim, "SirketAdi", 1395, 360, 3345);
    caption(Frame1, "ADI SOYADI", 90, 720, 1230);
    valueBox(Frame1, datSirketim, "Yetkili", 1395, 720, 3345);
    caption(Frame1, "İLİ / İLÇESİ", 90, 1080, 1230);
    valueBox(Frame1, datSirketim, "Il", 1395, 1080, 1410);
    caption(Frame1, "/", 2880, 1080, 120, false);
    valueBox(Frame1, datSirketim, "Ilce", 3015, 1080, 1725);
    caption(Frame1, "ADRESİ", 90, 1440, 1230);
    valueBox(Frame1, datSirketim, "Adres", 1395, 1440, 5190);
    caption(Frame1, "BAYİ İZİN BELGESİ TARİHİ VE NO", 6600, 315, 3675);
    valueBox(Frame1, datSirketim, "IzinTarihi", 10350, 315, 1770);
    caption(Frame1, "/", 12195, 315, 120, false);
    valueBox(Frame1, datSirketim, "BelgeNo", 12330, 315, 1725);
    caption(Frame1, "VERGİ DAİRESİ", 6600, 675, 3675);
    valueBox(Frame1, datSirketim, "VergiDairesi", 10350, 675, 1770);
    caption(Frame1, "VERGİ NUMARASI", 6600, 1035, 3675);
    valueBox(Frame1, datSirketim, "VergiNo", 10350, 1035, 1770);
    caption(Frame1, "TELEFON NUMARASI", 6600, 1395, 3675);
    valueBox(Frame1, datSirketim, "Telefon1", 10350, 1395, 1770);

    auto giris = panel(picClient, "İLAÇ GİRİŞ BİLGİLERİ", 90, 3645, 7800, 2625);
    grGiris = list(giris, "grGiris", datGiris, kGirisColumns);
    (new QVBoxLayout(giris))->addWidget(grGiris);
    auto cikis = panel(picClient, "İLAÇ ÇIKIŞ BİLGİLERİ", 8010, 3645, 7035, 2625);
    grCikis = list(cikis, "grCikis", datCikis, kCikisColumns);
    (new QVBoxLayout(cikis))->addWidget(grCikis);

    tbDatas = ui::makeControl<QTabBar>(picClient, QStringLiteral("tbDatas"));
    tbDatas->addTab(QStringLiteral("SATIŞ BİLGİLERİ"));
    tbDatas->addTab(QStringLiteral("İLAÇ ARAMA"));
    tbDatas->setGeometry(Twips(90), Twips(6345), Twips(14955), Twips(400));

    fraFrame[0] = panel(picClient, "İLAÇ BİLGİLERİ", 225, 6750, 4920, 3210);
    const char* const stok[][2] = {{"İLAÇ ADI", "Adi"},           {"AMBALAJLARI", "Ambalaji"},     {"AKTİF MADDE ADI", "AktifMadde"},
                                   {"AKTİF MADDE MİK.", "MaddeMiktari"}, {"FORMÜLASYONU", "Formulasyonu"}, {"İLAÇ GRUBU", "IlacGrubu"},
                                   {"RUHSAT SAH FİRMA", "Firma"}};
    for (int i = 0; i < 7; ++i) {
        caption(fraFrame[0], stok[i][0], 90, 315 + 360 * i, 1860);
        valueBox(fraFrame[0], datStok, stok[i][1], 2025, 315 + 360 * i, 2760);
    }
    caption(fraFrame[0], "RUHSAT TR / NO", 90, 2835, 1860);
    valueBox(fraFrame[0], datStok, "RuhsatTarihi", 2025, 2835, 1320);
    valueBox(fraFrame[0], datStok, "RuhsatNo", 3510, 2835, 1275);

    fraFrame[1] = panel(picClient, "SATICI FİRMA BİLGİLERİ", 5130, 6750, 4920, 3210);
    const char* const firma[][2] = {{"FİRMANIN ADI", "Adi"}, {"FİRMANIN ADRESİ", "Adres"}, {"YETKİLİ KİŞİ", "Yetkili"},
                                    {"TELEFONU", "Telefon"}, {"FAKS", "Fax"}};
    for (int i = 0; i < 5; ++i) {
        caption(fraFrame[1], firma[i][0], 90, 315 + 405 * i, 1860);
        valueBox(fraFrame[1], datFirma, firma[i][1], 2025, 315 + 405 * i, 2760);
    }
    caption(fraFrame[1], "VERGİ DAİRESİ / NO", 90, 2340, 1860);
    valueBox(fraFrame[1], datFirma, "VergiDairesi", 2025, 2340, 1320);
    valueBox(fraFrame[1], datFirma, "VergiNo", 3510, 2340, 1275);
    caption(fraFrame[1], "AÇIKLAMA", 90, 2745, 1860);
    valueBox(fraFrame[1], datFirma, "Aciklama", 2025, 2745, 2760);

    fraFrame[2] = panel(picClient, "ALICI ÇİFTÇİ BİLGİLERİ", 10035, 6750, 4920, 3210);
    caption(fraFrame[2], "ÇİFTÇİ İSMİ", 90, 315, 1860);
    valueBox(fraFrame[2], datCari, "Adi", 2025, 315, 2760);
    caption(fraFrame[2], "ADRESİ", 90, 720, 1860);
    valueBox(fraFrame[2], datCari, "Adres", 2025, 720, 2760);
    DBGrid1 = list(fraFrame[2], "DBGrid1", datUrun, kUrunColumns);
    DBGrid1->setGeometry(Twips(135), Twips(1170), Twips(4650), Twips(1185));
    caption(fraFrame[2], "ARAZİ DURUMU", 90, 2430, 1860);
    txtDonum = valueBox(fraFrame[2], datCikis, "Donum", 2025, 2430, 2760);
    caption(fraFrame[2], "KAPALI/AÇIK", 90, 2835, 1860);
    valueBox(fraFrame[2], datCari, "Aciklama", 2025, 2835, 2760);

    fraFrame[3] = panel(picClient, "İLAÇ ARAMA KRİTERLERİ", 225, 6750, 14730, 2805);
    auto criteria = new QGridLayout(fraFrame[3]);
    dbcListe = MakeCriteriaCombos(fraFrame[3], criteria, kCombos);
    for (int i = 0; i < 4; ++i)
        fraFrame[i]->setObjectName(ui::controlName(QStringLiteral("fraFrame"), i));
    ShowTab(0);

    auto scroll = new QScrollArea(this);
    scroll->setWidget(picClient);
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    tmrStart = new QTimer(this);
    tmrStart->setSingleShot(true);
    tmrStart->setInterval(100);
    connect(tmrStart, &QTimer::timeout, this, &frmBakanlikformu::LoadGirisler);
    connect(tbDatas, &QTabBar::currentChanged, this, &frmBakanlikformu::ShowTab);
    for (data::DataCombo* box : dbcListe) {
        connect(box, &data::DataCombo::Change, this, &frmBakanlikformu::LoadGirisler);
        connect(box, &data::DataCombo::Click, this, &frmBakanlikformu::LoadGirisler);
    }
    connect(datGiris, &data::RecordSource::Reposition, this, &frmBakanlikformu::GirisChanged);
    connect(datCikis, &data::RecordSource::Reposition, this, &frmBakanlikformu::CikisChanged);
}

void frmBakanlikformu::Form_Load()
{
    CenterForm(this, 8);
    setWindowState(windowState() | Qt::WindowMaximized);
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    if (!datSirketim->open(dbAktifFirma, QStringLiteral("tblSirketim"), dao::Database::Snapshot))
        ShowError(datSirketim->lastError());
    FillCriteriaCombos(dbcListe, kCombos);
    tmrStart->start();
}

void frmBakanlikformu::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    ui::NormalPointer();
}

void frmBakanlikformu::Form_Unload()
{
    PrepareMainToolbar();
}

void frmBakanlikformu::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Rapor", "separator", "Kapat"};
}

void frmBakanlikformu::ShowError(const QString& description)
{
    ui::NormalPointer();
    ui::MsgBox(description, ui::Buttons::OK, ui::Icon::Critical);
}

void frmBakanlikformu::ShowTab(int index)
{
    for (int i = 0; i < 3; ++i)
        fraFrame[i]->setVisible(index == 0);
    fraFrame[3]->setVisible(index == 1);
}

void frmBakanlikformu::LoadGirisler()
{
    ui::Hourglass();
    std::vector<EqualsCriterion> equals;
    for (size_t i = 0; i < dbcListe.size(); ++i)
        equals.push_back({QString::fromLatin1(kCombos[i].tag), dbcListe[i]->currentText()});
    if (!datGiris->open(dbAktifFirma, BakanlikGirisSql(JoinConditions(EqualsConditions(equals))), dao::Database::Snapshot)) {
        ShowError(datGiris->lastError());
        return;
    }
    GirisChanged(); // an empty list moves nowhere
    ui::NormalPointer();
}

void frmBakanlikformu::GirisChanged()
{
    if (!datGiris->hasCurrent()) {
        datCikis->setRecordset({});
        datCari->setRecordset({});
        datStok->setRecordset({});
        datFirma->setRecordset({});
        datUrun->setRecordset({});
        return;
    }
    const QString StokID = datGiris->value(QStringLiteral("StokID")).asString();
    const dao::Value sarj = datGiris->value(QStringLiteral("SarjNo"));
    const bool ok = datCikis->open(dbAktifFirma, BakanlikCikisSql(), dao::Database::Snapshot,
                                   dao::Params().set(QStringLiteral("pStokID"), StokID).set(QStringLiteral("pSarjNo"), sarj.variant()))
        && datStok->open(dbAktifFirma, QStringLiteral("SELECT * FROM tblStok WHERE StokID = ?"), dao::Database::Snapshot, {StokID})
        && datFirma->open(dbAktifFirma, QStringLiteral("SELECT * FROM tblCari WHERE CariID = ?"), dao::Database::Snapshot,
                          {datGiris->value(QStringLiteral("CariID")).variant()});
    if (!ok) {
        ShowError(dbAktifFirma.lastError());
        return;
    }
    CikisChanged();
}

void frmBakanlikformu::CikisChanged()
{
    if (!datCikis->hasCurrent()) {
        datCari->setRecordset({});
        datUrun->setRecordset({});
        return;
    }
    const QVariant cari = datCikis->value(QStringLiteral("CariID")).variant();
    if (!datCari->open(dbAktifFirma, QStringLiteral("SELECT * FROM tblCari WHERE CariID = ?"), dao::Database::Snapshot, {cari})
        || !datUrun->open(dbAktifFirma, BakanlikUrunSql(), dao::Database::Snapshot, dao::Params().set(QStringLiteral("pCariID"), cari)))
        ShowError(dbAktifFirma.lastError());
}

bool frmBakanlikformu::PrintForm()
{
    if (ui::MsgBox(QStringLiteral("Bu işlem Bakanlık Formu raporunu yazıcıya gönderecektir. Devam etmek istiyor musunuz?"),
                   ui::Buttons::YesNo, ui::Icon::Information)
        != ui::Answer::Yes)
        return false;
    // Where every printout goes ("Yazıcı Ayarları"), on a landscape page of a job of its own: the
    // paper of the printed documents stays as it was.
    printer::CharPrinter& out = printer::defaultPrinter();
    // Drawn at three times the screen's resolution, so that the texts stay sharp on paper.
    constexpr int kScale = 3;
    QImage image(picClient->size() * kScale, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        const WholeColumns whole(grGiris);
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        picClient->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    const bool printed = out.printPage(QPageSize(QPageSize::A4), QPageLayout::Landscape, [&image](QPainter& painter, const QRect& area) {
        painter.drawImage(QRect(area.topLeft(), image.size().scaled(area.size(), Qt::KeepAspectRatio)), image);
    });
    if (!printed)
        ShowError(QStringLiteral("Yazıcıya ulaşılamadı: ") + out.lastError());
    return printed;
}

void frmBakanlikformu::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == KeyF9)
        PrintForm();
    else if (KeyCode == KeyEscape)
        Unload();
}
