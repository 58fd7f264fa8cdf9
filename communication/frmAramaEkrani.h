#pragma once

#include "communication/mdlArayan.h"
#include "platform/dao/Database.h"
#include "platform/ui/Screen.h"

#include <QDate>

class QGridLayout;
class QPlainTextEdit;
class QSerialPort;
class QTimer;
class QToolBar;
class QTreeWidget;

// The caller-ID screen: finds a caller-ID modem on serial ports 1 to 10, switches its caller
// identification on, and for every call pops up, rings, shows the number, looks the caller up in
// tblMusteri or the account cards and logs the call in Caller.mdb as it arrives.
class frmAramaEkrani : public Screen {
    Q_OBJECT

public:
    frmAramaEkrani();
    ~frmAramaEkrani() override;

    void Form_KeyDown(int& KeyCode, int Shift) override;

    // What stands after "NMBR = " up to the line break that follows it; "" without one.
    static QString GetCallerNumber(const QString& strData, const QString& strAranan);

    bool blnModemBulundu = false;
    QString strArayanNumara;

    QToolBar* ToolBar = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblPhoneNumber = nullptr;
    QTreeWidget* lswMonitor = nullptr;
    QPlainTextEdit* txtStatus = nullptr;
    QLabel* shpStatus = nullptr;
    QSerialPort* COM1 = nullptr;
    QTimer* tmrStarter = nullptr;
    QTimer* tmrStatusColor = nullptr;

    // Where the start-up is: probing ports, testing caller identification, then listening (the port
    // open, caller identification working or not), no modem at all, or the modem's port lost.
    enum class Asama { Baslangic, PortArama, CIDTest, ModemYok, Dinleme, PortKayip };
    Asama asama() const { return m_asama; }
    // The port the probe is at or found the modem on, 1 to 10; 0 before the probe.
    int port() const { return m_port; }

    // The screen opened again while it is open: without a modem (none found, or its port lost) the
    // ports are probed again.
    void YenidenAc();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void NumarayiYerlestir(bool alta);
    void NumaraGenisligi();
    void DurumYaz(const QString& text);
    void tmrStarter_Timer();
    void ModemAra(int port);
    void ModemAraBitti();
    void CIDTest();
    void CIDKomutu();
    void CIDTestBitti(bool ok);
    void COM1_OnComm();
    void SeriOlay(const QString& data);
    void Ring();
    void ArayanBul(const QString& number);
    bool OpenPort(int port);
    void PortlariAra();
    void COM1_Error(int error);

    dao::Database dbCaller;
    QGridLayout* m_numara = nullptr;
    bool m_numaraAltta = false; // the number under its caption, the window too narrow for both on a line
    Asama m_asama = Asama::Baslangic;
    QStringList m_devices;
    int m_port = 0;
    int m_komut = 0;
    QDate m_listeGunu;    // the first day of the calls in the list
    QString m_toplanan;   // answers collected for the probe or the command under test
    arayan::ModemSatirlari m_satirlar; // the modem's data, cut into lines
    QTimer* m_bekleme = nullptr; // the time allowed for an answer
    bool m_kapaniyor = false;    // closed: no port is probed any more
};
