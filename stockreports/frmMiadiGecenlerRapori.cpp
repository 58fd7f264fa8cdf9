/*
 * Lists products whose expiry date lies on one side of a chosen day, and prints that list. F6
 * builds the statement from the date field and the caption of cmdOlcut and opens it on datStok;
 * ExpiryRead then takes the result, whether the read ended at once or later, and enables printing
 * when there is a row. m_searched holds the statement asked for, m_sql the one whose list has
 * arrived, and F9 prints the second.
 */
#include "stockreports/frmMiadiGecenlerRapori.h"

#include "platform/dao/Dates.h"
#include "platform/data/DataGrid.h"
#include "platform/data/RecordSource.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "stockreports/mdlStokRaporlari.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QList<data::GridColumn> kColumns = {
    {"mStokID", "BARKODU"}, {"mGiren", "mGiren", true, data::Format::Grouped2}, {"mCikan", "mCikan", true, data::Format::Grouped2},
    {"Miadi", "MİADI"},     {"Firma", "ÜRETİCİ FİRMA"},                          {"Adi", "İLAÇ ADI"},
    {"IlacGrubu", "GRUBU"}, {"Ambalaji", "AMBALAJI"},                            {"Net", "ELDEKİ", true, data::Format::Grouped2},
};

} // namespace

frmMiadiGecenlerRapori::frmMiadiGecenlerRapori() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("İLAÇ MİAD RAPORU"));
    setWindowTitle(QStringLiteral("İLAÇ MİAD RAPORU"));
    ui::setWindowButtons(this, ui::MinimiseButton);
    ToolBar = CreateScreenToolbar(this);
    mskTarih = ui::makeControl<QLineEdit>(this, QStringLiteral("mskTarih"));
    // With this mask an untouched field reads as its dots alone, not as an empty string, so
    // validity is tested by parsing the text and not by checking for emptiness.
    mskTarih->setInputMask(QStringLiteral("99.99.9999;_"));
    mskTarih->installEventFilter(this);
    cmdOlcut = ui::makeControl<QPushButton>(this, QStringLiteral("cmdOlcut"));
    cmdOlcut->setText(QStringLiteral("ÖNCE"));
    datStok = new data::RecordSource(this);
    DBGrid1 = ui::makeControl<data::DataGrid>(this, QStringLiteral("DBGrid1"));
    DBGrid1->setSource(datStok);
    connect(datStok, &data::RecordSource::Opened, this, &frmMiadiGecenlerRapori::ExpiryRead);
    DBGrid1->setColumns(kColumns);

    auto sentence = new QHBoxLayout;
    sentence->addWidget(new QLabel(QStringLiteral("MİADI"), this));
    sentence->addWidget(mskTarih);
    sentence->addWidget(new QLabel(QStringLiteral("TARİHİNDEN"), this));
    sentence->addWidget(cmdOlcut);
    sentence->addWidget(new QLabel(QStringLiteral("OLAN İLAÇLARI GÖSTER"), this));
    sentence->addStretch(1);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addLayout(sentence);
    layout->addWidget(DBGrid1, 1);
    resize(900, 560);

    // The caption is where the direction is kept: SearchExpiry compares it with ÖNCE and the
    // printout's heading repeats it. A changed word must be changed here and in that comparison
    // together, or searches silently take the other side.
    connect(cmdOlcut, &QPushButton::clicked, this, [this] {
        cmdOlcut->setText(cmdOlcut->text() == QStringLiteral("ÖNCE") ? QStringLiteral("SONRA") : QStringLiteral("ÖNCE"));
    });
}

void frmMiadiGecenlerRapori::Form_Load()
{
    ui::NormalPointer();
    mskTarih->setText(dao::formatDate(QDate::currentDate()));
    CenterForm(this, 7);
}

void frmMiadiGecenlerRapori::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    SetRapor(false); // after every return the report needs a new search
    ui::NormalPointer();
}

bool frmMiadiGecenlerRapori::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the field with something that is no date, such as a half-filled mask, puts today's
    // date in. The event is passed on to Screen's filter either way.
    if (watched == mskTarih && event->type() == QEvent::FocusOut && !dao::parseDate(mskTarih->text()).isValid())
        mskTarih->setText(dao::formatDate(QDate::currentDate()));
    return Screen::eventFilter(watched, event);
}

void frmMiadiGecenlerRapori::LocalToolBar()
{
    strToolBarKeys = QStringList{"separator", "Bul", "separator", "Rapor", "separator", "Kapat"};
}

void frmMiadiGecenlerRapori::SetRapor(bool enabled)
{
    // F9 calls PrintExpiryReport without passing through the toolbar, so disabling the button
    // would not stop it; the flag set at the end does. Changing both through this method keeps
    // them equal.
    for (QAction* a : ToolBar->actions())
        if (a->objectName() == QLatin1String("Rapor"))
            a->setEnabled(enabled);
    m_raporEnabled = enabled;
}

bool frmMiadiGecenlerRapori::RaporEnabled() const
{
    return m_raporEnabled;
}

void frmMiadiGecenlerRapori::SearchExpiry()
{
    ui::Hourglass();
    QDate tarih = dao::parseDate(mskTarih->text());
    // F6 can be pressed with the focus still in the field, before eventFilter has corrected the
    // date, so the check is repeated here.
    if (!tarih.isValid()) {
        tarih = QDate::currentDate();
        mskTarih->setText(dao::formatDate(tarih));
    }
    const QString sql = MiadSql(tarih, cmdOlcut->text() == QStringLiteral("ÖNCE"));
    m_searched = sql;
    // The grid's read runs as a work over it and stops on Esc; a stopped read leaves the list as
    // it was, a longer one ends in ExpiryRead.
    const bool opened = datStok->open(dbAktifFirma, sql, dao::Database::Snapshot);
    // Neither m_sql nor the Rapor state has been touched at this point, so after a stopped read F9
    // still uses the statement of the list that stays on screen.
    if (!opened && datStok->stopped()) {
        ui::NormalPointer();
        return;
    }
    ExpiryRead(opened);
}

void frmMiadiGecenlerRapori::ExpiryRead(bool opened)
{
    if (!opened) {
        ui::NormalPointer();
        ui::MsgBox(datStok->lastError(), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    // Kept for the printout, which writes it into Genel: a search writes nothing.
    m_sql = m_searched;
    // Whether the list has a row, without counting every row of it (a second pass over the lines).
    SetRapor(datStok->hasCurrent());
    ui::NormalPointer();
}

void frmMiadiGecenlerRapori::PrintExpiryReport()
{
    // The flag is set only by a read that gave a row, after m_sql was filled, so past this check
    // m_sql holds the statement of a list that was read.
    if (!m_raporEnabled)
        return;
    const failure::Result<bool> run = RunReport(QStringLiteral("rptilacmiadraporu.rpt"),
                                                {{QStringLiteral("Criteria"), QStringLiteral("MİADI ") + mskTarih->text() + QStringLiteral(" TARİHİNDEN ")
                                                                                  + cmdOlcut->text() + QStringLiteral(" OLAN İLAÇLAR")}},
                                                m_sql);
    if (!run.ok())
        failure::show(run.error());
    ui::NormalPointer();
}

void frmMiadiGecenlerRapori::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyF6:
        SearchExpiry();
        break;
    case KeyF9:
        PrintExpiryReport();
        break;
    case KeyEscape:
        Unload();
        break;
    default:
        break;
    }
}
