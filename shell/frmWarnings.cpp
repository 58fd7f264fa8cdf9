/*
 * Lists overdue payments, collections and pending work for a range of dates, with two totals
 * below. Loading the screen or changing a date arms a timer; its handler empties the list and
 * starts a background read on a connection of its own, and the result comes back to Collected,
 * which fills the model and the totals. The model keeps the raw items and makes their texts on
 * demand, while a delegate makes room for long work texts. blnEditMode remembers whether a filled
 * list has been shown since loading, which decides if an empty result closes the screen.
 */
#include "shell/frmWarnings.h"
#include "shell/OverdueItems.h"

#include "platform/dao/Database.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
#include "platform/sound/Sound.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "books/mdlYaziyla.h"

#include <QAbstractTableModel>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

// Wait between the last date change and the fill, in milliseconds.
constexpr int kFillDelayMs = 400;
// hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1 reader.
// A count of 8 gives 8, and 32 gives 12.
const int kReaders = int(std::clamp(std::thread::hardware_concurrency(), 1u, 12u));

QString weekdayName(const QDate& date)
{
    // Built once, on the first call. Qt numbers the days from 1 for Monday to 7 for Sunday, so a
    // Wednesday, 3, is entry 2. An invalid date has day 0 and would index before the list, hence
    // the test below.
    static const QStringList names = [] {
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        QStringList list;
        for (int day = 1; day <= 7; ++day)
            list.append(dao::trUpper(turkish.dayName(day, QLocale::LongFormat)));
        return list;
    }();
    return date.isValid() ? names.at(date.dayOfWeek() - 1) : QString();
}

// The rows whose work does not fit its column on one line are two lines high, broken at blanks.
class TwoLineWork : public QStyledItemDelegate {
public:
    explicit TwoLineWork(QTreeView* view) : QStyledItemDelegate(view), m_view(view) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The height is judged by the work column whichever cell is asked, so the cells of a row
        // agree. With a line spacing of 15 pixels a cut text asks for at least 34.
        const QModelIndex work = index.siblingAtColumn(kWorkColumn);
        if (ui::ColumnFit::isCut(m_view, work.data().toString(), m_view->header()->sectionSize(kWorkColumn)))
            size.setHeight(std::max(size.height(), m_view->fontMetrics().lineSpacing() * 2 + 4));
        return size;
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Without wrapping, the second line that sizeHint makes room for would stay empty.
        if (index.column() == kWorkColumn)
            option->features |= QStyleOptionViewItem::WrapText;
    }
    // Must match the column that OverdueListModel fills with islem, case 2 in data().
    static constexpr int kWorkColumn = 2;

private:
    QTreeView* m_view;
};

} // namespace

