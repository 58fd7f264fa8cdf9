/*
 * Builds the two lists the year-end transfer chooses from, accounts with their balances and stock
 * batches with their quantities, as work tables in attached scratch databases, and reads them back
 * as rows. A fill attaches the list's file, recreates its table, inserts the rows in display order
 * and detaches the file again. The screen's connection can then attach the same file, and
 * DevirSatirlariniOku turns the marked rows into what is carried over. Both lists count what is
 * dated before the day of the transfer. A stopped fill is reported as a failure with a fixed text.
 */
#include "yearend/mdlDevirListeleri.h"

#include "accounts/mdlCariBakiyeleri.h"
#include "books/BatchStock.h"
#include "books/KeptFigures.h"

#include "platform/dao/Dates.h"
#include "platform/dao/StatementWatch.h"
#include "platform/dao/Turkish.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>


namespace {

// A goods line counts for the stock of a day when its document is dated before it or has no date.
const QString kSatirGunden = QStringLiteral("IFNULL(u.Tarih, '') < :pGun");

} // namespace

// The part before the point is the schema the list's database is attached under, and the part
// after it is the table inside. The schemas differ, so one connection can hold both lists at once.
// DevirListesiDoldur also picks which fill to run by comparing with this name.
const QString kDevirCariTablosu = QStringLiteral("devircari.tmpDevirCari");
const QString kDevirIlacTablosu = QStringLiteral("devirilac.tmpDevirIlac");
// Both fills return exactly this text when they are stopped, which tells a stop from a database
// error.
const QString kDevirListesiDurduruldu = QStringLiteral("Liste okunurken durduruldu.");

namespace {

// The database a list's work table lives in: "devircari" of "devircari.tmpDevirCari".
QString semasi(const QString& table)
{
    return table.section(QLatin1Char('.'), 0, 0);
}

bool bagli(dao::Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = ?"), {semasi(table)}).asLong() > 0;
}

// Needs the schema name to be free on this connection and no transaction to be open, since SQLite
// refuses to change the synchronous setting inside one.
failure::Result<> bagla(dao::Database& db, const QString& table, const QString& dosya)
{
    const QString schema = semasi(table);
    // A scratch file: its changes need no journal on disk, and no wait for the disk.
    if (!db.execute(QStringLiteral("ATTACH ? AS %1").arg(schema), {dosya})
        || !db.execute(QStringLiteral("PRAGMA %1.journal_mode = MEMORY").arg(schema))
        || !db.execute(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema)))
        return failure::Failed{db.lastError()};
    return {};
}

// Leaves an empty table whose Sira is the row id: SQLite numbers the rows 1, 2, 3 as they are
// inserted, so the order of the filling SELECT becomes the list's order and readers sort by Sira.
// Secili is left out of the inserts, so a row starts as chosen.
failure::Result<> yenidenKur(dao::Database& db, const QString& table, const QString& columns)
{
    // Filled on a connection without the list's file: in a database of the connection's own.
    if (!bagli(db, table))
        if (const failure::Result<> attached = bagla(db, table, QString()); !attached.ok())
            return attached;
    if (!db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table))
        || !db.execute(QStringLiteral("CREATE TABLE %1 (Sira INTEGER PRIMARY KEY, Secili INTEGER NOT NULL DEFAULT 1, %2)")
                           .arg(table, columns)))
        return failure::Failed{db.lastError()};
    return {};
}

} // namespace

