/*
 * Searches stored goods documents by account, depot, item, cash box, pest, batch, numbers,
 * direction and dates, and lists the matches. A changed criterion ends in SearchMovements, which
 * has SearchSql build one grouped statement and opens it on datHareketUst, the source behind
 * grCari. The current row's HareketID is what reopening and deleting work on, and the last
 * statement is kept in m_searchSql for the report. A read can be stopped or can outlive its call,
 * so the criteria being read (m_reading) are held apart from those the list stands for (m_shown),
 * and PutBack returns the boxes to the latter. While m_loading is set, changes to the boxes start
 * no search.
 */
#include "goods/frmMalHareketBul.h"

#include "accounts/CariBildirimi.h"
#include "accounts/frmCariBul.h"
#include "books/LineTotal.h"
#include "goods/frmMalHareket.h"
#include "goods/mdlHareketKaydet.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "books/NameLookup.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stock/frmStokBul.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using data::Format;

// The field names must match the aliases SearchSql selects, and a click on a heading passes the
// same name on as the sort. Adi has to stay at position 0, because the constructor names column 0
// as the one that gives way last. HareketID is selected by the statement but not shown here.
const QList<data::GridColumn> kColumns = {
    {"Adi", "CARİ HES. ADI"},
    {"PersonelID", "PER. KODU"},
    {"Tarih", "TARİH", true, Format::ShortDate},
    {"Tipi", "TİPİ"},
    {"FaturaNo", "FATURA NO"},
    {"KdvSiz", "BRÜT", true, Format::Money2},
    {"KDV", "KDV", true, Format::Grouped2},
    {"Tutar", "TUTAR", true, Format::Money2},
    {"IskontoOrani", "İSK %"},
    {"Iskonto", "İSKONTO", true, Format::Money2},
    {"Vade", "VADE", true, Format::ShortDate},
    {"Referans", "REFERANS KODU"},
    {"Aciklama", "AÇIKLAMA"},
};

// One name criterion: label captions its combo box and listSql fills the box at its first focus. A
// null tag is never read, since Criteria() stops before the entries that have none.
struct Criterion {
    const char* label;
    const char* tag; // the report caption's label; none for pest and batch
    const char* listSql;
};
// The position is the index into dbcListe, and SearchSql and Criteria() count on it: 0 to 3 are
// names looked up to an id, 4 and 5 are compared as text with the line's own columns. Moving an
// entry means changing both methods.
const Criterion kCriteria[6] = {
    {"CARİ HES. ADI", "CARİ HES. ADI", "Select Adi from  tblCari order BY Adi"},
    {"DEPO ADI", "DEPO ADI", "Select Adi from  tblDepo order BY Adi"},
    {"STOK ADI", "STOK ADI", "Select Adi from  tblStok order BY Adi"},
    {"KASA ADI", "KASA ADI", "Select Adi from  tblKasa order BY Adi"},
    {"ZARARLI ADI", nullptr, "Select distinct(Zararli) from tblMalHareketAlt order by Zararli"},
    {"ŞARJ NUMARASI", nullptr, "Select distinct(SarjNo) from tblMalHareketAlt order by SarjNo"},
};

// The dot in the name tells SearchSql that the column is already qualified, so it goes into the
// statement as it stands.
const char kDateOrder[] = "tblMalHareketUst.Tarih";

} // namespace

