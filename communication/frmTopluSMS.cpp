/*
 * Sends text messages to a filtered list of accounts through a gateway library loaded at run time.
 * A changed filter starts a short timer, whose tick reads the matching accounts on a background
 * work and fills the list with ticked rows. A login enables the filters, the list and the send
 * button. SendMessages then copies the rows, and a work puts the messages into the gateway's
 * basket and sends it; Sent shows the outcome and refreshes the credit. Works get copies of the
 * window's values, share the gateway object objSMS, and run one at a time.
 */
#include "communication/frmTopluSMS.h"

#include "accounts/mdlCariBakiyeleri.h"
#include "communication/mdlTopluSMS.h"
#include "platform/dao/Dates.h"
#include "platform/data/DataCombo.h"
#include "platform/dao/WorkState.h"
#include "platform/data/Work.h"
#include "platform/errors/Show.h"
#include "platform/secrets/SecretStore.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/OneLineBox.h"
#include "platform/ui/PanelBar.h"
#include "platform/ui/Pointer.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlGenel.h"
#include "shell/mdlToolbar.h"
#include "books/mdlYaziyla.h"
#include "smsgateway/Gateway.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLibrary>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct FilterList {
    const char* label;
    const char* listSql;
};
// The index ties three places together: the label and query here, the combo dbcListe[i], and the
// position in Filtreler. A change of order has to be made in all of them.
const FilterList kFilters[] = {
    {"HESAP GRUBU", "Select distinct(Grup) from tblCari Order by Grup"},
    {"HESAP 2. GRUBU", "Select distinct(Grup2) from tblCari Order by Grup2"},
    {"HESAP DÖNEMİ", "Select distinct(Donem) from tblCari Order by Donem"},
    {"SEMT", "Select distinct(Semt) from tblCari Order by Semt"},
};

constexpr int ColCariID = 4; // the hidden fifth value of a row

QPixmap lamp(const QColor& colour)
{
    QPixmap pix(20, 20);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(150));
    p.drawEllipse(QRectF(2, 2, 16, 16));
    return pix;
}

// The gateway library, loaded from the program folder once and kept while the program runs.
QLibrary& gatewayLibrary()
{
    static QLibrary library;
    return library;
}

} // namespace

