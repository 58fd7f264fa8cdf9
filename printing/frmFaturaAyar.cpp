/*
 * Lets the user edit where each invoice value is printed, as numbers in boxes on a white sheet
 * that imitates the form. The constructor creates the boxes and keeps them in Text and Check under
 * fixed numbers, and kBoxes ties those numbers to the field names of the layout. Form_Load reads
 * the stored row with ReadFaturaAyar and fills the boxes through that table. Kaydet goes the other
 * way and hands the typed texts to SaveFaturaAyar, whose answer can send the focus back to one
 * box.
 */
#include "printing/frmFaturaAyar.h"

#include "platform/errors/Show.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/WindowButtons.h"
#include "printing/InvoiceLayout.h"
#include "shell/Globals.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The box of each position field.
struct Box {
    // The name shared with FaturaAyarPositions() and SaveFaturaAyar. It is compared
    // case-sensitively, so the mixed spelling (TarihSat, but firmasat) has to stay as it is.
    const char* field;
    int text;
};
// The order of the numbers does not tell a row from a column: TarihSat is 8 and TarihSut 9, but
// AciklamaSat is 1 and AciklamaSut 0. MiktarSut, fiyatsut and tutarsut have no row field beside
// them. Kaydet reads the box of each entry, so the constructor must have created them all.
const Box kBoxes[] = {
    {"TarihSat", 8},           {"TarihSut", 9},          {"firmasat", 2},         {"firmasut", 3},
    {"adressat", 6},           {"adressut", 7},          {"vdairesat", 4},        {"vdairesut", 5},
    {"vnosat", 19},            {"vnosut", 20},           {"IrsaliyeTarihiSat", 16}, {"IrsaliyeTarihiSut", 22},
    {"IrsaliyeSaatSat", 30},   {"IrsaliyeSaatSut", 29},  {"CinsiSat", 14},        {"CinsiSut", 12},
    {"MiktarSut", 15},         {"fiyatsut", 17},         {"tutarsut", 18},        {"BrutSat", 28},
    {"BrutSut", 27},           {"iskontoSat", 33},       {"iskontoSut", 34},      {"KdvSat", 24},
    {"KdvSut", 23},            {"ToplamSat", 35},        {"ToplamSut", 36},       {"YaziSat", 37},
    {"YaziSut", 38},           {"AciklamaSat", 1},       {"AciklamaSut", 0},
};
// Indexes into Check, which are counted apart from those of Text: 14 is the İRSALİYE SAATİ switch
// here, but the row box of İLAÇ in Text.
constexpr int kCheckIrsaliyeTarihi = 11;
constexpr int kCheckIrsaliyeSaat = 14;
constexpr int kCheckAciklama = 0;

// Gives the index in Text, for example 22 for "IrsaliyeTarihiSut", and -1 for an unknown name. The
// callers index with the result directly, so the name they pass has to be in kBoxes.
int boxOf(const QString& field)
{
    for (const Box& b : kBoxes)
        if (field == QLatin1String(b.field))
            return b.text;
    return -1;
}

// An unset position becomes an empty box, while a stored 0 is shown as "0", so the two stay
// distinct on the screen.
QString positionText(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QString();
}

} // namespace