frmMalHareketBul::frmMalHareketBul() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("ESKİ CARİ HAREKETLER"));
    setWindowTitle(QStringLiteral("ESKİ CARİ HAREKETLER"));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);
    ToolBar = CreateScreenToolbar(this);

    auto search = new QGroupBox(QStringLiteral("CARİ HAREKET ARAMA KRİTERİ"), this);
    auto grid = new QGridLayout(search);
    for (int i = 0; i < 6; ++i) {
        dbcListe[i] = ui::makeControl<data::DataCombo>(search, ui::controlName(QStringLiteral("dbcListe"), i));
        // The six lists fill two columns of three, each taking a label cell and a box cell: index
        // 4 gives row 1, with its label in column 2 and its box in column 3.
        grid->addWidget(new QLabel(QString::fromUtf8(kCriteria[i].label), search), i % 3, (i / 3) * 2);
        grid->addWidget(dbcListe[i], i % 3, (i / 3) * 2 + 1);
        connect(dbcListe[i], &data::DataCombo::Change, this, [this] { SearchMovements(QString::fromLatin1(kDateOrder)); });
        connect(dbcListe[i], &data::DataCombo::Click, this, [this, i](int Area) { dbcListe_Click(i, Area); });
    }
    const char* const numbers[] = {"FATURA NO", "İRSALİYE NO"};
    for (int i = 0; i < 2; ++i) {
        txtFields[i] = ui::makeControl<QLineEdit>(search, ui::controlName(QStringLiteral("txtFields"), i));
        txtFields[i]->setMaxLength(30);
        grid->addWidget(new QLabel(QString::fromUtf8(numbers[i]), search), 3, i * 2);
        grid->addWidget(txtFields[i], 3, i * 2 + 1);
        connect(txtFields[i], &QLineEdit::textChanged, this, [this] { SearchMovements(QString::fromLatin1(kDateOrder)); });
    }
    const char* const options[] = {"&GİRİŞLER", "&ÇIKIŞLAR", "&HEPSİ"};
    auto direction = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optOptions[i] = ui::makeControl<QRadioButton>(search, ui::controlName(QStringLiteral("optOptions"), i));
        optOptions[i]->setText(QString::fromUtf8(options[i]));
        direction->addWidget(optOptions[i]);
        // clicked comes from the user alone, unlike toggled, so the setChecked calls here and in
        // PutBack start no search.
        connect(optOptions[i], &QRadioButton::clicked, this, [this] { SearchMovements(QString::fromLatin1(kDateOrder)); });
    }
    optOptions[2]->setChecked(true);
    grid->addLayout(direction, 4, 0, 1, 4);
    const char* const dates[] = {"İLK TARİH", "SON TARİH", "İMAL TARİHİ", "SON KULLANMA TARİHİ"};
    for (int i = 0; i < 4; ++i) {
        dtTarih[i] = ui::makeControl<ui::DatePicker>(search, ui::controlName(QStringLiteral("dtTarih"), i));
        // Three columns of criteria: they stay within a 1024-pixel screen.
        grid->addWidget(new QLabel(QString::fromUtf8(dates[i]), search), i, 4);
        grid->addWidget(dtTarih[i], i, 5);
        // The event filter sees a key before the date box does, so m_dateTyping already tells
        // whether a digit caused this change. Arrow keys carry no digit, and the date they step to
        // is searched for at once.
        connect(dtTarih[i], &ui::DatePicker::Click, this, [this] {
            // A digit typed into the box waits for the whole date.
            if (m_dateTyping)
                m_datePending = true;
            else
                SearchMovements(QString::fromLatin1(kDateOrder));
        });
        dtTarih[i]->dateEdit()->installEventFilter(this);
        connect(dtTarih[i]->dateEdit(), &QDateEdit::editingFinished, this, [this] {
            // editingFinished also comes when nothing was changed; taking the flag and clearing it
            // in one step limits the search to a date still waiting for one.
            if (std::exchange(m_datePending, false))
                SearchMovements(QString::fromLatin1(kDateOrder));
        });
    }
    // The document dates are always set.
    for (int i = 0; i < 2; ++i) {
        // SearchSql uses these two dates without asking for their check marks, so the user gets no
        // box to clear.
        dtTarih[i]->setChecked(true);
        dtTarih[i]->checkBox()->hide();
    }

    datHareketUst = new data::RecordSource(this);
    grCari = ui::makeControl<data::DataGrid>(this, QStringLiteral("grCari"));
    grCari->setSource(datHareketUst);
    // A search whose read went on past its call.
    connect(datHareketUst, &data::RecordSource::Opened, this, [this](bool ok) {
        // The read that has just finished was started with m_reading, so those criteria are now
        // the ones a later stopped search goes back to.
        if (ok)
            m_shown = m_reading;
        else
            ShowError(datHareketUst->lastError());
        ui::NormalPointer();
    });
    // Stopped, the list stays as it was: so do the criteria it was read by.
    connect(datHareketUst, &data::RecordSource::ReadStopped, this, [this] { PutBack(m_shown); });
    grCari->setColumns(kColumns);
    // The account's name gives way last.
    ui::ColumnFit::of(grCari)->setSubjectColumns({0});
    grCari->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(search);
    layout->addWidget(grCari, 1);

    connect(grCari, &data::DataGrid::HeadClick, this, &frmMalHareketBul::grCari_HeadClick);
    connect(grCari, &data::DataGrid::DblClick, this, &frmMalHareketBul::Reopen);
}