// Fills the account list with one row per account, also for those without movements. Without the
// ilerleme argument the calculation has no callback to report to.
failure::Result<> CariListesiHazirla(dao::Database& db, bool blnBilesik, const QDate& devirGunu, const Ilerleme& ilerleme)
{
    if (const failure::Result<> kuruldu =
            yenidenKur(db, kDevirCariTablosu, QStringLiteral("CariID TEXT, Adi TEXT, Yetkili TEXT, Bakiye INTEGER, VadeFarki INTEGER"));
        !kuruldu.ok())
        return kuruldu;
    // The list's connection holds no change of its own: the movements are read side by side.
    const int okuyucular = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // The last day passed is the one before the transfer: for a transfer on 1 January the balances
    // run to 31 December. The reader count stays between 1 and 4, and becomes 1 when
    // hardware_concurrency cannot tell and returns 0.
    const failure::Result<CariBakiyeleriSonucu> balances =
        CalcAllCariBalances(db, kAcikBaslangic, devirGunu.addDays(-1), true, blnBilesik, devirGunu, ilerleme, okuyucular);
    if (!balances.ok())
        return failure::Failed{balances.error()};
    const CariBakiyeleriSonucu& b = balances.value();
    // A stop comes back as a successful result with this flag set, so it has to be checked apart
    // from the error.
    if (b.durduruldu)
        return failure::Failed{kDevirListesiDurduruldu};
    // Opened only after the balances are calculated, so the connection has no pending change while
    // the parallel readers work. The inserts then share one commit instead of one per account.
    dao::Transaction tx(db);
    dao::Statement ins = db.prepare(QStringLiteral("INSERT INTO %1 (CariID, Adi, Yetkili, Bakiye, VadeFarki) VALUES (?, ?, ?, ?, ?)")
                                        .arg(kDevirCariTablosu));
    dao::Query q = db.query(QStringLiteral("SELECT CariID, Adi, Yetkili FROM tblCari ORDER BY Adi"));
    while (q.next()) {
        const QString id = q.value(0).asString();
        const auto it = b.bakiyeler.constFind(id);
        // An account missing from the balances gets zeros. Bakiye is stored without the interest,
        // which has its own column, so the choice to carry interest can be made when the list is
        // read, without another fill.
        const bool var = it != b.bakiyeler.constEnd();
        if (!ins.execute({q.value(0).variant(), q.value(1).variant(), q.value(2).variant(),
                          qlonglong(var ? (it->BorcToplam - it->AlacakToplam).raw() : 0), qlonglong(var ? it->VadeFarki.raw() : 0)}))
            return failure::Failed{ins.lastError()};
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    if (!tx.commit())
        return failure::Failed{db.lastError()};
    return {};
}

namespace {

// The batches whose figures the kept ones do not give: those with lines of documents dated on or
// after the day of the transfer, as many lines read as the day is.
const QString kDevirPartiTablosu = QStringLiteral("temp.tmpDevirIlacParti");

// Virtual machine steps of the stock list's statement, measured: per batch and per card.
constexpr qint64 kListePartiAdimi = 60;
constexpr qint64 kListeKartAdimi = 44;

} // namespace

// Takes the kept figure of a batch where no line is dated on or after the transfer day and sums
// the batch again where one is. Take 100 received in December and 30 sold in January, with the
// transfer on 1 January: the kept figure is 70, the new sum 100. A batch with January lines only
// sums to NULL and is left out, yet its card still appears, without batch or quantity if it has no
// other.
failure::Result<> IlacListesiHazirla(dao::Database& db, const QDate& devirGunu, const Ilerleme& ilerleme)
{
    if (const failure::Result<> kuruldu = yenidenKur(
            db, kDevirIlacTablosu, QStringLiteral("StokID TEXT, Adi TEXT, Ambalaji TEXT, Fiyat INTEGER, Adet REAL, SarjNo TEXT"));
        !kuruldu.ok())
        return kuruldu;
    // SQLite takes the collation of a comparison from its left operand. The joins below put this
    // table's columns on the left, so codes match by TURKISH and the index can serve them. In
    // CREATE INDEX the schema belongs to the index name, and the table is named without it.
    if (!db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kDevirPartiTablosu))
        || !db.execute(QStringLiteral("CREATE TABLE %1 (StokID COLLATE TURKISH, SarjNo COLLATE TURKISH, Adet)").arg(kDevirPartiTablosu))
        || !db.execute(QStringLiteral("CREATE INDEX %1_Anahtar ON %2 (StokID, SarjNo)")
                           .arg(kDevirPartiTablosu, kDevirPartiTablosu.section(QLatin1Char('.'), 1))))
        return failure::Failed{db.lastError()};
    const qint64 partiler = dao::rowNumberSpan(db, QStringLiteral("tblStokPartiToplam"));
    const qint64 kartlar = dao::rowNumberSpan(db, QStringLiteral("tblStok"));
    // The expected total weighs batches and cards by their measured steps: 1,000 batches and 500
    // cards give 60 * 1,000 + 44 * 500 = 82,000. Without a callback the statements run uncounted
    // and cannot be stopped from here.
    std::optional<dao::StepProgress> adimlar;
    if (ilerleme)
        adimlar.emplace(db, kListePartiAdimi * partiler + kListeKartAdimi * kartlar, ilerleme);
    const dao::Params gun = dao::Params().set(QStringLiteral("pGun"), dao::isoDate(devirGunu));
    // The batches with a line dated on or after the day (the lines that do not count for it) are
    // summed again from all their lines; NULL for a batch without a line before the day.
    // A line without a batch number counts in a batch of its own.
    bool ok = db.execute(
        QStringLiteral(
            "INSERT INTO %1 (StokID, SarjNo, Adet) "
            "SELECT a.StokID, a.SarjNo, SUM(CASE WHEN %2 THEN %3 END) "
            "FROM (SELECT DISTINCT a.StokID AS StokID, a.SarjNo AS SarjNo FROM tblMalHareketUst AS u INDEXED BY ix_tblMalHareketUst_Tarih "
            "  CROSS JOIN tblMalHareketAlt AS a INDEXED BY ix_tblMalHareketAlt_HareketID ON a.HareketID = u.HareketID "
            "  WHERE u.Tarih >= :pGun) AS g "
            "CROSS JOIN tblMalHareketAlt AS a INDEXED BY ix_tblMalHareketAlt_StokID_SarjNo ON a.StokID IS g.StokID AND a.SarjNo IS g.SarjNo "
            "CROSS JOIN tblMalHareketUst AS u ON u.HareketID = a.HareketID GROUP BY a.StokID, a.SarjNo")
            .arg(kDevirPartiTablosu, kSatirGunden, KeptQuantitySql(QStringLiteral("u.Cikis"))),
        gun);
    // Every card in list order with its batches on hand (the kept figures, or those summed again),
    // and the plain average of its purchase prices over every line.
    ok = ok
        && db.execute(QStringLiteral(
                          "INSERT INTO %1 (StokID, Adi, Ambalaji, Fiyat, Adet, SarjNo) "
                          "WITH f AS (SELECT StokID, CAST(ROUND(1.0 * SUM(AlisToplam) / SUM(AlisSayisi)) AS INTEGER) AS Fiyat "
                          "  FROM tblStokPartiToplam GROUP BY StokID HAVING SUM(AlisSayisi) > 0) "
                          "SELECT s.StokID, s.Adi, s.Ambalaji, IFNULL(f.Fiyat, 0), "
                          "  (CASE WHEN t.rowid IS NULL THEN k.Miktar ELSE t.Adet END) / %3, k.SarjNo FROM tblStok AS s "
                          "LEFT JOIN tblStokPartiToplam AS k ON k.StokID = s.StokID AND NOT EXISTS "
                          "  (SELECT 1 FROM %2 AS x WHERE x.StokID IS k.StokID AND x.SarjNo IS k.SarjNo AND x.Adet IS NULL) "
                          "LEFT JOIN %2 AS t ON t.StokID IS k.StokID AND t.SarjNo IS k.SarjNo "
                          "LEFT JOIN f ON f.StokID = s.StokID "
                          "ORDER BY s.Adi, s.StokID, k.SarjNo")
                          .arg(kDevirIlacTablosu, kDevirPartiTablosu)
                          .arg(kKeptQuantityScale, 0, 'f', 1));
    // The error is taken before the cleanup, whose own statements could replace lastError, and
    // while adimlar still exists to tell a stop from a failure.
    QString error;
    if (!ok)
        error = adimlar && adimlar->stopped() ? kDevirListesiDurduruldu : db.lastError();
    // Step counting ends here so that the DROP and DELETE below run outside it, also after a stop.
    adimlar.reset();
    db.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kDevirPartiTablosu));
    if (!ok)
        db.execute(QStringLiteral("DELETE FROM %1").arg(kDevirIlacTablosu));
    if (!ok)
        return failure::Failed{error};
    return {};
}