frmTopluSMS::frmTopluSMS() : Screen(ScreenKind::MdiChild)
{
    Label31->setText(QStringLiteral("TOPLU SMS İŞLEMLERİ"));
    setWindowTitle(QStringLiteral("TOPLU SMS İŞLEMLERİ"));
    ToolBar = CreateScreenToolbar(this);

    // Login box.
    auto login = new QGroupBox(this);
    auto lg = new QGridLayout(login);
    txtSMS_1 = ui::makeControl<QLineEdit>(login, QStringLiteral("txtSMS_1"));
    txtSMS_2 = ui::makeControl<QLineEdit>(login, QStringLiteral("txtSMS_2"));
    txtSMS_2->setEchoMode(QLineEdit::Password);
    txtSMS_3 = ui::makeControl<QLineEdit>(login, QStringLiteral("txtSMS_3"));
    txtSMS_3->setReadOnly(true);
    chkParola = ui::makeControl<QCheckBox>(login, QStringLiteral("chkParola"));
    chkParola->setText(QStringLiteral("PAROLAMI HATIRLA"));
    cmdLogin = ui::makeControl<QPushButton>(login, QStringLiteral("cmdLogin"));
    cmdLogin->setText(QStringLiteral("&Bağlan"));
    cmdLogOut = ui::makeControl<QPushButton>(login, QStringLiteral("cmdLogOut"));
    cmdLogOut->setText(QStringLiteral("&Bağ. Kes"));
    imgRed = ui::makeControl<QLabel>(login, QStringLiteral("imgRed"));
    imgRed->setPixmap(lamp(Qt::red));
    imgGreen = ui::makeControl<QLabel>(login, QStringLiteral("imgGreen"));
    imgGreen->setPixmap(lamp(Qt::green));
    lblKredi = ui::makeControl<ui::ElidedLabel>(login, QStringLiteral("lblKredi"));
    lg->addWidget(new QLabel(QStringLiteral("KULLANICI ADI"), login), 0, 0);
    lg->addWidget(txtSMS_1, 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("ŞİFRE"), login), 1, 0);
    lg->addWidget(txtSMS_2, 1, 1);
    lg->addWidget(chkParola, 2, 1);
    auto buttons = new QHBoxLayout;
    buttons->addWidget(cmdLogin);
    buttons->addWidget(cmdLogOut);
    buttons->addWidget(imgRed);
    buttons->addWidget(imgGreen);
    lg->addLayout(buttons, 3, 1);
    lg->addWidget(new QLabel(QStringLiteral(" KREDİNİZ :"), login), 0, 2);
    lg->addWidget(lblKredi, 0, 3);
    lg->addWidget(new QLabel(QStringLiteral("MSJ BAŞLIĞINIZ :"), login), 1, 2);
    lg->addWidget(txtSMS_3, 1, 3);

    // Filters and message.
    fraUst = ui::makeControl<QGroupBox>(this, QStringLiteral("fraUst"));
    fraUst->setTitle(QStringLiteral("CARİ HESAP SÜZME KRİTERLERİ"));
    auto fg = new QGridLayout(fraUst);
    for (int i = 0; i < 4; ++i) {
        dbcListe[i] = ui::makeControl<data::DataCombo>(fraUst, ui::controlName(QStringLiteral("dbcListe"), i));
        fg->addWidget(new QLabel(QString::fromUtf8(kFilters[i].label), fraUst), i, 0);
        fg->addWidget(dbcListe[i], i, 1);
        // Starting a QTimer that already runs restarts it, so several quick changes lead to one
        // fill, 200 ms after the last. The timer is created further down, which is fine because
        // the lambda reads the member when the signal comes, not now.
        connect(dbcListe[i], &data::DataCombo::Click, this, [this] { tmrCariDoldur->start(); });
    }
    cmbHesapTipi = ui::makeControl<QComboBox>(fraUst, QStringLiteral("cmbHesapTipi"));
    cmbHesapTipi->addItems({QString(), QStringLiteral("MÜŞTERİ"), QStringLiteral("BAYİ"), QStringLiteral("PERSONEL")});
    connect(cmbHesapTipi, &QComboBox::activated, this, [this] { tmrCariDoldur->start(); });
    fg->addWidget(new QLabel(QStringLiteral("CARİ HESAP TİPİ"), fraUst), 4, 0);
    fg->addWidget(cmbHesapTipi, 4, 1);

    txtSMS_0 = ui::makeControl<QPlainTextEdit>(fraUst, QStringLiteral("txtSMS_0"));
    ui::keepMultiLine(txtSMS_0);
    ui::setMaxLength(txtSMS_0, sms::kMesajSiniri);
    lblCharekter = ui::makeControl<QLabel>(fraUst, QStringLiteral("lblCharekter"));
    for (int i = 0; i < 2; ++i)
        optRapor[i] = ui::makeControl<QRadioButton>(fraUst, ui::controlName(QStringLiteral("optRapor"), i));
    optRapor[0]->setText(QStringLiteral("&GENEL MSJ"));
    optRapor[1]->setText(QStringLiteral("&BAKİYE MSJI"));
    optRapor[0]->setChecked(true);
    chkHesapAdi = ui::makeControl<QCheckBox>(fraUst, QStringLiteral("chkHesapAdi"));
    chkHesapAdi->setText(QStringLiteral("&SADECE BAKİYELİLER"));
    // Ticked but disabled, to match the general message chosen above. The connection at the end
    // enables it with the balance message, the kind for which a zero balance can leave a row out.
    chkHesapAdi->setChecked(true);
    chkHesapAdi->setEnabled(false);
    fg->addWidget(new QLabel(QStringLiteral("GÖNDERİLECEK MESAJ"), fraUst), 0, 2);
    fg->addWidget(txtSMS_0, 1, 2, 3, 2);
    fg->addWidget(new QLabel(QStringLiteral("KARAKTER SAYISI : "), fraUst), 4, 2);
    fg->addWidget(lblCharekter, 4, 3);
    auto kinds = new QHBoxLayout;
    kinds->addWidget(optRapor[0]);
    kinds->addWidget(optRapor[1]);
    kinds->addWidget(chkHesapAdi);
    fg->addLayout(kinds, 5, 2, 1, 2);
    fg->setColumnStretch(1, 1);
    fg->setColumnStretch(3, 2);

    // Accounts.
    lwView = ui::makeControl<QTreeWidget>(this, QStringLiteral("lwView"));
    ui::ColumnFit::attach(lwView);
    lwView->setColumnCount(5);
    lwView->setHeaderLabels({QStringLiteral("CARİ HESAP ADI"), QStringLiteral("YETKİLİ KİŞİ"),
                             QStringLiteral("CEP TELEFONU"), QStringLiteral("ADRESİ"), QStringLiteral("CariID")});
    lwView->setColumnHidden(ColCariID, true);
    lwView->setRootIsDecorated(false);
    lwView->setUniformRowHeights(true);
    pbBar = ui::makeControl<QProgressBar>(this, QStringLiteral("pbBar"));
    sbBar = new ui::PanelBar(2, this);
    sbBar->setObjectName(QStringLiteral("sbBar"));

    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addWidget(login);
    layout->addWidget(fraUst);
    layout->addWidget(lwView, 1);
    layout->addWidget(pbBar);
    layout->addWidget(sbBar);

    tmrCariDoldur = new QTimer(this);
    tmrCariDoldur->setObjectName(QStringLiteral("tmrCariDoldur"));
    tmrCariDoldur->setInterval(200);
    connect(tmrCariDoldur, &QTimer::timeout, this, &frmTopluSMS::tmrCariDoldur_Timer);

    connect(cmdLogin, &QPushButton::clicked, this, &frmTopluSMS::cmdLogin_Click);
    connect(cmdLogOut, &QPushButton::clicked, this, &frmTopluSMS::cmdLogOut_Click);
    connect(txtSMS_0, &QPlainTextEdit::textChanged, this, [this] {
        lblCharekter->setText(QStringLiteral("160 / ") + QString::number(txtSMS_0->toPlainText().size()));
    });
    connect(optRapor[1], &QRadioButton::toggled, chkHesapAdi, &QCheckBox::setEnabled);
}