void frmMalHareketBul::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Cari Bul", "separator", "Stok Bul", "separator", "Sil", "separator",
                                 "Duzelt", "separator", "Rapor", "separator", "Detay", "separator", "Kapat"};
}

// Both document dates start at today, so the first list holds today's documents only, and the two
// dates on Miadi start unchecked and set no condition.
void frmMalHareketBul::Form_Load()
{
    // Setting the dates below would otherwise start a search for each box, on criteria only half
    // filled in.
    m_loading = true;
    // Read at their first use: the pests and batches are the distinct values of every line.
    for (int i = 0; i < 6; ++i)
        dbcListe[i]->setRowSourceOnFocus(dbAktifFirma, QString::fromUtf8(kCriteria[i].listSql));
    for (int i = 0; i < 4; ++i)
        dtTarih[i]->setDate(QDate::currentDate());
    dtTarih[2]->setChecked(false);
    dtTarih[3]->setChecked(false);
    m_loading = false;
    setWindowState(windowState() | Qt::WindowMaximized);
    // Must come after m_loading is cleared, as SearchMovements returns at once while it is set.
    SearchMovements(QString::fromLatin1(kDateOrder));
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    ui::NormalPointer();
}

void frmMalHareketBul::Form_Activate()
{
    LocalToolBar();
    PrepareLocalToolbar(ToolBar);
    CenterForm(this, 2);
    ui::NormalPointer();
}

void frmMalHareketBul::Form_Unload()
{
    PrepareMainToolbar();
}

void frmMalHareketBul::ShowError(const QString& description)
{
    failure::show(description);
}

// Guards the actions that need a row: reopening, deleting with F4 and printing with F9.
bool frmMalHareketBul::Empty() const
{
    // Whether the list has a first row: no count of all of them.
    return !datHareketUst->recordset().hasRow(0);
}

void frmMalHareketBul::dbcListe_Click(int Index, int Area)
{
    Q_UNUSED(Index)
    if (Area == data::DataCombo::AreaList)
        SearchMovements(QString::fromLatin1(kDateOrder));
}

namespace {

// The overload is picked by the type of id a look-up returns, which lets the one lambda in
// SearchSql build conditions for text keys and number keys alike.
QString idLiteral(const QString& id)
{
    return dao::quote(id);
}

QString idLiteral(qint32 id)
{
    return QString::number(id);
}

} // namespace

