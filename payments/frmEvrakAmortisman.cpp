/*
 * Keeps the list of documents in the grid itself: the cell texts are the data, with no second copy
 * beside them and nothing saved. Ekle, Sil and Temizle each change the rows and then end in
 * AfterChange, which reads the cells back, has ValorHesapla work out the days and rewrites the two
 * result labels. Whatever Ekle writes into a cell must therefore stay readable to dao::parseAmount
 * and to ValorHesapla. The event filter selects an entry box's text on focus and reformats the
 * amount when the box is left.
 */
#include "payments/frmEvrakAmortisman.h"

#include "payments/mdlValor.h"
#include "platform/dao/Currency.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/NumberBox.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Both texts serve twice: alone as the label without a result, and as the prefix of the computed
// value in AfterChange.
const QString kGun = QStringLiteral("Ortalama Gün : ");
const QString kTarih = QStringLiteral("Hesaplanan Tarih : ");

} // namespace

frmEvrakAmortisman::frmEvrakAmortisman() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("EVRAK VALÖR HESABI"));
    setWindowTitle(QStringLiteral("EVRAK VALÖR HESABI"));
    mskTarih = ui::makeControl<QLineEdit>(this, QStringLiteral("mskTarih"));
    mskTarih->setInputMask(QStringLiteral("99.99.9999;_"));
    txtMiktar = ui::makeControl<QLineEdit>(this, QStringLiteral("txtMiktar"));
    txtMiktar->setAlignment(Qt::AlignRight);
    ui::readNumbers(txtMiktar, ui::NumberKind::Amount);
    txtMiktar->setText(QStringLiteral("0,00"));
    // The order is fixed by the connections below: 0 adds, 1 removes, 2 clears.
    const char* const captions[] = {"&Ekle", "&Sil", "&Temizle"};
    for (int i = 0; i < 3; ++i) {
        btnButtons[i] = ui::makeControl<QPushButton>(this, ui::controlName(QStringLiteral("btnButtons"), i));
        btnButtons[i]->setText(QString::fromUtf8(captions[i]));
    }
    Grid = ui::makeControl<QTableWidget>(this, QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    ui::ColumnFit::attach(Grid);
    lblGun = ui::makeControl<QLabel>(this, QStringLiteral("lblGun"));
    lblTarih = ui::makeControl<QLabel>(this, QStringLiteral("lblTarih"));
    lblGun->setText(kGun);
    lblTarih->setText(kTarih);

    auto entry = new QGridLayout;
    entry->addWidget(new QLabel(QStringLiteral("Tarih"), this), 0, 0);
    entry->addWidget(mskTarih, 1, 0);
    entry->addWidget(new QLabel(QStringLiteral("Miktar"), this), 0, 1);
    entry->addWidget(txtMiktar, 1, 1);
    auto buttons = new QHBoxLayout;
    for (QPushButton* b : btnButtons)
        buttons->addWidget(b);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    layout->addWidget(Grid, 1);
    layout->addWidget(lblGun);
    layout->addWidget(lblTarih);
    setFixedSize(Twips(6045), Twips(5475));
    ui::setWindowButtons(this, ui::CloseOnly);

    connect(btnButtons[0], &QPushButton::clicked, this, &frmEvrakAmortisman::Ekle);
    connect(btnButtons[1], &QPushButton::clicked, this, &frmEvrakAmortisman::Sil);
    connect(btnButtons[2], &QPushButton::clicked, this, &frmEvrakAmortisman::Temizle);
}

void frmEvrakAmortisman::Form_Load()
{
    GridTasarla();
    CenterForm(this, 7);
}

void frmEvrakAmortisman::Form_Activate()
{
    ui::NormalPointer();
}

void frmEvrakAmortisman::GridTasarla()
{
    // QTableWidget::clear() drops the items and the header texts but keeps the row count, so the
    // rows are removed separately and the headers set again.
    Grid->clear();
    Grid->setRowCount(0);
    Grid->setColumnCount(3);
    Grid->setHorizontalHeaderLabels({QString(), QStringLiteral("TARİH"), QStringLiteral("MİKTAR")});
    Grid->setColumnWidth(0, Twips(400));
    Grid->setColumnWidth(1, Twips(1300));
    Grid->setColumnWidth(2, Twips(1300));
}

