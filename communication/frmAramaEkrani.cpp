/*
 * Finds a caller-ID modem on a serial port and logs the calls it reports, as a state machine
 * driven by timers and the port's signals instead of blocking waits. The first tick after
 * Form_Load opens the call log and starts the probe; ModemAra and ModemAraBitti step through ports
 * 1 to 10, then CIDTest sends its commands one by one. m_asama decides what incoming bytes, a
 * timeout or a port error mean, so it is set before the port is opened or written to. Once
 * listening, a complete line can add a caller to the list and the log, or ring.
 */
#include "communication/frmAramaEkrani.h"

#include "communication/mdlArayan.h"
#include "platform/sound/Sound.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/WindowButtons.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/mdlPictures.h"
#include "shell/mdlToolbar.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSerialPort>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace {

// Sent in this order, each after the "OK" to the one before. ATZ resets the modem, so it has to
// stay first: after AT+VCID=1 it could undo the switch that turns caller identification on.
const char* const kKomutlar[] = {"ATZ", "AT+GCI=B5", "AT+VCID=1"};
constexpr int kProbeWaitMs = 2000;   // a modem answers "ATZ" well within this
constexpr int kKomutWaitMs = 10000;  // for each command of the caller identification test

// The order has to match the header labels and the string lists that fill lswMonitor in
// tmrStarter_Timer and ArayanBul.
enum Column { ColSaat, ColTelefon, ColKodu, ColAdi, ColGrubu, ColAdresi };

QString programFile(const QString& name)
{
    return QDir(AppPath()).filePath(name);
}

} // namespace

frmAramaEkrani::frmAramaEkrani() : Screen(ScreenKind::TopLevel)
{
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    ui::setWindowButtons(this, ui::MinimiseButton);
    Label31->setText(QStringLiteral("TELEFON ARAMA GÜNLÜĞÜ"));

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const struct {
        const char* caption;
        const char* picture;
        const char* tag;
    } buttons[] = {
        {"Liste Temizle-F4", "SecimiKaldir", "4"},
        {"Hesap Kaydet-F5", "Kaydet", "5"},
        {"Satış Kaydet-F6", "Mal Hareket", "6"},
        {"Kapat- ESC", "Kapat", "ESC"},
    };
    for (const auto& b : buttons) {
        QAction* a = ToolBar->addAction(ToolbarPicture(QString::fromLatin1(b.picture)), QString::fromUtf8(b.caption));
        a->setObjectName(QString::fromUtf8(b.caption));
        a->setData(QString::fromLatin1(b.tag));
    }
    // The buttons have no handlers of their own: the tag in their data is turned into a key code
    // and sent as a key press, so Form_KeyDown serves buttons and keys alike.
    connect(ToolBar, &QToolBar::actionTriggered, this,
            [this](QAction* a) { SendKey(TagToKeyCode(a->data().toString()).value_or(0), 0); });

    QFont big = font();
    big.setPointSize(36);
    big.setBold(true);
    Label1 = ui::makeControl<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("ARAYAN NUMARA : "));
    Label1->setFont(big);
    lblPhoneNumber = ui::makeControl<ui::ElidedLabel>(this, QStringLiteral("lblPhoneNumber"));
    lblPhoneNumber->setFont(big);
    shpStatus = ui::makeControl<QLabel>(this, QStringLiteral("shpStatus"));
    shpStatus->setFixedSize(48, 48);
    shpStatus->setScaledContents(true);

    lswMonitor = ui::makeControl<QTreeWidget>(this, QStringLiteral("lswMonitor"));
    ui::ColumnFit::attach(lswMonitor);
    lswMonitor->setHeaderLabels({QStringLiteral("ARAMA SAATİ"), QStringLiteral("TELEFON NO"),
                                 QStringLiteral("MÜŞTERİ KODU"), QStringLiteral("ADI SOYADI"), QStringLiteral("GRUBU"),
                                 QStringLiteral("ADRESİ")});
    lswMonitor->setRootIsDecorated(false);
    lswMonitor->setSelectionMode(QAbstractItemView::SingleSelection);
    txtStatus = ui::makeControl<QPlainTextEdit>(this, QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStatus->setMaximumHeight(140);

    m_numara = new QGridLayout;
    m_numara->setColumnStretch(1, 1);
    NumarayiYerlestir(false);
    auto layout = new QVBoxLayout(this);
    layout->addWidget(Label31);
    layout->addWidget(ToolBar);
    layout->addLayout(m_numara);
    layout->addWidget(lswMonitor, 1);
    layout->addWidget(txtStatus);

    COM1 = new QSerialPort(this);
    COM1->setObjectName(QStringLiteral("COM1"));
    connect(COM1, &QSerialPort::readyRead, this, &frmAramaEkrani::COM1_OnComm);
    connect(COM1, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { COM1_Error(int(e)); });

    tmrStarter = new QTimer(this);
    tmrStarter->setObjectName(QStringLiteral("tmrStarter"));
    tmrStarter->setInterval(10);
    connect(tmrStarter, &QTimer::timeout, this, &frmAramaEkrani::tmrStarter_Timer);
    tmrStatusColor = new QTimer(this);
    tmrStatusColor->setObjectName(QStringLiteral("tmrStatusColor"));
    tmrStatusColor->setInterval(1100);
    connect(tmrStatusColor, &QTimer::timeout, this, [this] { shpStatus->setHidden(!shpStatus->isHidden()); });
    m_bekleme = new QTimer(this);
    m_bekleme->setSingleShot(true);
    // One timer serves both waits. While probing, whatever was collected by then is judged by
    // ModemAraBitti; during the command test a missing answer counts as a failed test. In other
    // phases a timeout does nothing.
    connect(m_bekleme, &QTimer::timeout, this, [this] {
        if (m_asama == Asama::PortArama) {
            ModemAraBitti();
        } else if (m_asama == Asama::CIDTest) {
            DurumYaz(m_toplanan);
            CIDTestBitti(false);
        }
    });
}

