/*
 * Lets the user pick one of the companies in the registry database and proves its file readable
 * before the login gets it. Activation reopens the registry and fills the list; selecting a row
 * clears the row's state, reads its record and has the file probed off the screens' thread. The
 * outcome comes back through ShowProbe, which sets m_valid or m_restorable, and those two flags
 * decide whether a choice goes to the login, to an offer of the rolling copy or nowhere. A choice
 * made while the check still runs is remembered and resumed from ShowProbe. blnUnloadMode
 * separates closing this screen from ending the program.
 */
#include "shell/frmFirmaSec.h"

#include "platform/data/RecordSource.h"
#include "platform/data/Work.h"
#include "platform/errors/Failure.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/MdlAcilisMain.h"
#include "shell/MdlFirmaAc.h"
#include "shell/mdlGenel.h"
#include "shell/mdlVeritabani.h"
#include "shell/frmFirmaIslemleri.h"
#include "shell/frmLogin.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

bool frmFirmaSec::s_gizliler = false;

namespace {

// What the information line adds when the rolling copy can take the database's place.
QString restoreHint()
{
    return QStringLiteral(" Son yedeğini geri yüklemek için \"Firma Seç\" düğmesine basınız.");
}

// The technical part of a failure's text (what it gives in brackets), or the whole text.
QString detailOf(const QString& text)
{
    // Cuts from the first " (" to a closing bracket at the very end: "Bozuk (code 11)" has its
    // match at 5, mid(7) gives "code 11)" and chopped(1) leaves "code 11". A text that lacks
    // either mark comes back unchanged.
    const qsizetype open = text.indexOf(QLatin1String(" ("));
    return open >= 0 && text.endsWith(QLatin1Char(')')) ? text.mid(open + 2).chopped(1) : text;
}

} // namespace

