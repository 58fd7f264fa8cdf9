/*
 * Holds the program's main menu as one constant table and the functions its commands run.
 * MainMenuTable hands the table out; a command row carries a plain function pointer, while menu,
 * submenu and separator rows carry null. Most handlers fetch their screen from Screens, set the
 * mode fields it needs and show it, in that order. The others start a desktop program, set up the
 * printer for documents, show a message or close the company. Changing the company first unloads
 * the screens, and one refusal calls the change off.
 */
#include "shell/mdlMenu.h"

#include "accounts/frmCariHareketRaporu.h"
#include "accounts/frmCariHesapDefteriGenel.h"
#include "accounts/frmCariMizan.h"
#include "accounts/frmCariTanitimi.h"
#include "accounts/frmCariYenidenFiyatlandir.h"
#include "accounts/frmVadeliOdemeTahsilatlar.h"
#include "communication/frmAramaEkrani.h"
#include "communication/frmTopluSMS.h"
#include "cashbank/frmBankaDefteri.h"
#include "cashbank/frmBankaTanitimi.h"
#include "cashbank/frmBankaYeniHareket.h"
#include "cashbank/frmGelirGiderKaydi.h"
#include "cashbank/frmGunlukKasaRaporu.h"
#include "cashbank/frmKasaIslemleri.h"
#include "cashbank/frmKasaTanitimi.h"
#include "goods/frmMalHareket.h"
#include "goods/frmStoksuzCariHareket.h"
#include "goods/frmMalHareketBul.h"
#include "payments/frmCekSenetIslemleri.h"
#include "payments/frmEvrakAmortisman.h"
#include "payments/frmOdemeTahsilatKayit.h"
#include "platform/printer/CharPrinter.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "printing/frmFaturaAyar.h"
#include "printing/mdlInitalizePrinter.h"
#include "shell/FrmAnaMenu.h"
#include "shell/FrmSayac.h"
#include "shell/Globals.h"
#include "shell/IniKeys.h"
#include "shell/MdlAcilis.h"
#include "shell/frmBackUpDatabase.h"
#include "shell/frmChangePass.h"
#include "shell/frmFirmaSec.h"
#include "shell/frmHakkinda.h"
#include "shell/frmParametreler.h"
#include "shell/frmSirketim.h"
#include "shell/frmWarnings.h"
#include "shell/mdlVeritabani.h"
#include "stock/frmDepoDefteri.h"
#include "stock/frmDepoTanitimi.h"
#include "stock/frmDepoTransfer.h"
#include "stock/frmHizliFiyatlandir.h"
#include "stock/frmStokTanitimi.h"
#include "stockreports/frmAktarim.h"
#include "stockreports/frmAktifMaddeListesi.h"
#include "stockreports/frmBakanlikformu.h"
#include "stockreports/frmIlacSatisKayitRaporu.h"
#include "stockreports/frmMiadiGecenlerRapori.h"
#include "stockreports/frmStokDefteri.h"
#include "stockreports/frmStokMaliyetKarRaporu.h"
#include "stockreports/frmStokRaporu.h"
#include "yearend/frmFirmaAktarim.h"

#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

