#pragma once

// Sections and keys of the two settings files. All values are text; a missing key and an empty
// value mean the same: the default given here, which each reader applies.

// Company settings file (aktifFirma.files().iniPath).
namespace FirmaIni {

// General settings.
namespace Parametre {
inline constexpr char Section[] = "Parametre";
inline constexpr char MainPicture[] = "MainPicture";     // background picture path; default 1.jpg in the program folder
inline constexpr char AlislariGizle[] = "AlislariGizle"; // "True": stock finder hides Alis; default "False"
inline constexpr char Kusurat[] = "Kusurat";             // "3": three decimals; anything else two
inline constexpr char SadeSatisFisi[] = "SadeSatisFisi"; // "True": delivery note without own-company header
inline constexpr char BilesikFaiz[] = "BilesikFaiz";     // "True": compound late-payment interest
inline constexpr char MakbuzAciklama[] = "MakbuzAciklama"; // text under the delivery note; default ""
inline constexpr char TutarsizFis[] = "TutarsizFis";     // "1": delivery notes without prices; set by hand only
inline constexpr char CariListeSutun[] = "CariListeSutun"; // account finder's current column; default 0
inline constexpr char StokListeSutun[] = "StokListeSutun"; // stock finder's current column; default 0
inline constexpr char IsSifirsiz[] = "IsSifirsiz";       // "True": stock finder hides zero stock
inline constexpr char AutoSMSParolaHatirla[] = "AutoSMSParolaHatirla"; // "True": SMS login remembered
inline constexpr char UserName[] = "UserName";           // remembered SMS user name
inline constexpr char PassWord[] = "PassWord";           // written empty; the password lives in the secret store
} // namespace Parametre

// Goods entry screens.
namespace MalHareket {
inline constexpr char Section[] = "frmMalHareket";
inline constexpr char AyniUrunleriGrupla[] = "AyniUrunleriGrupla"; // "True": a repeated item adds to its line
inline constexpr char FaturaHatirla[] = "FaturaHatirla";           // "True": propose next invoice/waybill numbers
} // namespace MalHareket

// Stock finder.
namespace StokBul {
inline constexpr char Section[] = "frmStokBul";
inline constexpr char CokluMalSecme[] = "CokluMalSecme"; // "True"/"False": kept for the parameters screen only
} // namespace StokBul

// Stockless entry screen.
namespace StoksuzCariHareket {
inline constexpr char Section[] = "frmStoksuzCariHareket";
inline constexpr char tsTabs[] = "tsTabs";         // last tab, from 1; default the first
inline constexpr char optOdeme[] = "optOdeme";     // payment option at opening: 0 cash, 1 open account, 2 instalments
inline constexpr char chkMakbuz[] = "chkMakbuz";   // above 0 ticks "SATIŞ &FİŞİ KES"
} // namespace StoksuzCariHareket

// The zip backup.
namespace Yedek {
inline constexpr char Section[] = "Yedek";
inline constexpr char SonArsiv[] = "SonArsiv"; // the archive of the latest backup: its leftovers go at the start
} // namespace Yedek

// Year-end transfer.
namespace YilSonu {
inline constexpr char Section[] = "YilSonu";
inline constexpr char Hedef[] = "Hedef"; // the folder a running transfer writes in: its leftovers go at the start
inline constexpr char Kayit[] = "Kayit"; // the new company a running transfer registers: registered at the start if it was not
} // namespace YilSonu

// Last print choice of the document confirmation dialogs.
namespace SellPrintings {
inline constexpr char Section[] = "SellPrintings";
inline constexpr char PrintKind[] = "PrintKind";           // "0" none, "1" invoice, "2" delivery note
inline constexpr char PrintCount[] = "PrintCount";         // delivery note copies, with PrintKind "2" only
inline constexpr char WithoutNumeric[] = "WithoutNumeric"; // "1": delivery note without prices, with PrintKind "2"
} // namespace SellPrintings

// Usage counter.
namespace Sayac {
inline constexpr char Section[] = "Sayac";
inline constexpr char Sayac[] = "Sayac";         // completed logins; missing counts as 0
inline constexpr char Baslama[] = "Baslama";     // time of day the current login completed
inline constexpr char IlkTarih[] = "Ilk Tarih";  // first login date, "dd.mm.yyyy"
inline constexpr char SonTarih[] = "Son Tarih";  // last exit date, "dd.mm.yyyy"
} // namespace Sayac

} // namespace FirmaIni

// Program settings file talnix.ini, shared with the updater.
namespace ProgramIni {

namespace Parametre {
inline constexpr char Section[] = "Parametre";
inline constexpr char Revision[] = "Revision"; // revision of the main program; the updater refuses to run without it
} // namespace Parametre

// The main window's restored place, kept from one run to the next.
namespace AnaPencere {
inline constexpr char Section[] = "AnaPencere";
inline constexpr char Yer[] = "Yer"; // "x,y,width,height" of the restored window; empty: centred at its usual size
} // namespace AnaPencere

// Desktop programs that the main menu starts: a command line each; empty means the first of the
// usual desktop programs that is installed.
namespace Programlar {
inline constexpr char Section[] = "Programlar";
inline constexpr char HesapMakinesi[] = "HesapMakinesi"; // calculator
inline constexpr char NotDefteri[] = "NotDefteri";       // text editor
} // namespace Programlar

// The updater: its server (the FTP password lives in the secret store) and the patch hand-off.
namespace Update {
inline constexpr char Section[] = "Update";
inline constexpr char Updating[] = "Updating"; // "True" while a patch program works
inline constexpr char FtpHost[] = "FtpHost";   // host[:port] of the update server's FTP side
inline constexpr char FtpUser[] = "FtpUser";   // FTP user name; default "talnix"
inline constexpr char WebHost[] = "WebHost";   // host[:port] the packages are downloaded from over HTTP
} // namespace Update

// The SMS gateway account as the bulk SMS screen uses it.
namespace Sms {
inline constexpr char Section[] = "SMS";
inline constexpr char Adres[] = "Adres";             // scheme, host and port of the gateway; default the library's
inline constexpr char HesapEki[] = "HesapEki";       // added to the user name; default "-kx2408"
inline constexpr char GsmOnEkleri[] = "GsmOnEkleri"; // accepted mobile prefixes, e.g. "532,533"; default list in mdlTopluSMS
} // namespace Sms

// Where the printed documents and the ministry control form go, as chosen under "Yazıcı Ayarları".
namespace Yazici {
inline constexpr char Section[] = "Yazici";
inline constexpr char YaziciAdi[] = "YaziciAdi";   // printer name; empty: the system's default printer
inline constexpr char PdfDosyasi[] = "PdfDosyasi"; // PDF file that takes the printouts instead, numbered; empty: a printer
} // namespace Yazici

// The caller-ID modem.
namespace Telesekreter {
inline constexpr char Section[] = "Telesekreter";
inline constexpr char Portlar[] = "Portlar"; // serial devices of ports 1 to 10, separated by ";"
} // namespace Telesekreter

} // namespace ProgramIni