// The grouped statement of the documents that match the criteria: names enter as quoted literals,
// ids as numbers, dates through DateValue.
failure::Result<QString> frmMalHareketBul::SearchSql(const QString& sortField) const
{
    // Each condition is added with a trailing AND, and the document date range, which is always
    // present, closes the clause. With no other criterion set, the range stands alone and the
    // clause is still complete.
    QString where;
    const auto text = [this](int i) { return dbcListe[i]->currentText(); };
    QString failed;
    // A chosen name's condition: its id as a literal; the first look-up that fails ends the search.
    const auto chosen = [&](int i, auto lookup, const char* column) {
        // An empty box sets no condition. After a failed look-up the later ones are not run, so
        // the message returned is that of the first failure.
        if (text(i).isEmpty() || !failed.isEmpty())
            return;
        const auto id = lookup(dbAktifFirma, text(i));
        if (!id.ok())
            failed = id.error();
        else
            where += QStringLiteral("%1=%2 AND ").arg(QLatin1String(column), idLiteral(id.value()));
    };
    chosen(0, GetCariID, "tblMalHareketUst.CariID");
    chosen(1, GetDepoID, "tblMalHareketUst.DepoID");
    chosen(2, GetStokID, "tblMalHareketAlt.StokID");
    chosen(3, GetKasaID, "tblMalHareketUst.KasaID");
    if (!failed.isEmpty())
        return failure::Failed{failed};
    // Conditions on tblMalHareketAlt choose lines before the grouping, so the sums count just the
    // lines that match, not the document's other lines.
    if (!text(4).isEmpty())
        where += QStringLiteral("tblMalHareketAlt.Zararli=%1 AND ").arg(dao::quote(text(4)));
    if (!text(5).isEmpty())
        where += QStringLiteral("tblMalHareketAlt.SarjNo=%1 AND ").arg(dao::quote(text(5)));
    if (!txtFields[0]->text().isEmpty())
        where += QStringLiteral("tblMalHareketUst.FaturaNo=%1 AND ").arg(dao::quote(txtFields[0]->text()));
    if (!txtFields[1]->text().isEmpty())
        where += QStringLiteral("tblMalHareketUst.IrsaliyeNo=%1 AND ").arg(dao::quote(txtFields[1]->text()));
    // The third option, HEPSİ, adds no condition and so lists both directions.
    if (optOptions[0]->isChecked())
        where += QStringLiteral("tblMalHareketUst.Cikis=False AND ");
    else if (optOptions[1]->isChecked())
        where += QStringLiteral("tblMalHareketUst.Cikis AND ");
    if (dtTarih[2]->isChecked())
        where += QStringLiteral("DateValue(tblMalHareketAlt.Miadi)>=DateValue('%1') AND ").arg(dao::formatDate(dtTarih[2]->date()));
    if (dtTarih[3]->isChecked())
        where += QStringLiteral("DateValue(tblMalHareketAlt.Miadi)<=DateValue('%1') AND ").arg(dao::formatDate(dtTarih[3]->date()));
    where += QStringLiteral("(tblMalHareketUst.Tarih>=DateValue('%1') AND tblMalHareketUst.Tarih<=DateValue('%2'))")
                 .arg(dao::formatDate(dtTarih[0]->date()), dao::formatDate(dtTarih[1]->date()));

    // Amounts in ten-thousandths: the lines net of VAT less the header's discount, then with VAT,
    // rounded to kuruş.
    const QString kdvSiz = QStringLiteral(
        "(ROUND(SUM(IFNULL(tblMalHareketAlt.Adet, 0) * (IFNULL(tblMalHareketAlt.Fiyat, 0) - CASE WHEN tblMalHareketAlt.KdvDahil"
        " THEN IFNULL(tblMalHareketAlt.Fiyat, 0) * 1.0 / (100 + IFNULL(tblMalHareketAlt.Kdv, 0)) * IFNULL(tblMalHareketAlt.Kdv, 0)"
        " ELSE 0 END))) - IFNULL(tblMalHareketUst.Iskonto, 0))");
    // The VAT factor, 1.18 for a rate of 18; dividing by 100.0 keeps whole numbers from truncating
    // it to 1. Example: 2 pieces at 118.00 with VAT included are stored as 1180000 each. The VAT
    // part is 1180000 / 118 * 18 = 180000, so the net sum is 2000000 (200.00). Tutar is
    // ROUND(2000000 * 1.18 / 100) * 100 = 2360000 (236.00), where the division by 100 brings
    // ten-thousandths to kuruş for the rounding.
    const QString kdv = QStringLiteral("((100 + IFNULL(tblMalHareketAlt.Kdv, 0)) / 100.0)");
    // Grouped in the order the list is sorted by, the sort's own column first, so that a sort the
    // indexes give (the date's, each document's lines by VAT) reads the rows in one pass and the
    // first ones come at once; a sort by an amount is sorted once its groups are summed.
    const bool byAmount = sortField == QLatin1String("KdvSiz") || sortField == QLatin1String("Tutar");
    // The factor is a grouping term because Tutar multiplies a sum by it, so a group may hold only
    // one rate. A document with lines at 8 and at 18 therefore appears as two rows with the same
    // HareketID.
    QString grouped = QStringLiteral(
        "tblMalHareketUst.HareketID, %1, tblCari.Adi, tblMalHareketUst.PersonelID, tblMalHareketUst.Tarih,"
        " tblMalHareketUst.FaturaNo, tblMalHareketUst.IskontoOrani, tblMalHareketUst.Iskonto,"
        " tblMalHareketUst.Vade, tblMalHareketUst.Referans, tblMalHareketUst.Aciklama, tblMalHareketUst.Cikis").arg(kdv);
    // This form serves the amounts: they are aggregates, which may lead ORDER BY but cannot stand
    // in GROUP BY. The grouping terms after them settle the order of equal amounts.
    QString ordered = sortField + QStringLiteral(", ") + grouped;
    if (!byAmount) {
        // A column of the list by its name is the column of its table.
        QString sortTerm = sortField;
        // Three kinds of sort arrive here. KDV is only an alias and becomes its expression; a name
        // with a dot or a space is already qualified or an expression and stays as it is; a bare
        // one such as FaturaNo becomes tblMalHareketUst.FaturaNo. A column of another table must
        // therefore come qualified, as grCari_HeadClick does for Adi.
        if (sortField == QLatin1String("KDV"))
            sortTerm = kdv;
        else if (!sortField.contains(QLatin1Char('.')) && !sortField.contains(QLatin1Char(' ')))
            sortTerm = QStringLiteral("tblMalHareketUst.") + sortField;
        grouped = ordered = sortTerm + QStringLiteral(", ") + grouped;
    }
    // All five parts go in with one arg call, which does not look again at text it has inserted;
    // in a chain of calls, a typed name containing %4 would be taken for a place to fill. The
    // inner joins leave out a document that has no lines, or whose account, depot or item has no
    // record.
    return QStringLiteral(
               "SELECT tblMalHareketUst.HareketID, tblCari.Adi AS Adi, tblMalHareketUst.PersonelID AS PersonelID,"
               " tblMalHareketUst.Tarih AS Tarih, CASE WHEN tblMalHareketUst.Cikis THEN 'Ç' ELSE 'G' END AS Tipi,"
               " tblMalHareketUst.FaturaNo AS FaturaNo, CAST(%1 AS INTEGER) AS KdvSiz, %2 AS KDV,"
               " CAST(ROUND(%1 * %2 / 100.0) * 100 AS INTEGER) AS Tutar, tblMalHareketUst.IskontoOrani AS IskontoOrani,"
               " tblMalHareketUst.Iskonto AS Iskonto, tblMalHareketUst.Vade AS Vade, tblMalHareketUst.Referans AS Referans,"
               " tblMalHareketUst.Aciklama AS Aciklama"
               " FROM (((tblMalHareketUst INNER JOIN tblCari ON tblMalHareketUst.CariID = tblCari.CariID)"
               " INNER JOIN tblDepo ON tblMalHareketUst.DepoID = tblDepo.DepoID)"
               " INNER JOIN tblMalHareketAlt ON tblMalHareketUst.HareketID = tblMalHareketAlt.HareketID)"
               " INNER JOIN tblStok ON tblMalHareketAlt.StokID = tblStok.StokID"
               " WHERE %3"
               " GROUP BY %4"
               " ORDER BY %5")
        .arg(kdvSiz, kdv, where, grouped, ordered);
}

