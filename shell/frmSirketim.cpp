/*
 * Edits the company's own record, the row of tblSirketim in the open company database. Form_Load
 * opens the recordset and fills the controls; the recordset stays open with the screen, and
 * Form_Unload hands over to StoreRecord, which compares the controls with it and writes the
 * differences. F5 and Escape both end in Unload, so both store. The table kTextFields drives
 * building, loading and storing alike, with the address and the date handled apart.
 */
#include "shell/frmSirketim.h"

#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/MdlFirmaAc.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The text fields of tblSirketim with their box and caption, in the screen's order.
struct TextField {
    // Slot in txtFields, also used in the control's name. 14 stands for the address, which lives
    // in txtAdres because txtFields ends at 13.
    int index;
    const char* field;
    const char* caption;
};

const TextField kTextFields[] = {
    {0, "SirketAdi", "ŞİRKET ADI"},     {1, "Yetkili", "YETKİLİ ADI"},
    {3, "BelgeNo", "İZİN BELGE NO"},     {4, "VergiDairesi", "VERGİ DAİRESİ"},
    {5, "VergiNo", "VERGİ NO"},          {6, "Telefon1", "TELEFON 1"},
    {7, "Telefon2", "TELEFON 2"},        {8, "Cep", "CEP TELEFONU"},
    {9, "Fax", "FAX NO"},                {14, "Adres", "ADRESİ"},
    {10, "Il", "İLİ"},                   {11, "Ilce", "İLÇESİ"},
    {12, "Web", "WEB ADRESİ"},           {13, "Mail", "E-MAİL ADRESİ"},
};

const char kIzinTarihi[] = "IzinTarihi";

} // namespace

frmSirketim::frmSirketim() : Screen(ScreenKind::MdiChild)
{
    setWindowTitle(QStringLiteral("ŞİRKET KAYIT BİLGİLERİ"));
    ui::setWindowButtons(this, ui::CloseOnly);
    Label31->setText(QStringLiteral("ŞİRKET KAYIT BİLGİLERİ"));
    ToolBar = CreateScreenToolbar(this);

    auto frame = new QGroupBox(QStringLiteral("ŞİRKET BİLGİLERİ"), this);
    auto grid = new QGridLayout(frame);
    dtIzin = ui::makeControl<QDateEdit>(frame, QStringLiteral("dtIzin"));
    dtIzin->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtIzin->setCalendarPopup(true);
    txtAdres = ui::makeControl<QPlainTextEdit>(frame, ui::controlName(QStringLiteral("txtFields"), 14));
    txtAdres->setTabChangesFocus(true);

    int cell = 0;
    // Fills the grid two fields to a row, caption and control side by side. Cell 3 lands in row 1,
    // with the caption in column 2 and the control in column 3.
    auto place = [&](const char* caption, QWidget* control) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), frame), cell / 2, (cell % 2) * 2);
        grid->addWidget(control, cell / 2, (cell % 2) * 2 + 1);
        ++cell;
    };
    for (const TextField& f : kTextFields) {
        if (f.index == 14) {
            place(f.caption, txtAdres);
            continue;
        }
        txtFields[std::size_t(f.index)] =
            ui::makeControl<QLineEdit>(frame, ui::controlName(QStringLiteral("txtFields"), f.index));
        place(f.caption, txtFields[std::size_t(f.index)]);
        // The date has no entry in kTextFields, so it is placed by hand after the second field, as
        // cell 2.
        if (f.index == 1)
            place("İZİN BAŞ. TARİHİ", dtIzin);
    }

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(frame, 1);
}

