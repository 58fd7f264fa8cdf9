#include "shell/Globals.h"

#include "platform/ui/NumberBox.h"

#include <QCoreApplication>
#include <QDir>

dao::Database dbAktifFirma;

QString strFirmaID;
QString strFirmaPath;
QString strDbName;
QString strDbPath;
QString strTempDbPath;
QString strFirmaIniPath;
QString strYedekPath;

QString strSirketAdi;
QString strSirketAdres;
QString strSirketIlce;
QString strSirketIl;
QString strSirketTelefon;
QString strSirketFax;
QString strSirketYetkili;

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
    return g_appPath.isEmpty() ? QCoreApplication::applicationDirPath() : g_appPath;
}

void SetAppPath(const QString& path)
{
    g_appPath = path;
}

void SetFirmaContext(const QString& firmaId, const QString& firmaPath)
{
    QString folder = QDir::toNativeSeparators(firmaPath);
    if (!folder.isEmpty() && !folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    strFirmaID = firmaId;
    strFirmaPath = folder;
    strDbName = firmaId + QStringLiteral(".mdb");
    strDbPath = folder + strDbName;
    strTempDbPath = folder + firmaId + QStringLiteral(".Temp.mdb");
    strFirmaIniPath = folder + firmaId + QStringLiteral(".ini");
    strYedekPath = folder + QStringLiteral("Yedek") + firmaId;
}