frmAramaEkrani::~frmAramaEkrani() = default;

// The number stands beside its caption while both fit the window's width, and under it otherwise,
// so that a caller's number is read whole in its large type.
void frmAramaEkrani::NumarayiYerlestir(bool alta)
{
    // m_numaraAltta starts out false, as does the constructor's argument, so without the count
    // test the three widgets would not be placed the first time. Later calls that change nothing
    // end here, which keeps repeated resizes cheap.
    if (m_numaraAltta == alta && m_numara->count() > 0)
        return;
    m_numaraAltta = alta;
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(lblPhoneNumber), static_cast<QWidget*>(shpStatus)})
        m_numara->removeWidget(w);
    if (alta) {
        m_numara->addWidget(Label1, 0, 0, 1, 2);
        m_numara->addWidget(lblPhoneNumber, 1, 0, 1, 2);
        m_numara->addWidget(shpStatus, 0, 2, 2, 1);
    } else {
        m_numara->addWidget(Label1, 0, 0);
        m_numara->addWidget(lblPhoneNumber, 0, 1);
        m_numara->addWidget(shpStatus, 0, 2);
    }
}

// Measures the full text of the number, not the label's current width. Example: with 1000 pixels
// of room, a caption of 420, spacing 6, a number of 500, no label margin and the 48 pixel picture,
// 420 + 6 + 500 + 6 + 48 = 980 stays on one line; a number of 530 gives 1010 and goes under the
// caption.
void frmAramaEkrani::NumaraGenisligi()
{
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    const int spacing = std::max(m_numara->horizontalSpacing(), 0);
    const int beside = Label1->sizeHint().width() + spacing
        + lblPhoneNumber->fontMetrics().horizontalAdvance(lblPhoneNumber->text()) + 2 * lblPhoneNumber->margin()
        + spacing + shpStatus->width();
    NumarayiYerlestir(beside > room);
}

void frmAramaEkrani::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    NumaraGenisligi();
}

// A window that opens maximised stays so: the window system's restore (a double-click on its
// title) puts it back.
void frmAramaEkrani::changeEvent(QEvent* event)
{
    Screen::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto change = static_cast<QWindowStateChangeEvent*>(event);
    // Minimising a maximised window is left alone; a drop to the normal size is answered. The new
    // state is requested from the event loop, after this change has been handled, and tested again
    // there because the window may have changed once more.
    if (change->oldState().testFlag(Qt::WindowMaximized) && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        QTimer::singleShot(0, this, [this] {
            if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
                setWindowState(windowState() | Qt::WindowMaximized);
        });
}

QString frmAramaEkrani::GetCallerNumber(const QString& strData, const QString& strAranan)
{
    return arayan::GetCallerNumber(strData, strAranan);
}

void frmAramaEkrani::Form_Load()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    tmrStarter->start();
    tmrStatusColor->start();
}

void frmAramaEkrani::Form_Activate()
{
    ui::NormalPointer();
}