void frmSirketim::Form_Load()
{
    CenterForm(this, 8);
    datSirketim = dbAktifFirma.openRecordset(QStringLiteral("tblSirketim"), dao::Database::Dynaset);
    const bool hasRow = datSirketim.isOpen() && datSirketim.recordCount() > 0;
    if (hasRow)
        datSirketim.moveFirst();
    // Without a row the controls are filled from a Null value instead of reading a record that is
    // not there.
    auto stored = [&](const char* field) { return hasRow ? datSirketim.value(QLatin1String(field)) : dao::Value(); };
    for (const TextField& f : kTextFields) {
        const QString text = stored(f.field).asString();
        if (f.index == 14)
            txtAdres->setPlainText(text);
        else
            txtFields[std::size_t(f.index)]->setText(text);
    }
    const dao::Value izin = stored(kIzinTarihi);
    // A Null or invalid date shows as today, since the date box cannot be blank.
    dtIzin->setDate(izin.isNull() || !izin.asDate().isValid() ? QDate::currentDate() : izin.asDate());
}

void frmSirketim::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void frmSirketim::LocalToolBar()
{
    strToolBarKeys = {QStringLiteral("separator"), QStringLiteral("Kaydet"), QStringLiteral("separator"),
                      QStringLiteral("Kapat")};
}

void frmSirketim::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyF5:
        // The message keeps the screen open for a correction. With a name given, closing is what
        // saves, through Form_Unload.
        if (txtFields[0]->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("ŞİRKET ADI BOŞ GEÇİLEMEZ. LÜTFEN ŞİRKET ADINI BELİRLEYİNİZ"), ui::Buttons::OK,
                       ui::Icon::Critical);
            txtFields[0]->setFocus();
            break;
        }
        Unload();
        break;
    case KeyEscape:
        Unload();
        break;
    case KeyEnter:
        SendTab();
        break;
    default:
        break;
    }
}

void frmSirketim::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

void frmSirketim::Form_Unload()
{
    StoreRecord();
    PrepareMainToolbar();
}

// Writes back the fields whose control differs from the stored value (Null and "" count as equal).
void frmSirketim::StoreRecord()
{
    if (!datSirketim.isOpen())
        return;
    QList<std::pair<QString, QVariant>> changes;
    const bool hasRow = datSirketim.recordCount() > 0;
    for (const TextField& f : kTextFields) {
        QString text = f.index == 14 ? txtAdres->toPlainText() : txtFields[std::size_t(f.index)]->text();
        QString before = hasRow ? datSirketim.value(QLatin1String(f.field)).asString() : QString();
        if (f.index == 14) { // the address keeps its lines ending in CR LF
            // Both sides are compared with plain LF, the form the text box returns. A stored "A",
            // CR LF, "B" then equals "A", LF, "B" on the screen; without this an unchanged address
            // of several lines would count as edited.
            before.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (before == text && hasRow)
                continue;
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        }
        // Without a row every text field goes in, empty ones too.
        if (!hasRow || before != text)
            changes.append({QLatin1String(f.field), text});
    }
    const QDate izin = dtIzin->date();
    if (!hasRow || datSirketim.value(QLatin1String(kIzinTarihi)).asDate() != izin)
        changes.append({QLatin1String(kIzinTarihi), izin});
    // If nothing differs, the method returns without starting an edit.
    if (changes.isEmpty())
        return;

    // The template ships the one row; should it be missing, the record gets one rather than losing the edits.
    const bool started = hasRow ? datSirketim.edit() : datSirketim.addNew();
    // The first refusal stops the rest: once ok is false no further field is set and update is
    // skipped, so the started edit is cancelled below.
    bool ok = started;
    for (const auto& [field, value] : changes)
        ok = ok && datSirketim.setValue(field, value);
    // If the reloading alone fails, its error is shown, but the record is already stored.
    if (ok && datSirketim.update()) {
        // The stored record is the one the status bar and every printout use from now on.
        if (const failure::Result<> loaded = LoadOwnCompany(dbAktifFirma); !loaded.ok())
            failure::show(loaded.error());
        return;
    }
    datSirketim.cancelUpdate();
    failure::show(datSirketim.lastError());
}
