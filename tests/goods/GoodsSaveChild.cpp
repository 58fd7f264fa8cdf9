// Saves a 20-line sale with a down payment into the company database given, and stops dead for the
// test to kill it: "middle" after the tenth line is written (inside the save), "after" once the save
// has returned. It says "paused" on its standard output when it stops.
#include "goods/mdlHareketKaydet.h"
#include "platform/dao/Database.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace {

void pauseHere(sqlite3_context* context, int, sqlite3_value**)
{
    std::fputs("paused\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
    sqlite3_result_null(context);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const bool middle = QString::fromLocal8Bit(argv[2]) == QLatin1String("middle");
    dao::OpenError error;
    dao::Database db = dao::Database::open(QString::fromLocal8Bit(argv[1]), &error);
    if (!db.isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        return 3;
    }
    db.readAndWriteSideBySide(); // as the program has its company
    if (middle) {
        sqlite3_create_function(db.handle(), "pause_here", 0, SQLITE_UTF8, nullptr, pauseHere, nullptr, nullptr);
        db.execute(QStringLiteral("CREATE TEMP TRIGGER pause_mid AFTER INSERT ON tblMalHareketAlt"
                                  " WHEN (SELECT COUNT(*) FROM tblMalHareketAlt WHERE HareketID = NEW.HareketID) = 10"
                                  " BEGIN SELECT pause_here(); END"));
    }
    GoodsDocumentInput d;
    d.CariID = QStringLiteral("C1");
    d.odemeTipi = OdemeAcikHesap;
    d.Tarih = d.IrsaliyeTarihi = d.Vade = d.today = QDate(2026, 12, 14);
    d.Donum = QStringLiteral("20");
    d.Urun = QStringLiteral("PAMUK");
    d.Pesinat = dao::Currency::fromUnits(100);
    for (int i = 0; i < 20; ++i) {
        GoodsLine l;
        l.StokID = QStringLiteral("8690001");
        l.Adi = QStringLiteral("ZEHİR");
        l.Adet = LineNumber::plain(1);
        l.FiyatNo = 1;
        l.Fiyat = LineAmount::plain(dao::Currency::fromUnits(10));
        l.Kdv = LineNumber::plain(18);
        l.KDVDahil = true;
        d.lines.push_back(l);
    }
    const failure::Result<GoodsSaveResult> r = SaveGoodsDocument(db, d);
    if (!r.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error()));
        return 4;
    }
    std::fputs("paused\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}