frmTopluSMS::~frmTopluSMS() = default;

// Starts logged out: the filters and the list stay disabled until the gateway accepts a login,
// though the first fill is already started here. The user name comes from the company's settings
// and the password from protected storage, and both are loaded when the saved flag is exactly
// "True". A password that cannot be read leaves its box empty and the screen usable.
void frmTopluSMS::Form_Load()
{
    CenterForm(this, 7);
    pbBar->setValue(0);
    pbBar->setVisible(false);
    for (int i = 0; i < 4; ++i)
        dbcListe[i]->setRowSource(dbAktifFirma, QString::fromUtf8(kFilters[i].listSql));
    txtSMS_0->setPlainText(QString::fromUtf8(sms::kMesajYerTutucu));
    lblCharekter->setText(QStringLiteral("160 / ") + QString::number(txtSMS_0->toPlainText().size()));
    lblKredi->setText(QStringLiteral("0"));
    SetLoggedIn(false);
    if (ReadFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::AutoSMSParolaHatirla) == QLatin1String("True")) {
        chkParola->setChecked(true);
        txtSMS_1->setText(ReadFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::UserName));
        const failure::Result<QString> stored = secrets::store().read(PasswordKey());
        if (stored.ok())
            txtSMS_2->setText(stored.value());
        else
            ui::MsgBox(QStringLiteral("Hatırlanan parolanız güvenli depodan okunamadı; parolanızı yazınız.\r\n") + stored.error(),
                       ui::Buttons::OK, ui::Icon::Exclamation);
    }
    if (FrmAnaMenu* main = FrmAnaMenu::existing(); main && main->pcbToolBar)
        main->pcbToolBar->hide();
    tmrCariDoldur->start();
}

void frmTopluSMS::Form_Activate()
{
    ShowLocalToolbar(this, ToolBar);
    if (QAction* button = SmsGonderButton())
        button->setEnabled(false);
}