void frmEvrakAmortisman::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    if (KeyCode == KeyEnter) {
        KeyCode = 0;
        SendTab();
    } else if (KeyCode == KeyEscape) {
        KeyCode = 0;
        Unload();
    }
}

void frmEvrakAmortisman::Ekle()
{
    ui::settleDateBox(mskTarih);
    // With its input mask, an unfilled box still returns the two dots "..", so they are removed
    // before the test for emptiness.
    if (QString(mskTarih->text()).remove(QLatin1Char('.')).trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Evrak tarihi girilmemiş"), ui::Buttons::OK, ui::Icon::Information);
        mskTarih->setFocus();
        return;
    }
    // Text that does not parse counts as zero and gets the same message as a missing amount.
    const dao::Currency miktar = dao::parseAmount(txtMiktar->text()).value_or(dao::Currency());
    if (miktar.isZero()) {
        ui::MsgBox(QStringLiteral("Evrak tutarı girilmemiş"), ui::Buttons::OK, ui::Icon::Information);
        txtMiktar->setFocus();
        return;
    }
    if (Grid->rowCount() >= kEnFazlaEvrak) {
        ui::MsgBox(QStringLiteral("Listeye en fazla 255 evrak girilebilir."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    const int row = Grid->rowCount();
    Grid->insertRow(row);
    auto date = new QTableWidgetItem(mskTarih->text());
    date->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // AfterChange later parses this formatted text, so the average works with the amount as
    // displayed. With two decimals in strTutarFormat, a typed 10,129 would weigh in as 10,13.
    auto amount = new QTableWidgetItem(dao::formatAmount(miktar, strTutarFormat));
    amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Grid->setItem(row, 1, date);
    Grid->setItem(row, 2, amount);
    // Column 0 is left without an item here; AfterChange numbers the rows.
    mskTarih->clear();
    mskTarih->setFocus();
    txtMiktar->setText(QStringLiteral("0,00"));
    AfterChange();
}

void frmEvrakAmortisman::Sil()
{
    // currentRow() is -1 when no row is current; then nothing is removed and the result is merely
    // worked out again.
    const int row = Grid->currentRow();
    if (row >= 0 && row < Grid->rowCount())
        Grid->removeRow(row);
    AfterChange();
}

void frmEvrakAmortisman::Temizle()
{
    GridTasarla();
    AfterChange();
}

void frmEvrakAmortisman::AfterChange()
{
    // Reset first, so that an empty list or a calculation without a result does not leave the
    // previous figures standing.
    lblTarih->setText(kTarih);
    lblGun->setText(kGun);
    if (Grid->rowCount() == 0)
        return;
    std::vector<ValorSatiri> rows;
    for (int r = 0; r < Grid->rowCount(); ++r) {
        // Renumbered from the top because a removal shifts the rows below it: after row 2 of 3
        // goes, the old 3 becomes 2. The table owns the new item and deletes the one it replaces.
        Grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        const QTableWidgetItem* date = Grid->item(r, 1);
        const QTableWidgetItem* amount = Grid->item(r, 2);
        rows.push_back({date ? date->text() : QString(),
                        dao::parseAmount(amount ? amount->text() : QString()).value_or(dao::Currency())});
    }
    // Read once, so the day count and the resulting date start from the same day even if midnight
    // passes in between.
    const QDate today = QDate::currentDate();
    if (const std::optional<int> g = ValorHesapla(rows, today)) {
        lblGun->setText(kGun + QString::number(*g));
        lblTarih->setText(kTarih + UzunTarih(today.addDays(*g)));
    }
}

bool frmEvrakAmortisman::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = Screen::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && (watched == mskTarih || watched == txtMiktar)) {
        // Delayed until the event loop runs again: a mouse click that gives the focus also places
        // the cursor, which would undo a selection made right now.
        QTimer::singleShot(0, this, [watched] { static_cast<QLineEdit*>(watched)->selectAll(); });
    } else if (event->type() == QEvent::FocusOut && watched == txtMiktar) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a context menu or switching to another window also takes the focus; the
        // half-typed amount is left alone then.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            txtMiktar->setText(dao::formatAmount(dao::parseAmount(txtMiktar->text()).value_or(dao::Currency()), strTutarFormat));
    }
    return handled;
}