// Builds the sheet without any stored values; Form_Load fills them in later. The boxes are made as
// children of the sheet, and the inner layouts get their owner when they are added to the page
// layout.
frmFaturaAyar::frmFaturaAyar() : Screen(ScreenKind::MdiChild)
{
    setWindowTitle(QStringLiteral("Satış Faturası Ayarı"));
    ui::setWindowButtons(this, ui::MinimiseButton);
    Label31->setText(QStringLiteral("Satış Faturası Ayarı"));
    ToolBar = CreateScreenToolbar(this);

    auto sheet = new QFrame(this);
    sheet->setFrameShape(QFrame::Box);
    // A plain frame does not paint its background by itself; without this the white set in the
    // palette would not show.
    sheet->setAutoFillBackground(true);
    QPalette pal = sheet->palette();
    pal.setColor(QPalette::Window, Qt::white);
    sheet->setPalette(pal);

    auto makeBox = [&](int index) {
        QLineEdit* box = ui::makeControl<QLineEdit>(sheet, ui::controlName(QStringLiteral("Text"), index));
        box->setFixedWidth(40);
        box->setAlignment(Qt::AlignRight);
        Text[std::size_t(index)] = box;
        return box;
    };
    auto makeCheck = [&](int index) {
        QCheckBox* check = ui::makeControl<QCheckBox>(sheet, ui::controlName(QStringLiteral("Check"), index));
        Check[std::size_t(index)] = check;
        return check;
    };
    // One item: caption, row box, column box and, for the optional items, the switch.
    auto addItem = [&](QGridLayout* grid, int line, const char* caption, int rowBox, int columnBox, int check = -1) {
        // Grid column 0 holds the caption, 1 the row box, 2 the column box and 3 the switch.
        // İRSALİYE TARİHİ thus gets Text 16, Text 22 and Check 11 side by side.
        grid->addWidget(new QLabel(QString::fromUtf8(caption), sheet), line, 0);
        if (rowBox >= 0)
            grid->addWidget(makeBox(rowBox), line, 1);
        grid->addWidget(makeBox(columnBox), line, 2);
        if (check >= 0)
            grid->addWidget(makeCheck(check), line, 3);
    };
    auto rule = [&] {
        auto line = new QFrame(sheet);
        line->setFrameShape(QFrame::HLine);
        return line;
    };

    auto title = new QLabel(QStringLiteral("SATIŞ FATURASI"), sheet);
    QFont big = title->font();
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);

    auto customer = new QGridLayout;
    addItem(customer, 0, "FİRMA ADI", 2, 3);
    addItem(customer, 1, "ADRESİ", 6, 7);
    addItem(customer, 2, "VERGİ DAİRESİ", 4, 5);
    addItem(customer, 3, "VER. HESAP NO", 19, 20);

    auto dates = new QGridLayout;
    addItem(dates, 0, "FATURA TARİHİ", 8, 9);
    addItem(dates, 1, "İRSALİYE TARİHİ", 16, 22, kCheckIrsaliyeTarihi);
    addItem(dates, 2, "İRSALİYE SAATİ", 30, 29, kCheckIrsaliyeSaat);
    dates->addWidget(new QLabel(QStringLiteral("Kağıt :"), sheet), 3, 0);
    Combo1 = ui::makeControl<QComboBox>(sheet, QStringLiteral("Combo1"));
    Combo1->addItems({KagitYarim, KagitTam});
    // Qt selects the first entry when items are added to an empty combo box. Clearing that leaves
    // the paper blank until Form_Load finds a stored one, instead of suggesting a choice nobody
    // made.
    Combo1->setCurrentIndex(-1);
    dates->addWidget(Combo1, 3, 1, 1, 3);

    auto top = new QHBoxLayout;
    top->addLayout(customer);
    top->addStretch(1);
    top->addLayout(dates);

    auto columns = new QGridLayout;
    addItem(columns, 0, "İLAÇ", 14, 12);
    // The empty column 4 takes the spare width and pushes the three column-only boxes in column 5
    // to the right.
    columns->setColumnStretch(4, 1);
    auto columnBoxes = new QHBoxLayout;
    for (const auto& [caption, box] : {std::pair{"MİKTAR", 15}, std::pair{"FİYAT", 17}, std::pair{"TUTAR", 18}}) {
        columnBoxes->addWidget(new QLabel(QString::fromUtf8(caption), sheet));
        columnBoxes->addWidget(makeBox(box));
        columnBoxes->addSpacing(20);
    }
    columns->addLayout(columnBoxes, 0, 5);

    auto words = new QGridLayout;
    addItem(words, 0, "YAZI İLE", 37, 38);
    addItem(words, 1, "AÇIKLAMA", 1, 0, kCheckAciklama);
    // Legend: not bound, not editable.
    auto legend = new QGridLayout;
    QLineEdit* legendRow = makeBox(13);
    legendRow->setText(QStringLiteral("10"));
    QLineEdit* legendColumn = makeBox(21);
    legendColumn->setText(QStringLiteral("5"));
    QCheckBox* legendCheck = makeCheck(10);
    legendCheck->setChecked(true);
    // Disabling has to come before the loop at the end of the constructor, which uses isEnabled()
    // to leave the legend out of the event filter.
    for (QWidget* w : {static_cast<QWidget*>(legendRow), static_cast<QWidget*>(legendColumn), static_cast<QWidget*>(legendCheck)}) {
        w->setEnabled(false);
        w->setFocusPolicy(Qt::NoFocus);
    }
    legend->addWidget(legendRow, 0, 0);
    legend->addWidget(legendColumn, 0, 1);
    legend->addWidget(legendCheck, 0, 2);
    legend->addWidget(new QLabel(QStringLiteral("Satır Yeri"), sheet), 1, 0);
    legend->addWidget(new QLabel(QStringLiteral("Sütun Yeri"), sheet), 1, 1);
    legend->addWidget(new QLabel(QStringLiteral("Kullan-Kullanma"), sheet), 1, 2);
    auto left = new QVBoxLayout;
    left->addLayout(words);
    left->addStretch(1);
    left->addLayout(legend);

    auto totals = new QGridLayout;
    addItem(totals, 0, "BRÜT TUTAR", 28, 27);
    addItem(totals, 1, "YAPILN İSKONTO", 33, 34);
    addItem(totals, 2, "KDV TUTARI", 24, 23);
    addItem(totals, 3, "GENEL TOPLAM", 35, 36);

    auto bottom = new QHBoxLayout;
    bottom->addLayout(left);
    bottom->addStretch(1);
    bottom->addLayout(totals);

    auto page = new QVBoxLayout(sheet);
    page->addWidget(title);
    page->addLayout(top);
    page->addWidget(rule());
    page->addLayout(columns);
    page->addWidget(rule());
    page->addStretch(1);
    page->addLayout(bottom);

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(sheet, 1);

    // Text has gaps, such as 10 and 11, whose pointers stay null, hence the first test.
    for (QLineEdit* box : Text)
        if (box && box->isEnabled())
            box->installEventFilter(this);
}