void frmAramaEkrani::DurumYaz(const QString& text)
{
    // insertPlainText writes at the cursor, and a click in the box moves it, so the cursor goes to
    // the end first.
    txtStatus->moveCursor(QTextCursor::End);
    txtStatus->insertPlainText(text + QStringLiteral("\r\n"));
    txtStatus->moveCursor(QTextCursor::End);
    txtStatus->verticalScrollBar()->setValue(txtStatus->verticalScrollBar()->maximum());
}

void frmAramaEkrani::tmrStarter_Timer()
{
    // A QTimer repeats, so it is stopped at once to make the start-up run a single time.
    tmrStarter->stop();
    ui::Hourglass();
    shpStatus->setPixmap(QPixmap(programFile(QStringLiteral("ModemNotReady.jpg"))));

    m_listeGunu = QDate::currentDate();
    dao::OpenError error;
    dbCaller = dao::Database::open(programFile(QStringLiteral("Caller.mdb")), &error);
    if (dbCaller.isOpen()) {
        const failure::Result<QList<arayan::Arama>> calls = arayan::GunlukAramalar(dbCaller, QDate::currentDate());
        for (const arayan::Arama& a : calls.value())
            new QTreeWidgetItem(lswMonitor, QStringList{a.Saat, a.Telefon, a.Kodu, a.Adi, a.Grubu, a.Adresi});
        if (!calls.ok())
            DurumYaz(QStringLiteral("ARAMA GÜNLÜĞÜ OKUNAMADI : ") + calls.error());
    } else {
        // Without the log the screen still works: ArayanBul lists the callers and skips the
        // saving.
        DurumYaz(QStringLiteral("ARAMA GÜNLÜĞÜ (Caller.mdb) AÇILAMADI, ARAMALAR KAYDEDİLMEYECEK : ") + error.message);
    }

    PortlariAra();
}

void frmAramaEkrani::PortlariAra()
{
    blnModemBulundu = false;
    m_devices = arayan::PortAygitlari(ReadProgramIni(ProgramIni::Telesekreter::Section, ProgramIni::Telesekreter::Portlar));
    ModemAra(1);
}

void frmAramaEkrani::YenidenAc()
{
    // A search, a command test or listening in progress is left alone; starting over would close
    // the port under it.
    if (m_asama != Asama::ModemYok && m_asama != Asama::PortKayip)
        return;
    ui::Hourglass();
    DurumYaz(QStringLiteral("PORTLAR YENİDEN ARANIYOR..."));
    PortlariAra();
}

// The port of the modem went away (unplugged, or the device failed): said on the status line and
// by the picture; the ports are probed again when the screen is opened again.
void frmAramaEkrani::COM1_Error(int error)
{
    const auto e = QSerialPort::SerialPortError(error);
    // During the probe a port that fails to open is the normal case, and OpenPort's return value
    // already reports it, so errors count in the command test and while listening.
    if (m_kapaniyor || (m_asama != Asama::Dinleme && m_asama != Asama::CIDTest)
        || (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError))
        return;
    m_bekleme->stop();
    // Set before the deferred part, so that further error signals from the same lost port fail the
    // test above and the messages appear once.
    m_asama = Asama::PortKayip;
    blnModemBulundu = false;
    m_satirlar.temizle();
    // The port is closed once its own handler has returned.
    QTimer::singleShot(0, this, [this] {
        // YenidenAc may have started a new search in the meantime, and closing the port now would
        // cut it off.
        if (m_asama != Asama::PortKayip)
            return;
        COM1->close();
        shpStatus->setPixmap(QPixmap(programFile(QStringLiteral("ModemNotReady.jpg"))));
        tmrStatusColor->start();
        DurumYaz(QStringLiteral("MODEM BAĞLANTISI KOPTU : PORT %1 KAYBEDİLDİ, GELEN ARAMALAR ALINAMIYOR...").arg(m_port));
        DurumYaz(QStringLiteral("MODEMİ TAKIP BU EKRANI YENİDEN AÇTIĞINIZDA PORTLAR YENİDEN ARANACAK..."));
        ui::NormalPointer();
    });
}

// Ports 1 to 10 are entries 0 to 9 of m_devices. A number past the end of the list yields an empty
// name and false, so a short list needs no special case in the probe. The port opened before is
// closed first, since a QSerialPort holds one device.
bool frmAramaEkrani::OpenPort(int port)
{
    COM1->close();
    const QString device = m_devices.value(port - 1);
    if (device.isEmpty())
        return false;
    COM1->setPortName(device);
    COM1->setBaudRate(QSerialPort::Baud9600);
    COM1->setDataBits(QSerialPort::Data8);
    COM1->setParity(QSerialPort::NoParity);
    COM1->setStopBits(QSerialPort::OneStop);
    COM1->setFlowControl(QSerialPort::NoFlowControl);
    if (!COM1->open(QIODevice::ReadWrite))
        return false;
    // Drops bytes left in the buffers, so that an old reply is not taken for the answer to the
    // next command.
    COM1->clear();
    return true;
}