// Drops the screen's hold on the gateway. A work that still runs has its own copy of the pointer,
// so the object lives until that work lets go.
void frmTopluSMS::Form_Unload()
{
    tmrCariDoldur->stop();
    PrepareMainToolbar();
    objSMS.reset();
}

void frmTopluSMS::LocalToolBar()
{
    // "Sms Gonder" is the same text that SmsGonderButton looks for as an object name; renaming one
    // without the other would put the send button out of reach of SetLoggedIn and F10.
    strToolBarKeys = QStringList{"separator", "Suz",          "separator", "Sms Gonder", "separator",
                                 "TumunuSec", "separator",    "SecimiKaldir", "separator", "Kapat"};
}

// Null when the toolbar has no such action, so the callers test the result.
QAction* frmTopluSMS::SmsGonderButton() const
{
    for (QAction* a : ToolBar->actions())
        if (a->objectName() == QLatin1String("Sms Gonder"))
            return a;
    return nullptr;
}

// One entry per company: code "001" gives "SMS/001/PassWord". Passwords already stored are found
// under this exact text, so its form has to stay.
QString frmTopluSMS::PasswordKey() const
{
    return QStringLiteral("SMS/") + aktifFirma.files().code + QStringLiteral("/PassWord");
}

// The gateway gets the name with the suffix, while the box and the saved settings keep it without:
// "demo" with the suffix ".x" logs in as "demo.x". Saving the joined name would add the suffix a
// second time at the next login.
QString frmTopluSMS::UserNameWithSuffix() const
{
    QString suffix = ReadProgramIni(ProgramIni::Sms::Section, ProgramIni::Sms::HesapEki);
    if (suffix.isEmpty())
        suffix = QString::fromLatin1(sms::kVarsayilanHesapEki);
    return txtSMS_1->text() + suffix;
}

// The single switch between logged in and logged out. No separate flag is kept: the enabled state
// of the controls is the state, and F10 reads it from the send button.
void frmTopluSMS::SetLoggedIn(bool on)
{
    cmdLogin->setEnabled(!on);
    cmdLogOut->setEnabled(on);
    fraUst->setEnabled(on);
    lwView->setEnabled(on);
    imgRed->setVisible(!on);
    imgGreen->setVisible(on);
    if (QAction* button = SmsGonderButton())
        button->setEnabled(on);
}

// Loads the gateway library from the program folder and creates the screen's gateway object.
bool frmTopluSMS::EnsureGateway()
{
    if (objSMS)
        return true;
#ifdef Q_OS_WIN
    const QString file = QDir(AppPath()).filePath(QStringLiteral("Pavlora.dll"));
#else
    const QString file = QDir(AppPath()).filePath(QStringLiteral("libPavlora.so"));
#endif
    QLibrary& library = gatewayLibrary();
    static QString loadedFrom;
    // loadedFrom is static like the library, so opening the screen again skips the load while the
    // path is unchanged.
    if (!library.isLoaded() || loadedFrom != file) {
        library.setFileName(file);
        // Testing for the file first lets the message tell a missing library from one that is
        // there but will not load.
        if (!QFileInfo::exists(file) || !library.load()) {
            ui::NormalPointer();
            ui::MsgBox(QStringLiteral("SMS kütüphanesi (Pavlora) yüklenemedi.\r\n")
                           + (QFileInfo::exists(file) ? library.errorString() : file + QStringLiteral(" bulunamadı.")),
                       ui::Buttons::OK, ui::Icon::Critical);
            return false;
        }
        loadedFrom = file;
    }
    const auto create = reinterpret_cast<CreateGatewayFunction>(library.resolve(CreateGatewaySymbol));
    const auto setAddress = reinterpret_cast<SetGatewayAddressFunction>(library.resolve(SetGatewayAddressSymbol));
    // The library has to offer both functions. The stop function resolved below is optional, and
    // GatewayStop copes with its absence.
    if (!create || !setAddress) {
        ui::NormalPointer();
        ui::MsgBox(QStringLiteral("SMS kütüphanesi (Pavlora) geçersiz.\r\n") + library.errorString(), ui::Buttons::OK,
                   ui::Icon::Critical);
        return false;
    }
    const QString address = ReadProgramIni(ProgramIni::Sms::Section, ProgramIni::Sms::Adres);
    // Set before the gateway object is created; with no address in the settings the library keeps
    // its own.
    if (!address.isEmpty())
        setAddress(address.toUtf8().constData());
    m_setStop = reinterpret_cast<SetGatewayStopFunction>(library.resolve(SetGatewayStopSymbol));
    objSMS.reset(create());
    return bool(objSMS);
}