void frmFaturaAyar::Form_Load()
{
    CenterForm(this, 7);
    const failure::Result<std::optional<FaturaAyar>> read = ReadFaturaAyar(dbAktifFirma);
    if (!read.ok())
        failure::show(read.error());
    const std::optional<FaturaAyar>& ayar = read.value();
    if (!ayar)
        return; // the boxes stay empty; the invoice refuses to print with its own message
    // Each position brings its name and a pointer to its member: the name finds the box, the
    // member the number.
    for (const FaturaAyarPosition& p : FaturaAyarPositions())
        Text[std::size_t(boxOf(QLatin1String(p.field)))]->setText(positionText((*ayar).*p.member));
    Check[kCheckIrsaliyeTarihi]->setChecked(ayar->IrsaliyeTarihiV);
    Check[kCheckIrsaliyeSaat]->setChecked(ayar->IrsaliyeSaatV);
    Check[kCheckAciklama]->setChecked(ayar->AciklamaV);
    // A stored paper that matches neither entry gives -1 from findText, which leaves the combo box
    // without a selection.
    Combo1->setCurrentIndex(Combo1->findText(ayar->Kagit));
}

void frmFaturaAyar::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
}

void frmFaturaAyar::LocalToolBar()
{
    strToolBarKeys = {QStringLiteral("separator"), QStringLiteral("Kaydet"), QStringLiteral("separator"),
                      QStringLiteral("Kapat")};
}

void frmFaturaAyar::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEscape:
        Unload();
        break;
    case KeyEnter:
        SendTab();
        break;
    case KeyF5:
        Kaydet();
        break;
    default:
        return;
    }
    // Reached only by the three handled keys; zero marks the key as used up, while other keys
    // return above with their code unchanged.
    KeyCode = 0;
}

void frmFaturaAyar::Form_KeyPress(int& KeyAscii)
{
    // Form_KeyDown has already turned Enter into a Tab, so its character is dropped here.
    if (KeyAscii == KeyEnter)
        KeyAscii = 0;
}

void frmFaturaAyar::Form_Unload()
{
    PrepareMainToolbar();
}

// Only watches: the base class sees the event first and its answer is returned unchanged. The box
// is also the context object of the timer, so a pending selection is dropped if the box is
// destroyed before it runs.
bool frmFaturaAyar::eventFilter(QObject* watched, QEvent* event)
{
    const bool handled = Screen::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (auto box = qobject_cast<QLineEdit*>(watched))
            // After the click that gave the focus has placed the cursor.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return handled;
}

// Passes the positions on as typed, empty boxes included, and leaves judging them to
// SaveFaturaAyar. The screen stays open whatever the result, and a successful save shows no
// message here.
void frmFaturaAyar::Kaydet()
{
    FaturaAyarInput input;
    input.Kagit = Combo1->currentText();
    for (const Box& b : kBoxes)
        input.positions.insert(QLatin1String(b.field), Text[std::size_t(b.text)]->text());
    input.IrsaliyeTarihiV = Check[kCheckIrsaliyeTarihi]->isChecked();
    input.IrsaliyeSaatV = Check[kCheckIrsaliyeSaat]->isChecked();
    input.AciklamaV = Check[kCheckAciklama]->isChecked();

    const FaturaAyarSaveResult result = SaveFaturaAyar(dbAktifFirma, input);
    switch (result.kind) {
    case FaturaAyarSaveResult::Saved:
        break;
    case FaturaAyarSaveResult::Refused: {
        ui::MsgBox(result.message, ui::Buttons::OK, ui::Icon::Exclamation);
        QLineEdit* box = Text[std::size_t(boxOf(result.field))];
        box->setFocus();
        // Needed besides the event filter: a box that already has the focus gets no new FocusIn
        // event, so its text would not be selected.
        box->selectAll();
        break;
    }
    case FaturaAyarSaveResult::Failed:
        ui::MsgBox(result.message, ui::Buttons::OK, ui::Icon::Critical);
        break;
    }
}