namespace {

using K = MenuKind;

// Gives the table a captureless function for each screen type, which a constant row can store as a
// pointer. It sets nothing on the screen beforehand, so a screen that needs a mode or has to be
// modal gets its own handler below.
template <class T>
void ShowScreen()
{
    Screens::get<T>()->Show();
}

// The caller-ID screen opened again while open probes the ports again when it has no modem.
void ShowAramaEkrani()
{
    frmAramaEkrani* f = Screens::get<frmAramaEkrani>();
    // Read before Show, which may load the screen: asked afterwards, a first opening could not be
    // told from a repeated one, and the ports would be probed again right after loading.
    const bool open = f->isLoaded();
    f->Show();
    if (open)
        f->YenidenAc();
}

void ShowStokTanitimiNew()
{
    // The flag goes in before Show so that the screen finds it when it appears. Setting it through
    // one get and showing through another relies on Screens::get returning the same object for a
    // type each time.
    Screens::get<frmStokTanitimi>()->blnAddNewMode = true;
    Screens::get<frmStokTanitimi>()->Show();
}

void ShowStokTanitimiEdit()
{
    // Shares its screen with the command for a new item, so the flag has to be written here as
    // well; left out, the value of the previous command would still stand.
    Screens::get<frmStokTanitimi>()->blnAddNewMode = false;
    Screens::get<frmStokTanitimi>()->Show();
}

// An open card takes the new mode at once.
void ShowCariTanitimi(bool addNew)
{
    frmCariTanitimi* card = Screens::get<frmCariTanitimi>();
    // The flag must be set before ApplyMode, which takes no argument. A card that is not loaded
    // skips ApplyMode and simply carries the flag into Show.
    card->blnAddNewMode = addNew;
    if (card->isLoaded())
        card->ApplyMode();
    card->Show();
}

// Opened from the menu the re-pricing starts without an account and reloads no other screen.
void ShowCariYenidenFiyatlandir()
{
    frmCariYenidenFiyatlandir* repricing = Screens::get<frmCariYenidenFiyatlandir>();
    // The screen object can outlive an earlier opening, so a source left by another caller has to
    // be emptied here, or this run would start with it.
    repricing->strSource.clear();
    repricing->ShowModal();
}

void ShowCariTanitimiNew()
{
    ShowCariTanitimi(true);
}

void ShowCariTanitimiEdit()
{
    ShowCariTanitimi(false);
}

// The stock report in one of its four modes; an open screen takes the new mode at once.
template <quint8 mode>
void ShowStokRaporu()
{
    frmStokRaporu* report = Screens::get<frmStokRaporu>();
    // The mode is fixed at compile time, one function per table row: the row "İlaç Fiyat Raporu"
    // uses ShowStokRaporu<3> and so sets bytRunMode to 3. It has to be stored before PrepareMode,
    // which gets no argument.
    report->bytRunMode = mode;
    if (report->isLoaded())
        report->PrepareMode();
    report->Show();
}

void ShowGecikenOdemeler()
{
    // With this flag false the screen behaves as at login and closes by itself when nothing is
    // due; a user who asked for the list from the menu would then see it vanish.
    Screens::get<frmWarnings>()->blnEditMode = true;
    Screens::get<frmWarnings>()->Show();
}

void ShowGelirGiderKaydi()
{
    frmGelirGiderKaydi* entry = Screens::get<frmGelirGiderKaydi>();
    // The cash source is emptied only for a fresh opening. An entry already on screen keeps the
    // source it was opened with, and the command just brings it up again.
    if (!entry->isLoaded())
        entry->strKasaKaynak.clear();
    entry->Show();
}

void ShowBankaYeniHareket()
{
    // Needs a handler of its own because it is shown modally, where ShowScreen would call Show.
    Screens::get<frmBankaYeniHareket>()->ShowModal();
}

// The cheque and bond register; the five status reports preselect their status, the sixth leaves
// the register's filter as it is (none on a newly opened register).
template <int Index>
void ShowCekSenetRapor()
{
    // The row's number is passed on unchanged, so mnuCekSenetRapor_3 asks for status 3. Reordering
    // the rows is harmless, but the template argument has to stay with its caption.
    Screens::get<frmCekSenetIslemleri>()->ShowStatus(Index);
}

void ChangeActiveCompany()
{
    // When a screen refuses to unload, the company stays active and the selection is not offered.
    // Choosing another one while a screen still worked on the old would mix the two.
    if (!CloseActiveCompany())
        return;
    Screens::get<frmFirmaSec>()->blnUnloadMode = false;
    Screens::get<frmFirmaSec>()->ShowModal();
}

// Screens of other subsystems are filled in as they arrive.
constexpr MenuEntry kMenu[] = {
    {K::Menu, "mnuStokIslemleri", "&İlaç İşlemleri", "", "", false, true, nullptr},
    {K::Item, "mnuStokTanitimi", "Yeni İlaç Tanıtımı", "Ctrl+S", "YeniIlac", true, true, ShowStokTanitimiNew},
    {K::Item, "mnuIlacBilgileriniDuzeltme", "İlaç Bilgilerini Düzeltme", "", "IlacDuzelt", true, true, ShowStokTanitimiEdit},
    {K::Item, "mnuStokHareketleriDefteri", "İlaç Hareketleri Defteri", "Ctrl+T", "K2", true, true, ShowScreen<frmStokDefteri>},
    {K::Submenu, "mnuStokIslemeriRaporlari", "İlaç İşlemleri Raporları", "", "", false, true, nullptr},
    {K::SubItem, "mnuElimdekiStoklarRaporu", "Elimdeki İlaç Raporu", "", "K3", true, true, ShowStokRaporu<0>},
    {K::SubItem, "mnuStokDegerlendirmeRaporu", "İlaç Değerlendirme Raporu", "", "K4", true, true, ShowStokRaporu<1>},
    {K::SubItem, "mnuStokHarekatRaporu", "İlaç Harekat Raporu", "", "K5", true, true, ShowStokRaporu<2>},
    {K::SubItem, "mnuStokMaliyetKarRaporu", "İlaç Maliyet Kar Raporu", "", "K21", true, true, ShowScreen<frmStokMaliyetKarRaporu>},
    {K::SubItem, "mnuIlacFiyatRaporu", "İlaç Fiyat Raporu", "", "", true, true, ShowStokRaporu<3>},
    {K::SubItem, "mnuIlacMiadRaporu", "İlaç Miad Raporu", "", "", false, true, ShowScreen<frmMiadiGecenlerRapori>},
    {K::Submenu, "mnuBitkiKorumaRaporlari", "Bitki Koruma Raporları", "", "", false, true, nullptr},
    {K::SubItem, "mnuIlacSatisKayitlariRaporu", "İlaç Satış Kayıtları Rapor", "", "K9", true, true, ShowScreen<frmIlacSatisKayitRaporu>},
    {K::SubItem, "mnuMalAktifMaddeListesi", "Mal Aktif Madde Listesi", "", "K11", true, true, ShowScreen<frmAktifMaddeListesi>},
    {K::SubItem, "frmBakanlikKontrolFormu", "Bakanlık Kontrol Formu", "", "K15", true, true, ShowScreen<frmBakanlikformu>},
    {K::Item, "mnuVeriAktarimiHazirla", "Veri Aktarım Dosyasi Hazırla", "", "Yedekle", false, true, ShowScreen<frmAktarim>},
    {K::Item, "mnuHizliFiyatGuncelleme", "Hızlı Fiyat Güncelleme", "", "K22", true, true, ShowScreen<frmHizliFiyatlandir>},

    {K::Menu, "mnuCariIslemler", "&Cari İşlemler", "", "", false, true, nullptr},
    {K::Item, "mnuCariHesapTanitimi", "Yeni Cari Hesap Tanıtımı", "Ctrl+A", "Kullanicilar", true, true, ShowCariTanitimiNew},
    {K::Item, "mnuCariHesapDuzeltme", "Cari Hesap Düzeltme", "", "Duzelt", true, true, ShowCariTanitimiEdit},
    {K::Item, "mnuYeniCariHareket", "Stoklu Mal Alış/Satış İşlemi", "Ctrl+H", "K7", true, true, ShowScreen<frmMalHareket>},
    {K::Item, "mnuYeniStoksuzCariHareket", "Stoksuz Mal Alış/Satış İşlemi", "", "K19", true, true, ShowScreen<frmStoksuzCariHareket>},
    {K::Item, "mnuEskiCariHareketler", "Eski Cari Hareketler", "", "K8", true, true, ShowScreen<frmMalHareketBul>},
    {K::Item, "mnuYeniOdemeTahsilat", "Yeni Ödeme Tahsilat", "", "K10", true, true, ShowScreen<frmOdemeTahsilatKayit>},
    {K::Item, "mnuHesapYenidenDegerlendir", "Hesap Yeniden Fiyatlandır", "", "YenidenFiyatlandir", true, true, ShowCariYenidenFiyatlandir},
    {K::Item, "mnuCariHesapDefteri", "Cari Hesap Defteri", "Ctrl+F", "K12", true, true, ShowScreen<frmCariHesapDefteriGenel>},
    {K::Item, "mnuGecikenOdemeTahsilatlar", "Geciken Ödeme Tahsilatlar", "", "", false, true, ShowGecikenOdemeler},
    {K::Separator, "mnuCariIslemlerCizgi1", "-", "", "", false, true, nullptr},
    {K::Submenu, "mnuCariHesapraporlari", "Cari Hesap raporları", "", "", false, true, nullptr},
    {K::SubItem, "mnuCarihesapMizani", "Cari Hesap Mizanı", "", "K13", true, true, ShowScreen<frmCariMizan>},
    {K::SubItem, "mnuCariHareketlerRaporu", "Cari Hareketler Raporu", "", "K14", true, true, ShowScreen<frmCariHareketRaporu>},
    {K::SubItem, "mnuVadeliTahsilatlar", "Vadeli Ödeme ve Tahsiltlar Raporu", "", "K5", true, true, ShowScreen<frmVadeliOdemeTahsilatlar>},

    {K::Menu, "mnuKasaIslemleri", "&Kasa İşlemleri", "", "", false, true, nullptr},
    {K::Item, "mnuKasaHesabiTanitimi", "Kasa Hesabı Tanıtımı", "Ctrl+K", "K16", true, true, ShowScreen<frmKasaTanitimi>},
    {K::Item, "mnuKasaGelirGiderKaydi", "Kasa Gelir Gider Kaydı", "", "K17", true, true, ShowGelirGiderKaydi},
    {K::Item, "mnuKasaIslemleriTakibi", "Kasa İşlemleri Takibi", "", "K18", true, true, ShowScreen<frmKasaIslemleri>},
    {K::Item, "mnuGunlukKasaRaporu", "Günlük Kasa Raporu", "Ctrl+G", "K19", false, true, ShowScreen<frmGunlukKasaRaporu>},

    {K::Menu, "mnuBankaIslemleri", "&Banka İşlemleri", "", "", false, true, nullptr},
    {K::Item, "mnuBankaHesabiTanitimi", "Banka Hesabı Tanıtımı", "Ctrl+B", "K20", false, true, ShowScreen<frmBankaTanitimi>},
    {K::Item, "mnuYeniBankaHareketi", "Yeni Banka Hareketi", "", "K21", true, true, ShowBankaYeniHareket},
    {K::Item, "mnuBankaHesapDefteri", "Banka Hesap Defteri", "Ctrl+R", "K23", true, true, ShowScreen<frmBankaDefteri>},

    // The six reports show the cheque register, then select its status filter 0 to 4 (5: kept).
    {K::Menu, "CekSenet", "C&ek Senet", "", "", false, true, nullptr},
    {K::Item, "mnuCekSenetRapor_0", "Tahsil Edilmiş Çek Senetler Raporu", "", "K24", true, true, ShowCekSenetRapor<0>},
    {K::Item, "mnuCekSenetRapor_1", "Vadedeki Çek Senetler Raporu", "Ctrl+W", "K25", true, true, ShowCekSenetRapor<1>},
    {K::Item, "mnuCekSenetRapor_2", "Bankadaki Çek Senetler Raporu", "", "K26", true, true, ShowCekSenetRapor<2>},
    {K::Item, "mnuCekSenetRapor_3", "Ciro Edilmiş Çek Senetler Raporu", "", "K27", true, true, ShowCekSenetRapor<3>},
    {K::Item, "mnuCekSenetRapor_4", "Karşılıksız Çek Senetler Raporu", "Ctrl+U", "K28", true, true, ShowCekSenetRapor<4>},
    {K::Item, "mnuCekSenetRapor_5", "Bütün Çek Senetler Raporu", "", "K29", true, true, ShowCekSenetRapor<5>},
    {K::Item, "mnuValor", "Evrak Valör Tarihi Hesaplama", "", "", false, true, ShowScreen<frmEvrakAmortisman>},

    {K::Menu, "mnuDepoIslemleri", "Depo İşlemleri", "", "", false, true, nullptr},
    {K::Item, "mnuDepoTanitimi", "Depo Tanıtımı", "Ctrl+D", "K30", true, true, ShowScreen<frmDepoTanitimi>},
    {K::Item, "mnuDepodanDepoyaTransfer", "Depodan Depoya Transfer", "", "K31", true, true, ShowScreen<frmDepoTransfer>},
    {K::Item, "mnuDepoHareketleriDefteri", "Depo Hareketleri Defteri", "", "K32", true, true, ShowScreen<frmDepoDefteri>},

    {K::Menu, "parametre", "&Parametreler", "", "", false, false, nullptr},
    {K::Item, "mnuSirketBilgilerim", "Şirket Bilgilerim", "Ctrl+I", "K33", true, true, ShowScreen<frmSirketim>},
    {K::Item, "mnuHesapMakinesi", "Hesap Makinesi", "Ctrl+F2", "HesapMakinesi", false, false, StartHesapMakinesi},
    {K::Item, "mnuNotDefteri", "Not Defterim", "Ctrl+F3", "NotDefteri", false, false, StartNotDefteri},
    {K::Item, "mnuYaziciAyarlari", "Yazıcı Ayarları", "Ctrl+F4", "Yazici", false, false, ShowYaziciAyarlari},
    {K::Item, "mnuProgramSayaci", "Program Sayacı", "Ctrl+F5", "K34", false, true, ShowProgramSayaci},
    {K::Item, "mnuProgramParametreleri", "Program Parametreleri", "", "Ayarlar", true, true, ShowScreen<frmParametreler>},
    {K::Separator, "mnuParametreCizgi", "-", "", "", false, true, nullptr},
    {K::Item, "mnuSatisFaturasiAyari", "Satış Faturası Ayarı", "", "FaturaAyar", true, true, ShowScreen<frmFaturaAyar>},
    {K::Item, "mnuKullaniciAdiveSifre", "Firma Şifresi Değiştir", "", "Kullanicilar", true, true, ShowScreen<frmChangePass>},
    {K::Separator, "mnuParametreCizgi1", "-", "", "", false, true, nullptr},
    {K::Item, "mnuVeriTabaniYedekle", "Veritabanı Yedekle", "", "Yedekle", true, true, ShowScreen<frmBackUpDatabase>},
    {K::Item, "mnuVeriTabaniniYedektenGeriYukle", "Veritabanını Yedekten Geri Yükle", "", "GeriYukle", false, true, RestoreDatabase},
    {K::Separator, "mnuParametreCizgi2", "-", "", "", false, true, nullptr},
    {K::Item, "mnuAktifFirmaDegistir", "Aktif Firma Değiştir", "Ctrl+F8", "AktifFirma", false, true, ChangeActiveCompany},
    {K::Item, "mnuBaskaFirmayaBilgiAktar", "Yıl Sonu Hesap Devri", "", "FirmaAktar", false, true, ShowScreen<frmFirmaAktarim>},
    {K::Separator, "mnuCizgi3", "-", "", "", false, true, nullptr},
    {K::Item, "mnuTelesekreterEkrani", "Telesekreter Ekranı", "Ctrl+F11", "Telesekreter", false, true, ShowAramaEkrani},
    {K::Item, "mnuTopluSmsGondermeEkrani", "Toplu SMS Gönderme Ekranı", "Ctrl+F12", "Sms", true, true, ShowScreen<frmTopluSMS>},

    {K::Menu, "mnuIlacYardim", "&Yardim", "", "", false, false, nullptr},
    {K::Item, "mnuYardim", "Velmora Yardımı", "Ctrl+F1", "Yardim", false, false, ShowYardim},
    {K::Item, "mnuHakkinda", "Velmora Hakkında", "", "TALNIX", false, false, ShowHakkinda},
};

// Starts the first program found: the one set in the program settings file, then the usual
// desktop programs; false when none could be started.
bool startDesktopProgram(const char* settingKey, const QStringList& candidates)
{
    // splitCommand honours double quotes, so a setting such as "/opt/my tools/calc" -x, quoted as
    // here, gives the program and one argument. An empty setting gives an empty list, which is
    // what opens the way to the candidates.
    QStringList command =
        QProcess::splitCommand(ReadProgramIni(ProgramIni::Programlar::Section, settingKey));
    if (command.isEmpty()) {
        // The list is in order of preference and ends at the first name found on the search path.
        // It is used only when nothing is set: a configured command that fails to start gives
        // false without trying these.
        for (const QString& name : candidates) {
            if (!QStandardPaths::findExecutable(name).isEmpty()) {
                command = {name};
                break;
            }
        }
    }
    // Nothing was set and none of the candidates is installed; takeFirst below needs a non-empty
    // list.
    if (command.isEmpty())
        return false;
    // Taken out in a statement of its own, since what remains in command is the argument list.
    // Inside the call below, the order in which the two arguments are evaluated would not be
    // certain.
    const QString program = command.takeFirst();
    // Detached, so the started program goes on running when this one ends; the result tells only
    // whether the start succeeded.
    return QProcess::startDetached(program, command);
}

} // namespace