// Asks the port for a modem: "ATZ", and up to two seconds for the answer.
void frmAramaEkrani::ModemAra(int port)
{
    // A step queued by ModemAraBitti can still run after Form_Unload; this keeps it from opening
    // the port again.
    if (m_kapaniyor)
        return;
    m_asama = Asama::PortArama;
    m_port = port;
    m_toplanan.clear();
    if (!OpenPort(port)) {
        ModemAraBitti();
        return;
    }
    COM1->write("ATZ\r");
    m_bekleme->start(kProbeWaitMs);
}

// Ends one probe, whether by an answer, a timeout or a port that did not open. Any text at all
// counts as a modem, even "ERROR" or an unfinished reply; silence moves on to the next port, and
// after port 10 the phase becomes ModemYok.
void frmAramaEkrani::ModemAraBitti()
{
    m_bekleme->stop();
    COM1->close();
    const QString answer = m_toplanan;
    if (answer.isEmpty()) {
        DurumYaz(QStringLiteral("ARANAN PORT :  ") + QString::number(m_port));
        DurumYaz(QStringLiteral("BU PORTTA MODEM BULUNAMADI..."));
        if (m_port < 10) {
            // Going through the event loop keeps ports that fail at once from nesting ten calls
            // deep, and lets the window handle its events in between.
            QTimer::singleShot(0, this, [this] { ModemAra(m_port + 1); });
            return;
        }
        m_asama = Asama::ModemYok;
        DurumYaz(QStringLiteral("BU MODÜLÜN ÇALIŞABİLMESİ İÇİN GEREKLİ MODEM BULUNAMADI..."));
        ui::NormalPointer();
        return;
    }
    DurumYaz(QStringLiteral("ARANAN PORT : ") + QString::number(m_port));
    DurumYaz(QStringLiteral("MODEM BULUNDU..."));
    // Leaves out two characters at the front and six at the end, the length of "\r\nOK\r\n": of an
    // answer of 20 characters, those at index 2 to 13 are shown, twelve in all. Below 8 the count
    // would be negative.
    if (answer.size() >= 8)
        DurumYaz(answer.mid(2, answer.size() - 8));
    blnModemBulundu = true;
    DurumYaz(QStringLiteral("BULUNAN MODEMİN CID ÖZELLİĞİ TEST EDİLİYOR"));
    CIDTest();
}

void frmAramaEkrani::CIDTest()
{
    m_asama = Asama::CIDTest;
    m_komut = 0;
    if (!OpenPort(m_port)) {
        CIDTestBitti(false);
        return;
    }
    CIDKomutu();
}

// Clears the collected text first, or the "OK" of the previous command would be read as the answer
// to this one. Each command gets its own 10 seconds.
void frmAramaEkrani::CIDKomutu()
{
    m_toplanan.clear();
    COM1->write(QByteArray(kKomutlar[m_komut]) + '\r');
    m_bekleme->start(kKomutWaitMs);
}

void frmAramaEkrani::CIDTestBitti(bool ok)
{
    m_bekleme->stop();
    m_asama = Asama::Dinleme;
    m_satirlar.temizle();
    if (ok) {
        shpStatus->setPixmap(QPixmap(programFile(QStringLiteral("ModemOK.ico"))));
        tmrStatusColor->stop();
        // The blinking may have stopped while the picture was hidden.
        shpStatus->setHidden(false);
        DurumYaz(QStringLiteral("BULUNAN MODEMİN CID ÖZELLİĞİ BULUNDU VE GELEN ARAMALARI BEKLİYOR..."));
    } else {
        DurumYaz(QStringLiteral("BULUNAN MODEMİN CID ÖZELLİĞİ BULUNMAMAKTADIR. MODÜL ÇALIŞAMAZ..."));
    }
    ui::NormalPointer();
}