// The due items as the list shows them; a row's texts are made when the view asks for them, so
// that a list of any length is set in one step.
class OverdueListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(std::vector<OverdueItem> items, const QString& amountFormat)
    {
        // The reset brackets the swap, so the view drops its old indexes and asks for the rows
        // anew. An empty vector clears the list.
        beginResetModel();
        m_items = std::move(items);
        m_format = amountFormat;
        endResetModel();
    }
    const std::vector<OverdueItem>& items() const { return m_items; }

    // An item has no children: for a valid parent both counts are 0, which keeps the tree view
    // flat.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= m_items.size())
            return {};
        // Columns 4 and 5 hold the amounts and are aligned to the right.
        if (role == Qt::TextAlignmentRole)
            return index.column() >= 4 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        if (role != Qt::DisplayRole)
            return {};
        const OverdueItem& item = m_items[size_t(index.row())];
        switch (index.column()) {
        // An item without a valid due date leaves both the date and the weekday blank.
        case 0:
            return item.vade.isValid() ? dao::formatDate(item.vade) : QString();
        case 1:
            return weekdayName(item.vade);
        case 2:
            return item.islem;
        case 3:
            return RemoveLineBreaks(item.aciklama);
        case 4:
            return dao::formatAmount(item.odenecek, m_format);
        default:
            return dao::formatAmount(item.alinacak, m_format);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList labels = {QStringLiteral("Tarih"),    QStringLiteral("Günü"),     QStringLiteral("İşlem"),
                                           QStringLiteral("Açıklama"), QStringLiteral("Ödenecek"), QStringLiteral("Alınacak")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < labels.size())
            return labels.at(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<OverdueItem> m_items;
    QString m_format;
};

frmWarnings::frmWarnings() : Screen(ScreenKind::MdiChild)
{
    setWindowTitle(QStringLiteral("İŞLEMİ GECİKEN ÖDEME/TAHSİLATLAR VE YAPILACAK İŞLER"));
    ui::setWindowButtons(this, ui::CloseOnly);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    setFont(font);

    auto pctHeader = ui::makeControl<QWidget>(this, QStringLiteral("pctHeader"));
    pctHeader->setAutoFillBackground(true);
    pctHeader->setStyleSheet(QStringLiteral("#pctHeader { background: #4F73D2; }"));
    auto picture8 = ui::makeControl<QWidget>(pctHeader, QStringLiteral("Picture8"));
    picture8->setStyleSheet(QStringLiteral("#Picture8 { background: #29469A; }"));
    Label31->setParent(picture8);
    Label31->setText(QStringLiteral("İŞLEMİ GECİKEN ÖDEME/TAHSİLATLAR VE YAPILACAK İŞLER"));
    Label31->setStyleSheet(QStringLiteral("color: white; font: bold 12pt \"Times New Roman\";"));
    (new QVBoxLayout(picture8))->addWidget(Label31);
    (new QVBoxLayout(pctHeader))->addWidget(picture8);

    Label1 = ui::makeControl<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("İŞLEM TARİHİ"));
    ui::makeControls(dtTarih, this, QStringLiteral("dtTarih"));
    for (QDateEdit* d : dtTarih) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    Label2 = ui::makeControl<QLabel>(this, QStringLiteral("Label2"));
    Label2->setText(QStringLiteral("ARASI"));

    lswWarnings = ui::makeControl<QTreeView>(this, QStringLiteral("lswWarnings"));
    m_items = new OverdueListModel(this);
    lswWarnings->setModel(m_items);
    ui::ColumnFit::attach(lswWarnings);
    ui::ColumnFit::of(lswWarnings)->setSubjectColumns({TwoLineWork::kWorkColumn}); // what is due, read whole
    lswWarnings->setItemDelegate(new TwoLineWork(lswWarnings));
    // Row heights depend on the width of the work column, and the view keeps the heights it has
    // worked out, so a resized column needs a new layout.
    connect(lswWarnings->header(), &QHeaderView::sectionResized, lswWarnings, [this] { lswWarnings->doItemsLayout(); });
    lswWarnings->setRootIsDecorated(false);
    lswWarnings->setItemsExpandable(false);

    Label3 = ui::makeControl<QLabel>(this, QStringLiteral("Label3"));
    Label3->setText(QStringLiteral("TOPLAM"));
    lblOdenecek = ui::makeControl<QLabel>(this, QStringLiteral("lblOdenecek"));
    lblAlinacak = ui::makeControl<QLabel>(this, QStringLiteral("lblAlinacak"));
    for (QLabel* l : {lblOdenecek, lblAlinacak}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }

    tmrInitalize = new QTimer(this);
    tmrInitalize->setObjectName(QStringLiteral("tmrInitalize"));
    tmrInitalize->setInterval(kFillDelayMs);
    connect(tmrInitalize, &QTimer::timeout, this, [this] { tmrInitalize_Timer(); });
    // Starting a running timer begins its wait again: changes at 0, 150 and 300 ms lead to one
    // fill, at about 700 ms.
    for (QDateEdit* d : dtTarih)
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (isLoaded())
                tmrInitalize->start();
        });

    auto range = new QHBoxLayout();
    range->addWidget(Label1);
    range->addWidget(dtTarih[0]);
    range->addWidget(dtTarih[1]);
    range->addWidget(Label2);
    range->addStretch();
    auto totals = new QHBoxLayout();
    totals->addStretch();
    totals->addWidget(Label3);
    totals->addWidget(lblOdenecek);
    totals->addWidget(lblAlinacak);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(pctHeader);
    layout->addLayout(range);
    layout->addWidget(lswWarnings, 1);
    layout->addLayout(totals);
}