namespace {

// The gateway's requests on a work's thread end once the work is asked to stop.
class GatewayStop {
public:
    // The library takes a plain function and a void pointer, so the lambda captures nothing and
    // finds the work's state through the pointer. The state has to outlive this object.
    GatewayStop(SetGatewayStopFunction set, dao::WorkState& state) : m_set(set)
    {
        if (m_set)
            m_set([](void* s) { return int(static_cast<dao::WorkState*>(s)->stopped()); }, &state);
    }
    ~GatewayStop()
    {
        // Unregisters before the work's state goes away, or the library could call back with a
        // dangling pointer.
        if (m_set)
            m_set(nullptr, nullptr);
    }
    GatewayStop(const GatewayStop&) = delete;
    GatewayStop& operator=(const GatewayStop&) = delete;

private:
    SetGatewayStopFunction m_set;
};

} // namespace

// One request to the gateway as a work: the window answers meanwhile and Esc ends the request.
// answered gets the gateway's answer; a stopped request tells nothing.
bool frmTopluSMS::AskGateway(std::function<QString(Gateway&)> request, std::function<void(const QString&)> answered)
{
    // The request runs on the work's thread with its own copies of the gateway pointer and the
    // stop function; the last lambda receives the result and may touch the window. No progress bar
    // is passed, as a single request has nothing to count.
    return data::Work::start<QString>(
        this, nullptr,
        [gateway = objSMS, setStop = m_setStop, request = std::move(request)](dao::WorkState& state) -> failure::Result<QString> {
            const GatewayStop stop(setStop, state);
            const QString answer = request(*gateway);
            // Whatever the request returned after a stop is dropped, so answered is not called for
            // it.
            if (state.stopped())
                return data::Work::stopped();
            return answer;
        },
        [answered = std::move(answered)](const failure::Result<QString>& answer) {
            if (answer.ok())
                answered(answer.value());
            else
                ui::NormalPointer();
        });
}

void frmTopluSMS::cmdLogin_Click()
{
    if (data::Work::busy())
        return;
    if (txtSMS_1->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Kullanıcı adını girmeniz gerekmektedir."), ui::Buttons::OK, ui::Icon::Exclamation);
        txtSMS_1->setFocus();
        return;
    }
    if (txtSMS_2->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Parolanızı girmeniz gerekmektedir."), ui::Buttons::OK, ui::Icon::Exclamation);
        txtSMS_2->setFocus();
        return;
    }
    ui::Hourglass();
    if (!EnsureGateway())
        return;
    // The texts are copied here, on the window's side, because the request must not read the boxes
    // from the work's thread.
    AskGateway([user = UserNameWithSuffix(), password = txtSMS_2->text()](Gateway& g) { return g.getinfo(user, password); },
               [this](const QString& answer) {
                   varSonuc = answer;
                   // An answer that carries no data is treated as a result code, which ShowResult
                   // words for the login request; the screen then stays logged out.
                   if (!answerCarriesData(varSonuc)) {
                       ShowResult(varSonuc, int(sms::Istek::Giris));
                       return;
                   }
                   const sms::HesapBilgisi info = sms::HesapBilgisiOku(varSonuc);
                   lblKredi->setText(info.kredi);
                   txtSMS_3->setText(info.baslik);
                   SetLoggedIn(true);
                   RememberLogin();
                   ui::NormalPointer();
               });
}