// Answers arrive in pieces, so they are collected in m_toplanan until an end mark appears. Latin-1
// turns each byte into one character, so a cut between two reads damages nothing.
void frmAramaEkrani::COM1_OnComm()
{
    const QString data = QString::fromLatin1(COM1->readAll());
    switch (m_asama) {
    case Asama::PortArama:
        m_toplanan += data;
        if (m_toplanan.contains(QLatin1String("OK\r\n")) || m_toplanan.contains(QLatin1String("ERROR")))
            ModemAraBitti();
        break;
    case Asama::CIDTest:
        m_toplanan += data;
        if (m_toplanan.contains(QLatin1String("OK\r\n"))) {
            DurumYaz(m_toplanan);
            // m_komut runs through 0, 1 and 2; the third "OK" raises it to 3, the size of the
            // array, and the test ends with success.
            if (++m_komut < int(std::size(kKomutlar)))
                CIDKomutu();
            else
                CIDTestBitti(true);
        } else if (m_toplanan.contains(QLatin1String("ERROR"))) {
            DurumYaz(m_toplanan);
            CIDTestBitti(false);
        }
        break;
    case Asama::Dinleme:
        SeriOlay(data);
        break;
    default:
        break;
    }
}

// Whole lines of the modem's data: a caller-ID line shows and logs the caller, "RING" rings.
void frmAramaEkrani::SeriOlay(const QString& data)
{
    for (const QString& line : m_satirlar.ekle(data)) {
        const arayan::ModemSatiri satir = arayan::SatirOku(line);
        if (!satir.numara.isEmpty()) {
            strArayanNumara = satir.numara;
            lblPhoneNumber->setText(arayan::NumaraDeseni(satir.numara));
            // Has to follow setText, since it measures the label's new text.
            NumaraGenisligi();
            ArayanBul(satir.numara);
        }
        if (satir.zil)
            Ring();
    }
}

void frmAramaEkrani::Ring()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    raise();
    activateWindow();
    DurumYaz(QStringLiteral("ARANIYOR... ") + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    sound::PlayWave(programFile(QStringLiteral("PhoneRing.wav")));
}

// One record feeds both the list and the log, so they show the same time and customer data. The
// row is added before the saving, so the call stays visible when the log is closed or the saving
// fails.
void frmAramaEkrani::ArayanBul(const QString& number)
{
    const arayan::Musteri m = arayan::ArayanBul(dbAktifFirma, number);
    const arayan::Arama call{QDate::currentDate(), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), number,
                             m.Kodu, m.Adi, m.Grubu, m.Adresi};
    auto item = new QTreeWidgetItem(lswMonitor, QStringList{call.Saat, call.Telefon, call.Kodu, call.Adi, call.Grubu,
                                                            call.Adresi});
    lswMonitor->setCurrentItem(item);
    lswMonitor->scrollToItem(item);
    if (!dbCaller.isOpen())
        return;
    if (const failure::Result<> saved = arayan::AramaKaydet(dbCaller, call); !saved.ok())
        DurumYaz(QStringLiteral("ARAMA KAYDEDİLEMEDİ : ") + saved.error());
}

void frmAramaEkrani::Form_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case KeyF4:
        if (Shift == 0) {
            // The list and the days it holds go from the log too.
            lswMonitor->clear();
            const QDate today = QDate::currentDate();
            if (dbCaller.isOpen()) {
                // Example: a list begun on the 3rd and cleared on the 4th deletes both days, and
                // the 4th becomes the first day. std::min keeps the range in order if the clock
                // was set back.
                const failure::Result<> removed = arayan::AramalariSil(dbCaller, std::min(m_listeGunu, today), today);
                if (!removed.ok())
                    DurumYaz(QStringLiteral("ARAMA GÜNLÜĞÜ SİLİNEMEDİ : ") + removed.error());
            }
            m_listeGunu = today;
        }
        KeyCode = 0;
        break;
    case KeyF5:
        setWindowState(windowState() | Qt::WindowMinimized);
        KeyCode = 0;
        break;
    case KeyF6:
        if (QTreeWidgetItem* row = lswMonitor->currentItem();
            row && row->isSelected() && row->text(ColKodu) != QString::fromUtf8(arayan::kBilinmeyenKod))
            setWindowState(windowState() | Qt::WindowMinimized);
        KeyCode = 0;
        break;
    case KeyEscape:
        KeyCode = 0;
        Unload();
        break;
    default:
        break;
    }
}

// The order matters: the flag stops queued probe steps and port errors, then the timers and the
// port stop, so no further call can arrive when the database is closed. Compacting follows the
// close because it works on the file itself.
void frmAramaEkrani::Form_Unload()
{
    m_kapaniyor = true;
    ui::Hourglass();
    tmrStarter->stop();
    tmrStatusColor->stop();
    m_bekleme->stop();
    COM1->close();
    if (dbCaller.isOpen()) {
        dbCaller.close();
        // A log that cannot be compacted stays as it was; nobody is left to be told.
        static_cast<void>(arayan::CallerSikistir(programFile(QStringLiteral("Caller.mdb"))));
    }
    PrepareMainToolbar();
    ui::NormalPointer();
}