// Changes of the criteria pass the date order, so a sort chosen by a heading lasts only until the
// next such search.
void frmMalHareketBul::SearchMovements(const QString& sortField)
{
    if (m_loading)
        return;
    ui::Hourglass();
    const failure::Result<QString> search = SearchSql(sortField);
    // A failed look-up ends here, before m_searchSql and the list are touched.
    if (!search.ok()) {
        ShowError(search.error());
        return;
    }
    // The statement is kept here, for the report; a key typed writes nothing to the database.
    m_searchSql = search.value();
    // Stopped with Esc, the list stays as it was; a read that goes on shows its rows once read.
    m_reading = CriteriaTyped();
    // There are four outcomes. True means the rows are in, and their criteria become the shown
    // ones. An error is reported and m_shown stays. Stopped and no longer reading puts the old
    // criteria back. Stopped but still reading changes nothing here: the Opened or ReadStopped
    // handler settles it later.
    if (datHareketUst->open(dbAktifFirma, m_searchSql, dao::Database::Snapshot)) {
        m_shown = m_reading;
    } else if (!datHareketUst->stopped()) {
        ShowError(datHareketUst->lastError());
        return;
    } else if (!datHareketUst->reading()) {
        PutBack(m_shown);
    }
    ui::NormalPointer();
}