// Fills one list on a work connection of its own. Any table name other than the account list's
// selects the stock list, and blnBilesik matters for the accounts alone.
failure::Result<> DevirListesiDoldur(dao::WorkState& state, const QString& path, const QString& tablo, const QString& dosya,
                                     bool blnBilesik, const QDate& devirGunu, const Ilerleme& ilerleme)
{
    return dao::withWorkConnection<void>(state, path, [&](dao::Database& db) -> failure::Result<> {
        if (const failure::Result<> bagli = DevirListesiBagla(db, tablo, dosya); !bagli.ok())
            return bagli;
        const failure::Result<> r =
            tablo == kDevirCariTablosu ? CariListesiHazirla(db, blnBilesik, devirGunu, ilerleme) : IlacListesiHazirla(db, devirGunu, ilerleme);
        // Done whether the fill succeeded or not, so the connection does not keep the list's file
        // attached.
        DevirListesiniAyir(db, tablo);
        return r;
    });
}

// Runs the account fill on a second thread and the stock fill on the calling one, each with its
// own scratch file. Element 0 of the result belongs to the accounts and element 1 to the stock, so
// the threads never write to the same string.
std::array<QString, 2> DevirListeleriniDoldur(dao::WorkState& state, const QString& path, const QString& cariDosyasi,
                                              const QString& ilacDosyasi, bool blnBilesik, const QDate& devirGunu)
{
    // Each list's progress; the state is told the sum.
    std::array<std::atomic<qint64>, 4> kac{};
    // The accounts use slots 0 and 1, the stock 2 and 3, for done and total. With 30 of 100 and 50
    // of 300 the state is told 80 of 400. The total can grow when the second list first reports.
    // Both callbacks return false once the state is stopped, so one stop ends both fills.
    const auto ilerleme = [&state, &kac](int list) {
        return [&state, &kac, list](qint64 done, qint64 total) {
            kac[2 * list] = done;
            kac[2 * list + 1] = total;
            state.setProgress(kac[0] + kac[2], kac[1] + kac[3]);
            return !state.stopped();
        };
    };
    std::array<QString, 2> hatalar;
    std::thread cari([&] {
        hatalar[0] = DevirListesiDoldur(state, path, kDevirCariTablosu, cariDosyasi, blnBilesik, devirGunu, ilerleme(0)).error();
    });
    hatalar[1] = DevirListesiDoldur(state, path, kDevirIlacTablosu, ilacDosyasi, blnBilesik, devirGunu, ilerleme(1)).error();
    // The thread writes into hatalar and uses locals by reference, so it must end before they are
    // returned or destroyed.
    cari.join();
    return hatalar;
}