void frmWarnings::Form_Load()
{
    resize(Twips(12450), Twips(7620));
    CenterForm(this, 6);
    const QString picture = AppPath() + QStringLiteral("/TALNIXOP.jpg");
    if (QFile::exists(picture))
        lswWarnings->viewport()->setStyleSheet(
            QStringLiteral("background-image: url(\"%1\");").arg(QString(picture).replace(QLatin1Char('"'), QString())));
    // The early start date takes in what fell due long ago; the list runs up to today until the
    // user changes the range.
    dtTarih[0]->setDate(QDate(1900, 1, 1));
    dtTarih[1]->setDate(QDate::currentDate());
    tmrInitalize->start();
}

void frmWarnings::Form_Activate()
{
    ui::NormalPointer();
}

void frmWarnings::Form_Unload()
{
    // A fill still waiting must not start on a closed screen, and the next load has to begin again
    // with the first-fill rule of Collected.
    tmrInitalize->stop();
    blnEditMode = false;
}

void frmWarnings::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == KeyEscape)
        Unload();
}

void frmWarnings::tmrInitalize_Timer()
{
    // A fill runs once per arming: a failing fill is not repeated by the timer.
    tmrInitalize->stop();
    // The hourglass stays until the read is over; the callback, Collected and the branch for a
    // work that did not start put the pointer back.
    ui::Hourglass();
    m_items->setItems({}, strTutarFormat);

    // The list is read on a work while the windows go on; Esc stops the fill and closes the list,
    // as it closes it otherwise.
    struct Read {
        // Starts as a failure, so a read that was not carried out cannot pass for a successful
        // empty list.
        failure::Result<> collected = failure::Failed{failure::unexplained()};
        std::vector<OverdueItem> items;
    };
    // The path and the dates are copied into the closure here, on the window's thread, because
    // widgets must not be touched from the worker.
    const bool started = data::Work::start<std::shared_ptr<Read>>(
        this, nullptr,
        [path = dbAktifFirma.path(), from = dtTarih[0]->date(), to = dtTarih[1]->date()](
            dao::WorkState& state) -> failure::Result<std::shared_ptr<Read>> {
            dao::WorkConnection work(state, path);
            if (!work.isOpen())
                return failure::Failed{work.openError()};
            // The outcome travels beside the items inside a successful result, so rows gathered
            // before an error still reach the list. A collection that failed because of a stop
            // goes back as a failure instead.
            auto read = std::make_shared<Read>();
            // Latest due date first, read side by side: a decade of a big dealer has many.
            read->collected = CollectOverdueItems(work.db(), from, to, read->items, kReaders, &state);
            if (!read->collected.ok() && state.stopped())
                return data::Work::stopped();
            return read;
        },
        [this](const failure::Result<std::shared_ptr<Read>>& read) {
            // A failure that Work does not show closes the screen without a message; the others
            // are told and leave it open.
            if (!read.ok() && !data::Work::shows(read)) {
                ui::NormalPointer();
                Unload();
                return;
            }
            if (!read.ok()) {
                ui::NormalPointer();
                ui::MsgBox(read.error());
                return;
            }
            Collected(read.value()->collected, std::move(read.value()->items));
        });
    if (!started)
        ui::NormalPointer();
}

void frmWarnings::Collected(const failure::Result<>& collected, std::vector<OverdueItem> items)
{
    // The rows handed over are still shown, but the totals are left alone, since sums over part of
    // the list would mislead.
    if (!collected.ok()) {
        m_items->setItems(std::move(items), strTutarFormat);
        ui::NormalPointer();
        ui::MsgBox(collected.error());
        return;
    }

    dao::Currency odenecek, alinacak;
    for (const OverdueItem& item : items) {
        odenecek += item.odenecek;
        alinacak += item.alinacak;
    }
    // Taken before the move below, after which items no longer tells whether the result was empty.
    const bool empty = items.empty();
    m_items->setItems(std::move(items), strTutarFormat);
    lblOdenecek->setText(dao::formatAmount(odenecek, strTutarFormat));
    lblAlinacak->setText(dao::formatAmount(alinacak, strTutarFormat));

    // First good fill since loading: with nothing due the screen closes itself, otherwise the
    // sound plays once. Later fills keep the screen open even when empty, so the user can try
    // other dates.
    if (!blnEditMode) {
        if (empty) {
            ui::NormalPointer();
            Unload();
            return;
        }
        sound::PlayWave(AppPath() + QStringLiteral("/uyari.wav"));
        blnEditMode = true;
    }
    ui::NormalPointer();
}
