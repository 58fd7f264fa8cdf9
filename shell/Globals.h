#pragma once

#include "platform/dao/Currency.h"
#include "platform/dao/Database.h"
#include "shell/mdlVeritabani.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Program-wide state of the shell, read and written by every subsystem.

// The company that is open: its files and its connection, which every screen, work, setting and
// copy reads. Its files are set only when a company is opened (the login) and cleared when it
// closes; the company selection keeps its own list and never moves them.
class CompanySession {
public:
    const CompanyFiles& files() const { return m_files; }
    void setFiles(const CompanyFiles& files) { m_files = files; }
    // Stops the company's work, waits for it, closes the connection and forgets the files.
    void close();

    dao::Database db;

private:
    CompanyFiles m_files;
};

extern CompanySession aktifFirma;


// Own-company record (tblSirketim), loaded at login; a missing value is "".
extern QString strSirketAdi;
extern QString strSirketAdres;
extern QString strSirketIlce;
extern QString strSirketIl;
extern QString strSirketTelefon;
extern QString strSirketFax;
extern QString strSirketYetkili;

// Money display format: "##,##0.00", or "##,##0.000" when amounts have three decimals.
extern QString strTutarFormat;

// Switches of the company settings file, loaded at login.
extern bool blnAyniUrunleriGrupla;
extern bool blnFaturaHatirla;
extern bool blnAlislariGizle;
extern bool blnSadeSatisFisi;
extern bool blnBilesikFaiz;
extern bool blnTutarsizFis;
extern QString strMakbuzAciklama;

// The company login has completed; only then does the exit refresh the rolling backup.
extern bool blnGirisYapildi;

// Toolbar keys of the screen being activated, in toolbar order.
extern QStringList strToolBarKeys;

// Name of the screen that last opened a finder or picker.
extern QString strKaynakForm;

// Pending payment document, handed between the payment screen and its document dialog.
extern QDate dtmBelgeVade;
extern QString strBelgeDurumu;
extern qint16 intBankalarID;
extern qint16 intTaksitSayisi;
extern qint32 lngPosID;
extern bool blnBelgeOnaylandi;

// Results of the last account-balance run.
extern dao::Currency curBorcToplam;
extern dao::Currency curAlacakToplam;
extern dao::Currency curVadeFarki;
extern dao::Currency curOdenenVadeFarki;
extern dao::Currency curBakiye;

// The one open connection to the company database, opened after the login (aktifFirma.db).
extern dao::Database& dbAktifFirma;

// Sets the open company's files from a registry row: the code and the company folder.
void SetFirmaContext(const QString& firmaId, const QString& firmaPath);

// The program folder: the folder of the running executable, unless set otherwise (tests).
QString AppPath();
void SetAppPath(const QString& path);