frmFirmaSec::frmFirmaSec() : Screen(ScreenKind::TopLevel)
{
    setObjectName(QStringLiteral("frmFirmaSec"));
    setWindowTitle(QStringLiteral("Aktif Firma Seçimi"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    ui::setWindowButtons(this, ui::CloseOnly);
    Label31->hide();

    lsFirma = ui::makeControl<QListWidget>(this, QStringLiteral("lsFirma"));
    QFont listFont = lsFirma->font();
    listFont.setPointSizeF(9.75);
    listFont.setBold(true);
    lsFirma->setFont(listFont);
    ui::makeControls(cmdCommands, this, QStringLiteral("cmdCommands"));
    cmdCommands[0]->setText(QStringLiteral("Firma &Seç"));
    cmdCommands[1]->setText(QStringLiteral("&Firma Sil"));
    cmdCommands[2]->setText(QStringLiteral("&Yeni Firma Aç"));
    cmdCommands[3]->setText(QStringLiteral("&Programdan Çık"));
    setDefaultButton(cmdCommands[0]);
    setCancelButton(cmdCommands[3]);
    Label1 = ui::makeControl<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Firma Adı ve Veritabanı Yolu"));
    lblPath = ui::makeControl<QLabel>(this, QStringLiteral("lblPath"));
    lblPath->setStyleSheet(QStringLiteral("color: #404040"));
    lblPath->setWordWrap(true);
    Image1 = ui::makeControl<QLabel>(this, QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(AppPath() + QStringLiteral("/Graphics/Firma.png")));

    auto buttons = new QVBoxLayout;
    // The indexes follow cmdCommands_Click, not the position on screen: "new company" (2) stands
    // above "delete" (1). Moving a button means changing this order, not the indexes.
    for (int i : {0, 2, 1, 3})
        buttons->addWidget(cmdCommands[i]);
    buttons->addStretch();
    buttons->addWidget(Image1);
    auto grid = new QGridLayout(this);
    grid->addWidget(lsFirma, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(Label1, 1, 0, 1, 2);
    grid->addWidget(lblPath, 2, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    lsFirma->setMinimumSize(260, 200);
    lblPath->setMinimumHeight(32);

    // The index is captured by value, so each button keeps its own number after the loop has
    // ended.
    for (int i = 0; i < int(cmdCommands.size()); ++i)
        connect(cmdCommands[i], &QPushButton::clicked, this, [this, i] { cmdCommands_Click(i); });
    connect(lsFirma, &QListWidget::currentRowChanged, this, [this] { lsFirma_Click(); });
    connect(lsFirma, &QListWidget::itemDoubleClicked, this, [this] { cmdCommands_Click(0); });
}

void frmFirmaSec::Form_Load()
{
    CenterForm(this, 2);
}

void frmFirmaSec::Form_Activate()
{
    // Back from the login that opened the company: the screen goes, nothing is read again.
    if (blnUnloadMode)
        return;
    OpenRegistry();
    FillList();
}

void frmFirmaSec::OpenRegistry()
{
    // A failed open leaves m_registry closed and its message in lblPath. FillList then lists
    // nothing and leaves that message standing.
    m_registry.close();
    dao::OpenError e;
    m_registry = dao::Database::open(RegistryPath(), &e);
    if (!m_registry.isOpen())
        lblPath->setText(e.message);
}

void frmFirmaSec::FillList()
{
    m_valid = false;
    // The text is copied out first because clear() deletes the items.
    const QString selected = lsFirma->currentItem() ? lsFirma->currentItem()->text() : QString();
    // Clearing, adding and setting the row would each be able to fire currentRowChanged and start
    // a check. With the signals blocked, lsFirma_Click is called by hand once, when the list is
    // complete.
    const QSignalBlocker block(lsFirma);
    lsFirma->clear();
    if (m_registry.isOpen()) {
        // The flag is compared for equality, so the list holds either the hidden companies or the
        // others, not both together.
        dao::Query q = m_registry.query(QStringLiteral("SELECT FirmaID FROM tblFirma WHERE Gizli = ?"), {s_gizliler});
        while (q.next())
            lsFirma->addItem(q.value(0).asString());
    }
    if (lsFirma->count() > 0) {
        // The row the dealer had selected stays selected.
        const QList<QListWidgetItem*> same = lsFirma->findItems(selected, Qt::MatchExactly);
        // Falls back to the first row when the earlier selection is gone, for example after a
        // deletion or a switch to the hidden companies.
        lsFirma->setCurrentRow(same.isEmpty() ? 0 : lsFirma->row(same.first()));
        lsFirma_Click();
    } else {
        if (m_registry.isOpen())
            lblPath->clear();
        cmdCommands[1]->setEnabled(false);
    }
}

void frmFirmaSec::lsFirma_Click()
{
    // Everything known about the previous row is dropped before the first early return. Otherwise
    // a row that fails below could be opened with another company's password, folder or verdict.
    m_valid = false;
    m_dbMissing = false;
    m_restorable = false;
    m_sifre.clear();
    m_folder.clear();
    m_secili = {};
    m_checking = false;
    m_chooseWhenChecked = false;
    QListWidgetItem* item = lsFirma->currentItem();
    cmdCommands[1]->setEnabled(item != nullptr);
    if (!item)
        return;
    const QString code = item->text();
    const QString invalid = QStringLiteral("Firma veritabanını geçersiz veya bozulmuş.");
    dao::Query row = m_registry.query(QStringLiteral("SELECT Adi, Sifre, Path FROM tblFirma WHERE FirmaID = ?"), {code});
    if (!row.isValid()) {
        lblPath->setText(invalid);
        return;
    }
    QString name;
    if (row.next()) {
        name = row.value(0).asString();
        m_sifre = row.value(1).asString();
        m_folder = row.value(2).asString();
    }
    // Also reached when the registry has no record for the code any more, since m_folder was
    // emptied above.
    if (m_folder.isEmpty()) {
        lblPath->setText(QStringLiteral("Bu firmanın veritabanı yolu belirtilmemiş"));
        return;
    }
    m_secili = CompanyFiles::of(code, m_folder);
    const QString& dbPath = m_secili.dbPath;
    if (!QFile::exists(dbPath)) {
        m_dbMissing = true;
        m_restorable = RollingCopyIsWhole(dbPath).ok();
        lblPath->setText(QStringLiteral("Gösterilen konumda veritabanı bulunamadı.")
                         + (m_restorable ? restoreHint() : QString()));
        return;
    }
    // The file's check, off the screens' thread: a quick one is told at once, a longer one once it ends.
    auto shown = [self = QPointer<frmFirmaSec>(this), code, name](const failure::Result<Probe>& probe) {
        // The result may arrive late: the screen can be gone, which the QPointer shows, or the
        // selection can have moved. Both the list and m_secili must still name the code that was
        // probed.
        QListWidgetItem* now = self ? self->lsFirma->currentItem() : nullptr;
        if (!now || now->text() != code || self->m_secili.code != code)
            return; // another row was selected meanwhile
        if (probe.ended() == failure::Ended::stopped) {
            // A stopped check gives no verdict: m_valid stays false, and a choice that waited for
            // it is dropped.
            self->m_checking = self->m_chooseWhenChecked = false;
            return;
        }
        if (probe.ended() == failure::Ended::gaveWay) {
            // Another work took its turn: the row is read once that has ended.
            data::Work::afterCurrent(self, [self] { self->lsFirma_Click(); });
            return;
        }
        // A check that failed as a whole becomes a probe with all flags false, so ShowProbe shows
        // its error as it stands and offers no restore.
        self->ShowProbe(name, probe.ok() ? probe.value() : Probe{false, false, false, probe.error()});
    };
    bool started = false;
    // Three outcomes: a value means the check has already ended and is shown here; no value with
    // started set means that shown is called later; neither means that other work holds the turn.
    // The path is captured as a copy, so the check does not touch m_secili, which a new selection
    // resets.
    const std::optional<failure::Result<Probe>> now = data::Work::read<Probe>(
        lsFirma, data::RecordSource::notice(),
        [dbPath](dao::WorkState&) -> failure::Result<Probe> { return ProbeCompany(dbPath); }, shown, started);
    if (now) {
        shown(*now);
        return;
    }
    // Tells ChooseCompany to postpone the choice instead of judging by an m_valid that is not
    // settled yet.
    m_checking = true;
    // Another work runs: the row is checked once it has ended.
    if (!started)
        data::Work::afterCurrent(this, [self = QPointer<frmFirmaSec>(this), code] {
            QListWidgetItem* item = self ? self->lsFirma->currentItem() : nullptr;
            if (item && item->text() == code)
                self->lsFirma_Click();
        });
}

// Static and free of the screen's members because it runs off the screens' thread; all it learns
// travels back in the Probe.
frmFirmaSec::Probe frmFirmaSec::ProbeCompany(const QString& dbPath)
{
    // Only proves that the file is a company database.
    dao::OpenError e;
    dao::Database db = dao::Database::open(dbPath, &e);
    if (e.kind == dao::OpenError::Locked)
        return {true, false, false, QStringLiteral("Firma veritabanı başka bir program tarafından kullanılıyor.")};
    dao::Query probe = db.query(QStringLiteral("SELECT * FROM tblCari WHERE Adi IS NOT NULL"));
    // The comma expression fetches the first row and then asks for an error, so a table without
    // matching rows still passes. What fails is a closed database, a refused query or a read
    // error.
    const bool ok = db.isOpen() && probe.isValid() && (probe.next(), probe.lastError().isEmpty());
    // The error is taken from where it arose: the open, the reading of the row, or the database
    // itself when the query reports none.
    const QString finding = db.isOpen() ? (probe.lastError().isEmpty() ? db.lastError() : probe.lastError()) : e.message;
    // A file that could not be locked or read (in use, a full disk, no permission) is not damaged:
    // it gets its own sentence and is never offered the rolling copy.
    const bool damaged = db.isOpen() ? !failure::tellsOutsideCause(finding) : e.kind == dao::OpenError::Damaged;
    // The damaged flag has a meaning for a file that is not ok; ShowProbe looks at it in that case
    // alone.
    return {false, ok, damaged, finding};
}

void frmFirmaSec::ShowProbe(const QString& name, const Probe& probe)
{
    m_checking = false;
    const QString& dbPath = m_secili.dbPath;
    const QString invalid = QStringLiteral("Firma veritabanını geçersiz veya bozulmuş.");
    if (probe.locked || (!probe.ok && !probe.damaged)) {
        lblPath->setText(probe.finding);
    } else if (!probe.ok) {
        // The rolling copy may take its place; without a whole one the dealer is told what to do.
        m_restorable = RollingCopyIsWhole(dbPath).ok();
        if (m_restorable)
            lblPath->setText(invalid + restoreHint());
        else
            lblPath->setText(failure::withDetail(
                invalid + QStringLiteral(" Sağlam bir son yedeği de yok: veritabanının sağlam bir kopyasını %1 "
                                         "olarak koyup firmayı yeniden seçiniz.")
                              .arg(dbPath),
                detailOf(probe.finding)));
    } else {
        // A name from the registry gets no more than the width of the list and the buttons, so that the
        // window stays on the screen.
        const int room = lsFirma->minimumWidth() + cmdCommands[0]->sizeHint().width();
        // With the list's minimum of 260 and a button hint of, say, 100, the name is cut at 360
        // pixels. The path behind it is not shortened.
        const QString shown = lblPath->fontMetrics().elidedText(name, Qt::ElideRight, room);
        lblPath->setText((name.isEmpty() ? QStringLiteral("ADSIZ FİRMA") : shown) + QStringLiteral(" - ") + dbPath);
        m_valid = true;
    }
    // Comes last because ChooseChecked reads the flags set above. The request is cleared first, so
    // that it is not carried out a second time by a later check.
    if (m_chooseWhenChecked) {
        m_chooseWhenChecked = false;
        ChooseChecked();
    }
}

void frmFirmaSec::Form_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == 'G' && Shift == CtrlMask) {
        s_gizliler = !s_gizliler;
        FillList();
        KeyCode = 0;
    }
}

void frmFirmaSec::cmdCommands_Click(int Index)
{
    switch (Index) {
    case 0:
        ChooseCompany();
        break;
    case 1:
        DeleteCompany();
        break;
    case 2: {
        frmFirmaIslemleri* yeni = Screens::get<frmFirmaIslemleri>();
        yeni->bytFirmaMode = 2;
        // Hidden rather than unloaded: an unload with blnUnloadMode false ends the program in
        // Form_QueryUnload.
        hide();
        yeni->ShowModal();
        break;
    }
    case 3:
        EndProgram();
        break;
    }
}

void frmFirmaSec::ChooseCompany()
{
    // Checked again: a company in use when it was selected may be free by now, and the other way round.
    lsFirma_Click();
    if (m_checking)
        m_chooseWhenChecked = true; // chosen once its check has ended
    else
        ChooseChecked();
}

void frmFirmaSec::ChooseChecked()
{
    // A successful restore selects the row again and may set m_valid, which is why the flag is
    // tested afresh below.
    if (!m_valid && m_restorable)
        OfferRollingCopy();
    if (!m_valid)
        return;
    // Set before the login appears, so that an activation of this screen meanwhile does not refill
    // the list and its unload does not end the program.
    blnUnloadMode = true;
    frmLogin* login = Screens::get<frmLogin>();
    login->Sifre = m_sifre;
    login->Firma = m_secili;
    login->blnCanUnload = false;
    login->ShowModal();
    if (blnGirisYapildi) {
        Unload();
        return;
    }
    // The company did not open: back to the choice.
    blnUnloadMode = false;
    // Form_Activate skipped the reading while the flag was set, so it is made up for here.
    OpenRegistry();
    FillList();
}

void frmFirmaSec::OfferRollingCopy()
{
    const QString question = m_dbMissing
        ? QStringLiteral("Veritabanınız bulunamıyor. En son yedeğe alınmış halini geri yüklemek istermisiniz ? "
                         "Aksi taktirde programınız başlatılamayacaktır.")
        : QStringLiteral("Veritabanınız hasar görmüş ve açılamıyor. En son yedeğe alınmış halini geri yüklemek "
                         "istermisiniz ? Aksi taktirde programınız başlatılamayacaktır.");
    if (ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Critical, QStringLiteral("Veritabanı Geri Yükleme"),
                   ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    if (const failure::Result<QString> restored = RestoreRollingCopy(m_secili.dbPath); !restored.ok()) {
        ui::MsgBox(QStringLiteral("Yedek geri yüklenemedi. ") + restored.error(), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    // The restored file is not taken as good: it goes through the same check as any other row.
    lsFirma_Click();
}

void frmFirmaSec::DeleteCompany()
{
    QListWidgetItem* item = lsFirma->currentItem();
    if (!item)
        return;
    // Code and folder are copied before the dialogs, since a refill of the list deletes the item
    // and lsFirma_Click empties m_folder.
    const QString code = item->text();
    const QString folder = m_folder;
    if (ui::MsgBox(QStringLiteral("Bu Firmayı silmek istediğinize eminmisiniz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    if (ui::MsgBox(QStringLiteral("Bu Firmayı silmeyi tekrar onaylıyormusunuz?"), ui::Buttons::YesNo,
                   ui::Icon::Critical, {}, ui::DefaultNo)
        != ui::Answer::Yes)
        return;
    // The file goes before the registry record: if it is in use or cannot be removed, the function
    // returns and the company stays listed. Answering No keeps the file and removes just the
    // record.
    if (!m_dbMissing
        && ui::MsgBox(QStringLiteral("Firmanız silindi. Veritabanınında sabit diskten silinmesini istermisiniz?"),
                      ui::Buttons::YesNo, ui::Icon::Question, {}, ui::DefaultNo)
            == ui::Answer::Yes
        && !folder.isEmpty()) {
        const QString base = QDir(folder).filePath(code);
        // Access keeps an .ldb file beside an open .mdb: for folder C:/Veri and code 001 its
        // presence as C:/Veri/001.ldb counts as in use.
        if (QFile::exists(base + QStringLiteral(".ldb"))) {
            ui::MsgBox(QStringLiteral("Bu firmanın veritabanı kullanımda oluğu için silinemez. Lütfen bütün kullanımları "
                                      "kapatıp tekrar deneyiniz."),
                       ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        QFile db(base + QStringLiteral(".mdb"));
        // A file that is already gone is no failure, and the record is still deleted.
        if (db.exists() && !db.remove()) {
            ui::MsgBox(failure::fileText(QStringLiteral("%1: %2").arg(db.fileName(), db.errorString()),
                                         QStringLiteral("Firmanın veritabanı dosyası silinemedi.")));
            return;
        }
    }
    if (!m_registry.execute(QStringLiteral("DELETE FROM tblFirma WHERE FirmaID = ?"), {code})) {
        ui::MsgBox(m_registry.lastError());
        return;
    }
    FillList();
}

void frmFirmaSec::Form_QueryUnload(bool& Cancel)
{
    // Closing is not refused here; without blnUnloadMode it means leaving the program.
    Q_UNUSED(Cancel)
    if (!blnUnloadMode)
        EndProgram();
}

void frmFirmaSec::Form_Unload()
{
    m_registry.close();
}
