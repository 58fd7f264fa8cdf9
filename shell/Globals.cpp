#include "shell/Globals.h"

#include <QCoreApplication>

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

qint64 curBorcToplam = 0;
qint64 curAlacakToplam = 0;
qint64 curVadeFarki = 0;
qint64 curOdenenVadeFarki = 0;
qint64 curBakiye = 0;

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