// Taken just before the read starts, so m_reading keeps what the statement was built from even if
// the boxes change while the rows come in.
frmMalHareketBul::ListCriteria frmMalHareketBul::CriteriaTyped() const
{
    ListCriteria c;
    for (int i = 0; i < 6; ++i)
        c.lists[std::size_t(i)] = dbcListe[std::size_t(i)]->currentText();
    for (int i = 0; i < 2; ++i)
        c.numbers[std::size_t(i)] = txtFields[std::size_t(i)]->text();
    for (int i = 0; i < 3; ++i)
        if (optOptions[std::size_t(i)]->isChecked())
            c.option = i;
    for (int i = 0; i < 4; ++i) {
        c.dates[std::size_t(i)] = dtTarih[std::size_t(i)]->date();
        c.dated[std::size_t(i)] = dtTarih[std::size_t(i)]->isChecked();
    }
    return c;
}

void frmMalHareketBul::PutBack(const ListCriteria& c)
{
    // The earlier value is restored at the end instead of false, so a call made during loading
    // does not switch the searches on too early.
    const bool loading = std::exchange(m_loading, true); // no search meanwhile
    for (int i = 0; i < 6; ++i)
        if (dbcListe[std::size_t(i)]->currentText() != c.lists[std::size_t(i)])
            dbcListe[std::size_t(i)]->setEditText(c.lists[std::size_t(i)]);
    // setText moves the cursor to the end and drops the undo history even for the same text, so a
    // box that already agrees is left alone.
    for (int i = 0; i < 2; ++i)
        if (txtFields[std::size_t(i)]->text() != c.numbers[std::size_t(i)])
            txtFields[std::size_t(i)]->setText(c.numbers[std::size_t(i)]);
    optOptions[std::size_t(c.option)]->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        dtTarih[std::size_t(i)]->setDate(c.dates[std::size_t(i)]);
        dtTarih[std::size_t(i)]->setChecked(c.dated[std::size_t(i)]);
    }
    // The dates are back to those of the list, so leaving a date box must not start a search for
    // the one given up.
    m_datePending = false;
    m_loading = loading;
}

// A digit typed into a date box changes one part of the date: the list is read once the year is
// typed whole, or when the box is left.
bool frmMalHareketBul::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        for (int i = 0; i < 4; ++i) {
            if (watched != dtTarih[std::size_t(i)]->dateEdit())
                continue;
            const QString text = static_cast<QKeyEvent*>(event)->text();
            const bool digit = text.size() == 1 && text.at(0).isDigit();
            // The press comes before the box takes the digit, so the current section is still the
            // one the digit goes into. The release comes after, when the box holds the new date
            // and its change has been noted in m_datePending.
            if (event->type() == QEvent::KeyPress) {
                m_dateTyping = digit;
                const bool intoYear = dtTarih[std::size_t(i)]->dateEdit()->currentSection() == QDateTimeEdit::YearSection;
                // Counts digits typed in a row into the year: 2, 0, 2, 4 brings it to 4, and the
                // release of the last one starts the search. A digit in the day or month, or any
                // other key, sets it back to 0.
                m_yearDigits = digit && intoYear ? m_yearDigits + 1 : 0;
            } else if (digit && m_datePending && m_yearDigits == 4) {
                // Cleared before the search, or editingFinished would run the same search again
                // when the box is left.
                m_datePending = false;
                SearchMovements(QString::fromLatin1(kDateOrder));
            }
        }
    }
    // The keys are only watched here; the base class decides whether they go on to the box.
    return Screen::eventFilter(watched, event);
}

// Turns the clicked column into a sort SearchSql can use. The order has no descending form, so a
// second click on the same heading reads the list again in the same order.
void frmMalHareketBul::grCari_HeadClick(int ColIndex)
{
    const QString field = grCari->columnField(ColIndex);
    QString order = field;
    // Tipi is computed in the statement and no table has such a column, so the flag behind it is
    // sorted instead. NOT makes a true flag 0, which comes before 1.
    if (field == QLatin1String("Tipi"))
        order = QStringLiteral("NOT tblMalHareketUst.Cikis"); // sales ("Ç") first, as a true flag sorts first
    else if (field == QLatin1String("Adi"))
        order = QStringLiteral("tblCari.Adi");
    else if (field == QLatin1String("Vade"))
        order = QStringLiteral("tblMalHareketUst.Vade");
    SearchMovements(order);
}

