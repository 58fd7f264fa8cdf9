/*
 * Lets the user pick a day and a cash box, gathers that day's figures as background work and hands
 * them to a printed report as formulas. The click handler copies the criteria, marks the run and
 * starts the work; when the work ends, ShowReport clears the mark and then either shows the
 * failure or runs the report. The mark m_running ties the two ends together: the unload query
 * refuses to close the screen while it is set, because the finishing callback still uses this
 * object.
 */
#include "cashbank/frmGunlukKasaRaporu.h"

#include "cashbank/mdlGunlukKasa.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/data/Work.h"
#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

frmGunlukKasaRaporu::frmGunlukKasaRaporu() : Screen(ScreenKind::MdiChild)
{
    Label31->hide();
    setWindowTitle(QStringLiteral("Günlük Kasa Raporu"));
    ui::setWindowButtons(this, ui::CloseOnly);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    dtTarih = ui::makeControl<QDateEdit>(this, QStringLiteral("dtTarih"));
    dtTarih->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtTarih->setCalendarPopup(true);
    dbcListe = ui::makeControl<data::DataCombo>(this, QStringLiteral("dbcListe"));
    pbBar = ui::makeControl<QProgressBar>(this, QStringLiteral("pbBar"));
    pbBar->setRange(0, 1000); // tenths, so that steps of 5,8 show
    pbBar->setTextVisible(false);
    cmdRapor = ui::makeControl<QPushButton>(this, QStringLiteral("cmdRapor"));
    cmdRapor->setText(QStringLiteral("&Rapor"));
    cmdKapat = ui::makeControl<QPushButton>(this, QStringLiteral("cmdKapat"));
    cmdKapat->setText(QStringLiteral("&Kapat"));
    setDefaultButton(cmdRapor);
    setCancelButton(cmdKapat);
    QFont buttons(QStringLiteral("MS Sans Serif"));
    buttons.setPointSizeF(8.25);
    cmdRapor->setFont(buttons);
    cmdKapat->setFont(buttons);

    auto form = new QFormLayout;
    form->addRow(QStringLiteral("İŞLEM TARİHİ"), dtTarih);
    form->addRow(QStringLiteral("KASA ADI"), dbcListe);
    auto buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdRapor);
    buttonRow->addWidget(cmdKapat);
    auto layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pbBar);
    layout->addLayout(buttonRow);
    resize(Twips(6120), Twips(2595));

    connect(cmdRapor, &QPushButton::clicked, this, &frmGunlukKasaRaporu::cmdRapor_Click);
    connect(cmdKapat, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmGunlukKasaRaporu::Form_Load()
{
    dtTarih->setDate(QDate::currentDate());
    CenterForm(this, 7);
    // A failed read is only reported; loading goes on with an empty box text, which the report
    // later words as all cash boxes.
    if (!dbcListe->setRowSource(dbAktifFirma, QStringLiteral("Select Adi from tblKasa order by Adi")))
        failure::show(dbAktifFirma.lastError());
    dbcListe->setEditText(QString());
}

void frmGunlukKasaRaporu::Form_Activate()
{
    ui::NormalPointer();
}

// A run in progress keeps the screen open.
void frmGunlukKasaRaporu::Form_QueryUnload(bool& Cancel)
{
    if (m_running)
        Cancel = true;
}

void frmGunlukKasaRaporu::cmdRapor_Click()
{
    // The figures are gathered as a work; a second click meanwhile starts nothing.
    if (data::Work::busy())
        return;
    // Set only after the busy test: if other work were running, the flag would stay on with no
    // ShowReport call to clear it, and the screen could not be closed.
    m_running = true;
    ui::Hourglass();
    pbBar->setValue(0);
    // Day and box are copied from the widgets here and captured by value, so the work itself reads
    // no widget and the report heading names the criteria the figures were computed for, even if
    // the user changes them meanwhile.
    const QDate day = dtTarih->date();
    const QString kasa = dbcListe->currentText();
    data::Work::start<GunlukKasaRaporu>(
        this, pbBar,
        [path = dbAktifFirma.path(), day, kasa](dao::WorkState& state) {
            // The bar moves a step of 5,8 for each sum read.
            qint64 done = 0;
            state.setProgress(done, 1000);
            return dao::withWorkConnection<GunlukKasaRaporu>(state, path, [&](dao::Database& db) {
                return GunlukKasaRaporuHesapla(db, day, kasa, [&] {
                    // The scale is 1000, so 58 is the 5,8 percent step. Seventeen sums bring the
                    // bar to 986; an eighteenth would give 1044 and is held at 1000.
                    done = std::min<qint64>(1000, done + 58);
                    state.setProgress(done, 1000);
                });
            });
        },
        [this, day, kasa](const failure::Result<GunlukKasaRaporu>& figures) { ShowReport(day, kasa, figures); });
}

void frmGunlukKasaRaporu::ShowReport(const QDate& day, const QString& kasa, const failure::Result<GunlukKasaRaporu>& figures)
{
    m_running = false;
    // Restores the pointer set by the click on both ways out, the early return on failure and the
    // end of the report.
    const auto done = qScopeGuard([] { ui::NormalPointer(); });
    if (!figures.ok()) {
        // Work::shows decides whether this failure gets a message; if not, the run ends quietly.
        if (data::Work::shows(figures))
            failure::show(figures.error());
        return;
    }
    const GunlukKasaRaporu& r = figures.value();
    pbBar->setValue(1);
    ReportFormulas formulas;
    formulas.emplace_back(QStringLiteral("Criteria"),
                          QStringLiteral("KASA TARİHİ : ") + dao::formatDate(day) + QStringLiteral("; ")
                              + (kasa.isEmpty() ? QStringLiteral("TÜM KASALAR; ")
                                                : QStringLiteral("KASA ADI : ") + kasa + QStringLiteral(";")));
    // Each name and amount pair becomes one report formula, with the amount already turned into
    // text in the program's amount format.
    for (const auto& [name, value] : GunlukKasaFormulleri(r))
        formulas.emplace_back(name, dao::formatAmount(value, strTutarFormat));
    const failure::Result<bool> run = RunReport(QStringLiteral("rptGunSonuRaporu.rpt"), formulas);
    if (!run.ok())
        failure::show(run.error());
}