// Detaches first because SQLite refuses a schema name already in use; this also lets a caller
// switch the list to another file.
failure::Result<> DevirListesiBagla(dao::Database& db, const QString& tablo, const QString& dosya)
{
    DevirListesiniAyir(db, tablo);
    return bagla(db, tablo, dosya);
}

// Does nothing when the list is not attached, where DETACH would be an error.
void DevirListesiniAyir(dao::Database& db, const QString& tablo)
{
    if (bagli(db, tablo))
        db.execute(QStringLiteral("DETACH %1").arg(semasi(tablo)));
}

void DevirListeleriniBirak(dao::Database& db)
{
    for (const QString& table : {kDevirCariTablosu, kDevirIlacTablosu})
        DevirListesiniAyir(db, table);
}

// Reads the lists for the transfer in Sira order. A list that is not attached or has no table yet
// gives an empty vector and no failure. After a failure the vectors may hold the rows read so far.
failure::Result<> DevirSatirlariniOku(dao::Database& db, bool faiz, std::vector<DevirCariSatiri>& cariler,
                            std::vector<DevirIlacSatiri>& ilaclar)
{
    cariler.clear();
    ilaclar.clear();
    // The schema is tested first because naming the sqlite_master of an unattached schema is an
    // SQL error. An attached file may still lack the table if it was never filled.
    auto varMi = [&db](const QString& table) {
        return bagli(db, table)
            && db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE name = ?").arg(semasi(table)),
                         {table.section(QLatin1Char('.'), 1)}).asLong() > 0;
    };
    if (varMi(kDevirCariTablosu)) {
        dao::Query q = db.query(QStringLiteral("SELECT Secili, CariID, Bakiye + CASE WHEN ? THEN VadeFarki ELSE 0 END FROM %1 "
                                               "ORDER BY Sira").arg(kDevirCariTablosu),
                                {faiz});
        while (q.next()) {
            // The signed balance is split into an amount without sign and a flag for debit. A raw
            // balance of -500 with interest of 20 gives 480 and false when faiz is set, and 500
            // and false otherwise; zero also gives false.
            const dao::Currency b = dao::Currency::fromRaw(q.integer(2));
            cariler.push_back({q.integer(0) != 0, q.value(1).asString(), b < dao::Currency() ? -b : b, b > dao::Currency()});
        }
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
    }
    if (varMi(kDevirIlacTablosu)) {
        // A row that carries nothing (not chosen, without a card or a quantity above zero) keeps its
        // place in the list alone: the rows are grouped into documents by their places.
        dao::Query q = db.query(QStringLiteral("SELECT Secili AND IFNULL(StokID, '') <> '' AND Adet > 0, StokID, Fiyat, Adet, SarjNo FROM %1 "
                                               "ORDER BY Sira").arg(kDevirIlacTablosu));
        while (q.next()) {
            // If the second of three rows is not carried, the third still stands at index 2.
            if (q.integer(0) == 0)
                ilaclar.push_back({false, {}, {}, 0, {}});
            else
                ilaclar.push_back({true, q.value(1).asString(), dao::Currency::fromRaw(q.integer(2)), q.value(3).asDouble(),
                                   q.value(4).asString()});
        }
        if (!q.lastError().isEmpty())
            return failure::Failed{q.lastError()};
    }
    return {};
}