// Keeps the login for the next opening when asked to; the password only in protected storage.
void frmTopluSMS::RememberLogin()
{
    const bool remember = chkParola->isChecked();
    // The password goes first and the flag follows once it is stored, so "True" in the settings
    // stands for a password that was accepted by the store. Unticked, an empty text is written
    // over the earlier password.
    const failure::Result<> kept = secrets::store().write(PasswordKey(), remember ? txtSMS_2->text() : QString());
    if (!kept.ok() && remember) {
        ui::NormalPointer();
        ui::MsgBox(QStringLiteral("Parolanız hatırlanamıyor: güvenli parola deposuna ulaşılamadı.\r\n") + kept.error(),
                   ui::Buttons::OK, ui::Icon::Exclamation);
        // The flag of an earlier login is taken back as well, so the next opening does not ask the
        // store for a password.
        chkParola->setChecked(false);
        WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::AutoSMSParolaHatirla, QStringLiteral("False"));
        WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::UserName, QString());
        return;
    }
    WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::AutoSMSParolaHatirla,
                  remember ? QStringLiteral("True") : QStringLiteral("False"));
    WriteFirmaIni(FirmaIni::Parametre::Section, FirmaIni::Parametre::UserName, remember ? txtSMS_1->text() : QString());
}

// Purely local: no request goes to the gateway, and the name and password stay in their boxes for
// the next login.
void frmTopluSMS::cmdLogOut_Click()
{
    ui::Hourglass();
    SetLoggedIn(false);
    ui::NormalPointer();
}

// Tells a result code from anything else: "-1" parses as a number and gets its wording from
// SonucMesaji, which also depends on the request in istek; a text such as "busy" does not parse
// and is shown as an unexpected answer. The pointer is restored first, as the message box waits
// for the user.
void frmTopluSMS::ShowResult(const QString& answer, int istek)
{
    ui::NormalPointer();
    bool number = false;
    answer.trimmed().toInt(&number);
    const QString text = number ? sms::SonucMesaji(answer, sms::Istek(istek))
                                : QStringLiteral("SMS servisinden beklenmeyen cevap : ") + ui::FewLines(answer);
    ui::MsgBox(text, ui::Buttons::OK);
}

// Returns plain texts, so the result can be handed to a work's thread. The order is that of
// kFilters, with the account type last.
sms::Filtre frmTopluSMS::Filtreler() const
{
    return {dbcListe[0]->currentText(), dbcListe[1]->currentText(), dbcListe[2]->currentText(),
            dbcListe[3]->currentText(), cmbHesapTipi->currentText()};
}

void frmTopluSMS::FiltreHazirla()
{
    strSQL = sms::FiltreHazirla(Filtreler()).sql;
}

void frmTopluSMS::tmrCariDoldur_Timer()
{
    // Makes the repeating timer act once per start.
    tmrCariDoldur->stop();
    FiltreHazirla();
    // The accounts are read on a work; while another work runs (a send), the list stays as it is.
    data::Work::start<sms::HesapListesi>(
        this, pbBar,
        [path = dbAktifFirma.path(), filtre = Filtreler(),
         onEkler = sms::OnEkListesi(ReadProgramIni(ProgramIni::Sms::Section, ProgramIni::Sms::GsmOnEkleri))](
            dao::WorkState& state) -> failure::Result<sms::HesapListesi> {
            // The work opens a connection of its own from the path instead of using dbAktifFirma
            // from another thread. The filters and the prefix setting are read in the capture
            // list, before the work starts.
            dao::WorkConnection work(state, path);
            if (!work.isOpen())
                return failure::Failed{work.openError()};
            return sms::SmsHesaplari(work.db(), filtre, onEkler);
        },
        [this](const failure::Result<sms::HesapListesi>& read) {
            pbBar->setVisible(false);
            if (data::Work::shows(read))
                return failure::show(read.error());
            // When no account matches, the former list stays on the screen. With eslesen above 0
            // the list is cleared, even if hesaplar holds no row.
            if (!read.ok() || read.value().eslesen == 0)
                return;
            lwView->clear();
            for (const sms::Hesap& h : read.value().hesaplar) {
                // SendMessages reads columns 0, 2 and 4 of this order as name, mobile number and
                // account key.
                auto item = new QTreeWidgetItem(lwView, QStringList{h.Adi, h.Yetkili, h.Mobil, h.Adresi, h.CariID});
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, Qt::Checked);
            }
            pbBar->setValue(0);
        });
}

