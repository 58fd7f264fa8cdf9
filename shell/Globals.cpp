/*
 * Holds the shell's shared state and answers where the program folder is. The plain variables keep
 * their value until some subsystem overwrites them. The open company is kept apart in aktifFirma,
 * which gets its files from SetFirmaContext and loses them again in close().
 */
#include "shell/Globals.h"

#include "platform/data/Work.h"
#include "platform/ui/NumberBox.h"

#include <QCoreApplication>
#include <QDir>

CompanySession aktifFirma;
dao::Database& dbAktifFirma = aktifFirma.db;


QString strSirketAdi;
QString strSirketAdres;
QString strSirketIlce;
QString strSirketIl;
QString strSirketTelefon;
QString strSirketFax;
QString strSirketYetkili;

// Has to stay above g_amountPatternSet: globals of one file are initialised from top to bottom,
// and the lambda there reads this string.
QString strTutarFormat = QStringLiteral("##,##0.00");
// Amount boxes show what they hold in the company's money format.
[[maybe_unused]] static const bool g_amountPatternSet = (ui::setAmountPattern([] { return strTutarFormat; }), true);

bool blnAyniUrunleriGrupla = false;
bool blnFaturaHatirla = false;
bool blnAlislariGizle = false;
bool blnSadeSatisFisi = false;
bool blnBilesikFaiz = false;
bool blnTutarsizFis = false;
QString strMakbuzAciklama;

bool blnGirisYapildi = false;

QStringList strToolBarKeys;

QString strKaynakForm;

QDate dtmBelgeVade;
QString strBelgeDurumu;
qint16 intBankalarID = 0;
qint16 intTaksitSayisi = 0;
qint32 lngPosID = 0;
bool blnBelgeOnaylandi = false;

dao::Currency curBorcToplam;
dao::Currency curAlacakToplam;
dao::Currency curVadeFarki;
dao::Currency curOdenenVadeFarki;
dao::Currency curBakiye;

namespace {
QString g_appPath;
}

QString AppPath()
{
    // Setting an empty path brings back the executable's folder.
    return g_appPath.isEmpty() ? QCoreApplication::applicationDirPath() : g_appPath;
}

void SetAppPath(const QString& path)
{
    g_appPath = path;
}

void CompanySession::close()
{
    // Nothing of the company's runs on once it has closed.
    data::Work::stopAndWait();
    if (db.isOpen())
        db.close();
    // From here on ReadFirmaIni and WriteFirmaIni take their path from a default CompanyFiles, so
    // the company's settings must be written before close().
    m_files = {};
}

void SetFirmaContext(const QString& firmaId, const QString& firmaPath)
{
    aktifFirma.setFiles(CompanyFiles::of(firmaId, firmaPath));
}