// Setting KeyCode to 0 marks the key as used; a key not handled here leaves by the default branch
// with its code unchanged.
void frmMalHareketBul::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyEscape:
        // Cleared before Unload and followed by return, so nothing more is done on a screen that
        // is closing.
        KeyCode = 0;
        Unload();
        return;
    case KeyEnter:
        // In the list Enter opens the document; in the criteria it moves to the next box, as Tab
        // does.
        if (grCari->hasFocus()) {
            Reopen();
        } else {
            SendTab();
        }
        break;
    case KeyF1:
        ui::Hourglass();
        strKaynakForm = QStringLiteral("frmMalHareketBul");
        Screens::get<frmCariBul>()->ShowModal();
        break;
    case KeyF2:
        ui::Hourglass();
        strKaynakForm = QStringLiteral("frmMalHareketBul");
        Screens::get<frmStokBul>()->Show();
        break;
    case KeyF4:
        // F4 deletes only with no modifier held, so a combination such as Alt+F4 does not lead to
        // the delete question.
        if (Shift == 0 && !Empty())
            DeleteDocument();
        break;
    case KeyF5:
    case KeyF12:
        Reopen();
        break;
    case KeyF9:
        if (!Empty())
            PrintList();
        break;
    default:
        return;
    }
    KeyCode = 0;
}

void frmMalHareketBul::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown has already acted on Enter; its character is dropped so that the key does not
    // work twice.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

void frmMalHareketBul::Reopen()
{
    // The id is read from the current row, so an empty list has nothing to open. Double-click and
    // the keys all come through here, and not every caller checks first.
    if (Empty())
        return;
    ui::Hourglass();
    Screens::get<frmMalHareket>()->EditDocument(qint32(datHareketUst->value(QStringLiteral("HareketID")).asLong()));
}

// The whole document goes: header, lines and down payment.
void frmMalHareketBul::DeleteDocument()
{
    // No is the default answer, so an Enter pressed by habit deletes nothing.
    if (ui::MsgBox(QStringLiteral("Bu kaydı silmek istediğinize emin misiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    ui::Hourglass();
    const failure::Result<> deleted =
        DeleteGoodsDocument(dbAktifFirma, qint32(datHareketUst->value(QStringLiteral("HareketID")).asLong()));
    // On failure the method stops before the notice and the new search, so no change is announced
    // that did not take place.
    if (!deleted.ok()) {
        ShowError(deleted.error());
        return;
    }
    CariBildirimi::HareketlerDegisti({QString()});
    // Reading again removes every row of the document, which may have had one for each VAT rate.
    SearchMovements(QString::fromLatin1(kDateOrder));
    ui::NormalPointer();
}

// Builds the report's caption from the boxes, for example "FATURA NO : 15 ; Tipi : HEPSİ ; TARİH :
// ", then the two document dates. Pest, batch and the two dates on Miadi are left out, though they
// do narrow the rows printed.
QString frmMalHareketBul::Criteria() const
{
    QString criteria;
    for (int i = 0; i < 4; ++i)
        if (!dbcListe[i]->currentText().isEmpty())
            criteria += QString::fromUtf8(kCriteria[i].tag) + QStringLiteral(" : ") + dbcListe[i]->currentText() + QStringLiteral(" ; ");
    const char* const numbers[] = {"FATURA NO", "İRSALİYE NO"};
    for (int i = 0; i < 2; ++i)
        if (!txtFields[i]->text().isEmpty())
            criteria += QString::fromUtf8(numbers[i]) + QStringLiteral(" : ") + txtFields[i]->text() + QStringLiteral(" ; ");
    for (QRadioButton* o : optOptions)
        if (o->isChecked())
            criteria += QStringLiteral("Tipi : ") + QString(o->text()).remove(QLatin1Char('&')) + QStringLiteral(" ; ");
    criteria += QStringLiteral("TARİH : ") + dao::formatDate(dtTarih[0]->date()) + QStringLiteral(" - ")
        + dao::formatDate(dtTarih[1]->date()) + QStringLiteral(" ;");
    return criteria;
}

void frmMalHareketBul::PrintList()
{
    // The report runs the last search's statement, with its order.
    if (const failure::Result<bool> run =
            RunReport(QStringLiteral("rptEskiCariHareketlerRaporu.rpt"), {{QStringLiteral("Criteria"), Criteria()}}, m_searchSql);
        !run.ok())
        ShowError(run.error());
    ui::NormalPointer();
}