std::span<const MenuEntry> MainMenuTable()
{
    // The span points into the constant table itself, which lives as long as the program, so
    // callers may keep it without copying the rows.
    return kMenu;
}

// This and the functions below stand outside the unnamed namespace, so they can be called from
// other files as well as from the table.
void ShowProgramSayaci()
{
    Screens::get<FrmSayac>()->Show();
}

void ShowHakkinda()
{
    Screens::get<frmHakkinda>()->Show();
}

void StartHesapMakinesi()
{
    // A calculator in the program folder comes first.
    const QString own = QDir(AppPath()).filePath(QStringLiteral("calc"));
    // A missing file counts as not executable. When the file is there but does not start, the
    // search goes on with the setting and the desktop programs instead of ending in a message.
    if (QFileInfo(own).isExecutable() && QProcess::startDetached(own, {}))
        return;
    if (!startDesktopProgram(ProgramIni::Programlar::HesapMakinesi,
                             {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}))
        ui::MsgBox(QStringLiteral("Hesap makinesi programı bulunamadı."), ui::Buttons::OK, ui::Icon::Exclamation);
}

void StartNotDefteri()
{
    // Setting first, then the known editors in this order; the message appears only when nothing
    // could be started.
    if (!startDesktopProgram(ProgramIni::Programlar::NotDefteri,
                             {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed",
                              "featherpad", "leafpad"}))
        ui::MsgBox(QStringLiteral("Not defteri programı bulunamadı."), ui::Buttons::OK, ui::Icon::Exclamation);
}