void frmTopluSMS::TickAll(bool on)
{
    for (int i = 0; i < lwView->topLevelItemCount(); ++i)
        lwView->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Checks the input, asks for confirmation, takes a snapshot of the rows and leaves the sending to
// a work. The list and the progress bar are untouched until the user has agreed, so the early
// returns have nothing to put back.
void frmTopluSMS::SendMessages()
{
    if (data::Work::busy())
        return;
    const bool genel = optRapor[0]->isChecked();
    const QString mesaj = txtSMS_0->toPlainText();
    // The box keeps its line breaks as line feeds; the placeholder was written with CR LF.
    QString flat = mesaj;
    flat.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // The test applies to the general message. The balance message is written from the account's
    // own figures, so the placeholder may stay in the box for it.
    if (genel && RemoveLineBreaks(flat) == QString::fromUtf8(sms::kMesajYerTutucuDuz)) {
        ui::MsgBox(QStringLiteral("Mesaj metnini girmediniz.."), ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    int ticked = 0;
    for (int i = 0; i < lwView->topLevelItemCount(); ++i)
        if (lwView->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++ticked;
    if (mesaj.isEmpty() || ticked == 0)
        return;
    // The count is of ticked rows. When zero balances are left out, fewer messages go: 50 ticked
    // with 10 of them at zero send 40.
    if (ui::MsgBox(QStringLiteral("Bu ") + QString::number(ticked)
                       + QStringLiteral(" adet numaraya mesaj göndermek üzeresiniz. Devam etmek istiyormusunuz?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Toplu SMS Gönder"))
        != ui::Answer::Yes)
        return;
    if (!EnsureGateway())
        return;

    // A fill still due from a changed filter would change the list under the send.
    tmrCariDoldur->stop();
    ui::Hourglass();
    const int rows = lwView->topLevelItemCount();
    pbBar->setRange(0, rows);
    pbBar->setValue(0);
    pbBar->setVisible(true);

    // The rows as ticked now; the basket is built anew from them, so nothing of an earlier send
    // goes out again.
    struct Row {
        bool ticked;
        QString adi;
        QString mobil;
        QString cariId;
    };
    // Widgets may not be touched from the work's thread, so the rows are copied into plain values.
    // Unticked rows are copied too, which keeps the index in list equal to the row number and to
    // the progress range.
    QList<Row> list;
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem* row = lwView->topLevelItem(i);
        list.append({row->checkState(0) == Qt::Checked, row->text(0), row->text(2), row->text(ColCariID)});
    }
    // Written on the work's thread and read by the window, hence atomic. It is held by a shared
    // pointer because the lambdas use it after this method has returned. -1 means that no ticked
    // row has been reached.
    auto current = std::make_shared<std::atomic<int>>(-1); // the row being added, for the status bar
    const bool started = data::Work::start<QString>(
        this, pbBar,
        [gateway = objSMS, setStop = m_setStop, path = dbAktifFirma.path(), list, current, genel, mesaj,
         skipZero = chkHesapAdi->isChecked(), bilesik = blnBilesikFaiz, format = strTutarFormat,
         user = UserNameWithSuffix(), password = txtSMS_2->text(), originator = txtSMS_3->text(),
         today = QDate::currentDate()](dao::WorkState& state) -> failure::Result<QString> {
            gateway->clearsmsbasket();
            // Every account's balance in one pass over the movements, as the engine gives each.
            CariBakiyeleriSonucu bakiyeler;
            // The general message needs no balances, so the work does not open the company
            // database for it.
            if (!genel) {
                dao::WorkConnection work(state, path);
                if (!work.isOpen())
                    return failure::Failed{work.openError()};
                failure::Result<CariBakiyeleriSonucu> all =
                    CalcAllCariBalances(work.db(), kAcikBaslangic, kAcikBitis, true, bilesik, today);
                if (!all.ok())
                    return failure::Failed{all.error()};
                bakiyeler = std::move(all.value());
            }
            const qint64 total = list.size();
            for (qint64 i = 0; i < total; ++i) {
                const Row& row = list.at(i);
                if (row.ticked) {
                    current->store(int(i));
                    failure::Result<> added;
                    if (genel) {
                        added = gateway->addtosmsbasket(mesaj, row.mobil);
                    } else {
                        const dao::Currency bakiye = bakiyeler.bakiyeler.value(row.cariId).Bakiye;
                        // A skipped row leaves added as constructed, which has to pass the check
                        // below. Example: with skipZero, balances of 120, 0 and -35 put the first
                        // and the third into the basket; the sign does not matter.
                        if (!(skipZero && bakiye.isZero()))
                            added = gateway->addtosmsbasket(sms::BakiyeMesaji(row.adi, bakiye, today, format), row.mobil);
                    }
                    // One refused row ends the work before sendsms is reached, so a half-built
                    // basket is not sent.
                    if (!added.ok())
                        return failure::Failed{added.error()};
                }
                // Counts unticked rows as well, so the bar reaches its end whatever the selection.
                state.setProgress(i + 1, total);
            }
            if (state.stopped())
                return data::Work::stopped();
            // Stopped once the messages went, the send's outcome is not known: "-1" says so.
            const GatewayStop stop(setStop, state);
            return gateway->sendsms(user, password, originator, dao::formatDate(today));
        },
        [this](const failure::Result<QString>& answer) { Sent(answer); });
    // The work did not start, so Sent will not be called, and the bar and the pointer are put back
    // here.
    if (!started) {
        pbBar->setVisible(false);
        ui::NormalPointer();
        return;
    }
    // Connected after the start, when the work to listen to exists. The test on i skips signals
    // that come before the first ticked row.
    connect(data::Work::current(), &data::Work::progressed, this, [this, list, current] {
        if (const int i = current->load(); i >= 0 && i < list.size())
            sbBar->setPanelText(1, list.at(i).adi + QStringLiteral(" ADLI KİŞİYE SMS GÖNDERİLİYOR.."));
    });
}

void frmTopluSMS::Sent(const failure::Result<QString>& answer)
{
    // Emptied on success and failure alike, so that no messages stay behind in the gateway object.
    objSMS->clearsmsbasket();
    pbBar->setVisible(false);
    sbBar->setPanelText(1, QString());
    ui::NormalPointer();
    if (!answer.ok()) {
        if (data::Work::shows(answer))
            failure::show(answer.error());
        return;
    }
    varSonuc = answer.value();
    // Without data the answer is a code, such as the "-1" of a send whose outcome is unknown, and
    // no queue number is shown.
    if (!answerCarriesData(varSonuc)) {
        ShowResult(varSonuc, int(sms::Istek::Gonderim));
        return;
    }
    ui::MsgBox(QStringLiteral("Mesaj Kuyruğu Numaranız : ") + ui::FewLines(varSonuc), ui::Buttons::OK);
    // The account is asked for again, because the send may have used up credit. An answer without
    // data is worded as for a login, since getinfo is the same request.
    AskGateway([user = UserNameWithSuffix(), password = txtSMS_2->text()](Gateway& g) { return g.getinfo(user, password); },
               [this](const QString& info) {
                   varSonuc = info;
                   if (answerCarriesData(varSonuc))
                       lblKredi->setText(sms::HesapBilgisiOku(varSonuc).kredi);
                   else
                       ShowResult(varSonuc, int(sms::Istek::Giris));
               });
}

void frmTopluSMS::Form_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift)
    switch (KeyCode) {
    case KeyEscape:
        KeyCode = 0;
        Unload();
        break;
    case KeyEnter:
        KeyCode = 0;
        SendTab();
        break;
    case KeyF7:
        KeyCode = 0;
        FiltreHazirla();
        break;
    case KeyF10:
        KeyCode = 0;
        // Tests the button and not a login flag, so the key follows the toolbar's state and
        // SendMessages does not run from here while the button is disabled.
        if (QAction* button = SmsGonderButton(); button && button->isEnabled())
            SendMessages();
        break;
    case KeyF11:
        KeyCode = 0;
        TickAll(true);
        break;
    case KeyF12:
        KeyCode = 0;
        TickAll(false);
        break;
    default:
        break;
    }
}

void frmTopluSMS::Form_KeyPress(int& KeyAscii)
{
    // Enter is handled in Form_KeyDown, where it moves on like Tab; its character is dropped here
    // so that it has no second effect.
    if (KeyAscii == 13)
        KeyAscii = 0;
}