// Fills and reads on the same connection, passing no progress callback. The work table stays
// behind until the next fill or a detach.
failure::Result<std::vector<DevirCariBilgisi>> CariListesiOku(dao::Database& db, bool blnBilesik, const QDate& devirGunu)
{
    if (const failure::Result<> hazir = CariListesiHazirla(db, blnBilesik, devirGunu); !hazir.ok())
        return failure::Failed{hazir.error()};
    std::vector<DevirCariBilgisi> satirlar;
    dao::Query q = db.query(QStringLiteral("SELECT CariID, Adi, Yetkili, Bakiye, VadeFarki FROM %1 ORDER BY Sira").arg(kDevirCariTablosu));
    while (q.next())
        satirlar.push_back({q.value(0).asString(), q.value(1).asString(), q.value(2).asString(),
                            dao::Currency::fromRaw(q.integer(3)), dao::Currency::fromRaw(q.integer(4))});
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return satirlar;
}

failure::Result<std::vector<DevirIlacBilgisi>> IlacListesiOku(dao::Database& db, const QDate& devirGunu)
{
    if (const failure::Result<> hazir = IlacListesiHazirla(db, devirGunu); !hazir.ok())
        return failure::Failed{hazir.error()};
    std::vector<DevirIlacBilgisi> satirlar;
    dao::Query q = db.query(QStringLiteral("SELECT StokID, Adi, Ambalaji, Fiyat, Adet, SarjNo FROM %1 ORDER BY Sira").arg(kDevirIlacTablosu));
    while (q.next()) {
        DevirIlacBilgisi s{q.value(0).asString(), q.value(1).asString(), q.value(2).asString(),
                           dao::Currency::fromRaw(q.integer(3)), std::nullopt, q.value(5).asString()};
        // A NULL quantity marks a card with no batch to show, and Miktar stays empty to keep it
        // apart from a quantity of zero.
        if (!q.isNull(4))
            s.Miktar = q.value(4).asDouble();
        satirlar.push_back(std::move(s));
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return satirlar;
}

// Reaches the stock of the day by subtraction: a kept 70 less a January line of -30 gives 100.
// Positive and negative batches are totalled apart, so batches of 100 and -20 give eldeki 100 and
// eksi -20 and not 80. Batches without a card in tblStok are left out. The scale is written with a
// decimal so that SQLite divides as real numbers, and TOTAL gives 0.0 when there is nothing to
// sum.
failure::Result<StokToplamlari> StokToplami(dao::Database& db, const QDate& gun)
{
    // Each batch in millionths, as the stock list sums it: its kept figure less its lines of
    // documents dated on or after the day. A line without a batch number counts in a batch of its own.
    dao::Query q = db.query(
        QStringLiteral("SELECT TOTAL(CASE WHEN n > 0 THEN n END) / %2, TOTAL(CASE WHEN n < 0 THEN n END) / %2 FROM "
                       "(SELECT k.Miktar - IFNULL(s.Miktar, 0) AS n FROM tblStokPartiToplam AS k LEFT JOIN "
                       "  (SELECT a.StokID AS StokID, a.SarjNo AS SarjNo, SUM(%1) AS Miktar "
                       "   FROM tblMalHareketUst AS u INDEXED BY ix_tblMalHareketUst_Tarih "
                       "   CROSS JOIN tblMalHareketAlt AS a INDEXED BY ix_tblMalHareketAlt_HareketID ON a.HareketID = u.HareketID "
                       "   WHERE u.Tarih >= :pGun GROUP BY a.StokID, a.SarjNo) AS s ON s.StokID IS k.StokID AND s.SarjNo IS k.SarjNo "
                       " WHERE k.StokID IN (SELECT StokID FROM tblStok))")
            .arg(KeptQuantitySql(QStringLiteral("u.Cikis")))
            .arg(kKeptQuantityScale, 0, 'f', 1),
        dao::Params().set(QStringLiteral("pGun"), dao::isoDate(gun)));
    StokToplamlari t;
    if (q.next()) {
        t.eldeki = q.value(0).asDouble();
        t.eksi = q.value(1).asDouble();
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return t;
}