void ShowYaziciAyarlari()
{
    // The printer chosen here, or the PDF file, is where the printed documents go from now on.
    printer::CharPrinter& documents = printer::defaultPrinter();
    // Only carries the settings into the dialog and back. It shares its name with the namespace,
    // which works because a name before "::" is looked up among namespaces and types, not
    // variables.
    QPrinter printer;
    // The dialog opens on the current choice. With neither a PDF file nor a printer name set, the
    // QPrinter stays on the system's default printer.
    if (documents.output() == printer::CharPrinter::Output::PdfFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(documents.pdfPath());
    } else if (!documents.printerName().isEmpty()) {
        printer.setPrinterName(documents.printerName());
    }
    // Over the window the command came from, which stays in front afterwards: a screen of its own
    // does not fall behind the main window.
    const QPointer<QWidget> from = QApplication::activeWindow() ? QApplication::activeWindow() : FrmAnaMenu::instance();
    QPrintDialog dialog(&printer, from);
    dialog.setObjectName(QStringLiteral("Dialog"));
    const int answer = ui::ShowModal(&dialog);
    // The window may have been destroyed while the dialog ran, in which case the QPointer is null.
    // This stands before the test of the answer so that the window comes to the front after a
    // cancel too.
    if (from) {
        from->raise();
        from->activateWindow();
    }
    // A cancel leaves both the shared printer object and the saved setting as they were, because
    // nothing has been written to either yet.
    if (answer != QDialog::Accepted)
        return;
    // PDF counts only together with a file name; without one the choice is treated as a printer.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        documents.setOutput(printer::CharPrinter::Output::PdfFile, printer.outputFileName());
    } else {
        documents.setOutput(printer::CharPrinter::Output::DefaultPrinter);
        documents.setPrinterName(printer.printerName());
    }
    // Saved last, once the shared printer object holds the new choice, and only after an accepted
    // dialog.
    SaveYaziciAyari();
}

void ShowYardim()
{
    // The command answers with a message alone; no help file is looked for.
    ui::MsgBox(QStringLiteral("Bu sürümle birlikte yardım dosyası gelmemektedir."), ui::Buttons::OK,
               ui::Icon::Information);
}

bool CloseActiveCompany()
{
    // Screens are unloaded one after the other and the first refusal ends the loop. Those already
    // unloaded by then stay closed, while the company remains open for the ones still loaded.
    for (Screen* s : Screens::all())
        if (!s->Unload())
            return false;
    // Comes after the loop because loaded screens hold connections of their own. True therefore
    // means that every screen agreed and the company has been closed.
    aktifFirma.close();
    return true;
}
