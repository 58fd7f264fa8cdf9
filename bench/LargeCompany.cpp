/*
 * Generates the company databases that the benchmarks run on, caches them in the build folder and
 * opens copies of them as the active company. largeCompanyPath drops a cached file that is older
 * than the schema or carries another generation, has generateLargeCompany fill a side file and
 * renames that once it is complete. The generator takes its random values from one sequence with a
 * fixed seed, so the order of its statements and draws decides the data. CompanyCopy works through
 * the global company context and dbAktifFirma, so one copy at a time is the active one.
 */
#include "LargeCompany.h"

#include "books/KeptFigures.h"

#include "platform/dao/Database.h"
#include "platform/dao/Dates.h"
#include "platform/dao/Schema.h"
#include "platform/ui/Screen.h"
#include "shell/FrmAnaMenu.h"
#include "shell/Globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace bench {

namespace {

const char* const Groups[] = {"İNSEKTİSİT", "FUNGİSİT", "HERBİSİT", "AKARİSİT", "GÜBRE", "TOHUM"};
const char* const Makers[] = {"AGRO KİMYA", "TARIM İLAÇ", "YEŞİL VADİ", "BEREKET", "ÇİFTÇİ DOSTU"};
const char* const Towns[] = {"MERKEZ", "ÇARŞI", "YENİMAHALLE", "KÖY", "ISPARTA YOLU", "İSTASYON"};
const char* const Payments[] = {"PEŞİN", "AÇIK HESAP", "ÇEK", "SENET", "KREDİ KARTI"};

// The pointer does not carry the list's length, so n must match it: 6 for Groups and Towns, 5 for
// Makers and Payments. Each call takes one draw from r.
QString pick(QRandomGenerator& r, const char* const* list, int n)
{
    return QString::fromUtf8(list[r.bounded(n)]);
}

// Raised whenever the generator writes other rows, so that a cached company is made again. Kept as
// the file's application id: its user_version is the schema version.
constexpr int kGeneration = 3;

// Gives -1 when the file cannot be opened, which never equals kGeneration, so such a file is made
// again. A database that was never stamped reads 0, SQLite's default.
int generationOf(const QString& path)
{
    dao::Database db = dao::Database::open(path, nullptr, dao::Database::NoCheck);
    return db.isOpen() ? db.scalar(QStringLiteral("PRAGMA application_id")).asInt() : -1;
}

} // namespace

// Steps run in a fixed order: schema, suspended triggers, rows, restored triggers, commit,
// generation stamp. A failure may leave a partly made target behind; removing it is the caller's
// task, as largeCompanyPath does.
failure::Result<> generateLargeCompany(const QString& templateSql, const QString& target, const CompanySize& size)
{
    if (failure::Result<> made = dao::createDatabaseFromSqlFile(templateSql, target); !made.ok())
        return made;
    dao::OpenError openError;
    dao::Database db = dao::Database::open(target, &openError, dao::Database::NoCheck);
    if (!db.isOpen())
        return failure::Failed{openError.message};
    // The same seed and size give the same company each time. Adding, removing or moving a draw
    // changes all rows after it, which calls for a higher kGeneration.
    QRandomGenerator r(20261217);
    // Two years make 700 days from 1 January 2025, so the last possible date is 1 December 2026.
    // Twenty years make 7,000 days and start 6,300 days earlier, on 3 October 2007, but end on the
    // same day.
    const int days = 350 * size.years;
    const QDate start = QDate(2025, 1, 1).addDays(700 - days);
    auto day = [&] { return start.addDays(r.bounded(days)); };
    // Works in raw Currency steps and never gives zero: money(500) lies between raw 100 and 50000,
    // in steps of 100.
    auto money = [&](int maxUnits) { return QVariant::fromValue(dao::Currency::fromRaw(r.bounded(maxUnits) * 100 + 100)); };
    auto stockId = [](int i) { return QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0')); };
    // Pads to five digits: 42 becomes C00042. The account loop starts at 1, which leaves C00000
    // free for BigAccount.
    auto accountId = [](int i) { return QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')); };

    // One transaction spares SQLite a disk sync for each of the many inserts. The trigger list
    // that SuspendKeptFigures returns must reach RestoreKeptFigures before the commit.
    dao::Transaction tx(db);
    // The kept figures are made once from all the lines, not line by line.
    const failure::Result<QStringList> triggers = SuspendKeptFigures(db);
    if (!triggers.ok())
        return failure::Failed{triggers.error()};
    // From here on ok is part of every loop condition, so the first failed statement skips all
    // later inserts and leads to the error return. Rows with id 1 stay as the template has them;
    // the loops below fill the ids up to 5 and 3, the ranges that later draws use.
    bool ok = db.execute("DELETE FROM tblDepo WHERE DepoID > 1") && db.execute("DELETE FROM tblKasa WHERE KasaID > 1");
    for (int i = 2; ok && i <= 5; ++i)
        ok = db.execute("INSERT INTO tblDepo (DepoID, Adi) VALUES (?, ?)", {i, QStringLiteral("DEPO %1").arg(i)});
    for (int i = 2; ok && i <= 3; ++i)
        ok = db.execute("INSERT INTO tblKasa (KasaID, Adi) VALUES (?, ?)", {i, QStringLiteral("KASA %1").arg(i)});
    for (int i = 1; ok && i <= 5; ++i)
        ok = db.execute("INSERT INTO tblBanka (BankaID, Adi, HesapNo, Pos, KesintiOrani, Gun) VALUES (?, ?, ?, ?, 2.5, 30)",
                        {i, QStringLiteral("BANKA %1").arg(i), QStringLiteral("TR%1").arg(i), i == 1});

    // Prepared once and executed per row, so the SQL is not parsed again for each of the 20,000
    // cards. The other large tables are filled the same way.
    dao::Statement stock = db.prepare("INSERT INTO tblStok (StokID, Firma, Adi, Grup, Birimi, Kdv, KdvDahil, Alis, Fiyat1, Fiyat2, Fiyat3, Fiyat4, AktifMadde, Silindi) "
                                      "VALUES (?, ?, ?, ?, 'ADET', 18, 0, ?, ?, ?, ?, ?, ?, 0)");
    // Values in braces are evaluated from left to right, so the order of the draws is fixed by the
    // language. The group in the name and the one in Grup are two separate draws and may differ.
    for (int i = 1; ok && i <= size.stockCards; ++i)
        ok = stock.execute({stockId(i), pick(r, Makers, 5), QStringLiteral("İLAÇ %1 %2").arg(i).arg(pick(r, Groups, 6)), pick(r, Groups, 6),
                            money(500), money(800), money(800), money(800), money(800), QStringLiteral("MADDE %1").arg(i % 300)});

    dao::Statement account = db.prepare("INSERT INTO tblCari (CariID, Adi, Grup, Semt, Telefon, Mobil, FiyatGrubu, Tipi, GunlukFaiz, Silindi) "
                                        "VALUES (?, ?, 'MÜŞTERİ', ?, ?, ?, '1', 'MÜŞTERİ', 0.1, 0)");
    for (int i = 1; ok && i <= size.accounts; ++i)
        ok = account.execute({accountId(i), QStringLiteral("ÇİFTÇİ %1 İŞLETMESİ").arg(i), pick(r, Towns, 6),
                              QStringLiteral("0246%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("0532%1").arg(i, 7, 10, QLatin1Char('0'))});

    dao::Statement header = db.prepare("INSERT INTO tblMalHareketUst (HareketID, CariID, DepoID, KasaID, Tarih, FaturaNo, Vade, Cikis, OdemeTipi, Pesinat, Resmi) "
                                       "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, 0, 1)");
    dao::Statement line = db.prepare("INSERT INTO tblMalHareketAlt (HareketID, StokID, Adet, FiyatSeviyesi, Fiyat, Kdv, KDVDahil, Miadi, SarjNo) "
                                     "VALUES (?, ?, ?, 1, ?, 18, 0, ?, ?)");
    // The loop counter is the document id, so the lines can refer to their header without reading
    // an id back. The default size gives 50,000 headers with 500,000 lines.
    for (int i = 1; ok && i <= size.goodsDocuments; ++i) {
        const QDate d = day();
        // bounded(10) < 7 sets Cikis on about seven documents in ten; the due date is 30 days
        // after the document's.
        ok = header.execute({i, accountId(1 + r.bounded(size.accounts)), 1 + r.bounded(5), dao::isoDate(d), QStringLiteral("A%1").arg(i),
                             dao::isoDate(d.addDays(30)), r.bounded(10) < 7, pick(r, Payments, 5)});
        for (int j = 0; ok && j < size.linesPerDocument; ++j)
            ok = line.execute({i, stockId(1 + r.bounded(size.stockCards)), 1 + r.bounded(20), money(800),
                               dao::formatDate(d.addYears(2)), QStringLiteral("S%1").arg(r.bounded(50))});
    }

    dao::Statement movement = db.prepare("INSERT INTO tblCariHareket (Tarih, CariID, Miktar, Vade, Durumu, Aciklama, KasaID, Cikis, Tipi) "
                                         "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)");
    for (int i = 1; ok && i <= size.moneyMovements; ++i) {
        const QDate d = day();
        // Drawn before the row because two columns depend on it: kind goes into Tipi, and only
        // kind 1 gets a text in Durumu.
        const int kind = r.bounded(4);
        ok = movement.execute({dao::isoDate(d), accountId(1 + r.bounded(size.accounts)), money(2000), dao::isoDate(d.addDays(r.bounded(120))),
                               kind == 1 ? QStringLiteral("PORTFÖYDE") : QString(), QStringLiteral("TAHSİLAT"), r.bounded(2) == 0, kind});
    }

    dao::Statement plainHeader = db.prepare("INSERT INTO tblStoksuzHareketUst (HareketID, CariID, KasaID, Tarih, Vade, Cikis, OdemeTipi, Tutar, Pesinat) "
                                            "VALUES (?, ?, 1, ?, ?, ?, ?, ?, 0)");
    dao::Statement plainLine = db.prepare("INSERT INTO tblStoksuzHareketAlt (HareketID, Adi, Adet, Fiyat) VALUES (?, ?, ?, ?)");
    for (int i = 1; ok && i <= size.stocklessDocuments; ++i) {
        const QDate d = day();
        // Each document has exactly one line; && keeps the line from being written when its header
        // failed.
        ok = plainHeader.execute({i, accountId(1 + r.bounded(size.accounts)), dao::isoDate(d), dao::isoDate(d.addDays(30)), r.bounded(2) == 0,
                                  pick(r, Payments, 5), money(5000)})
            && plainLine.execute({i, QStringLiteral("HİZMET"), 1, money(5000)});
    }

    dao::Statement cash = db.prepare("INSERT INTO tblKasaIslem (KasaID, Tarih, Islem, Aciklama, Gelir, Gider) VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 1; ok && i <= size.cashRows; ++i) {
        // One draw decides the text and which of Gelir and Gider gets the amount; the other is 0.
        // Only the chosen branch calls money, so each row takes one amount from the sequence.
        const bool income = r.bounded(2) == 0;
        ok = cash.execute({1 + r.bounded(3), dao::isoDate(day()), income ? QStringLiteral("GELİR") : QStringLiteral("GİDER"), QStringLiteral("MASRAF"),
                           income ? money(1000) : QVariant(0), income ? QVariant(0) : money(1000)});
    }
    // These rows name no account, even those with Tipi 2; the transfers of the busy customer
    // further down do.
    dao::Statement bank = db.prepare("INSERT INTO tblBankaHareket (Tarih, BankaID, Yatan, Cekilen, Masraf, Aciklama, Tipi) VALUES (?, ?, ?, ?, 0, ?, ?)");
    for (int i = 1; ok && i <= size.bankRows; ++i) {
        const bool in = r.bounded(2) == 0;
        ok = bank.execute({dao::isoDate(day()), 1 + r.bounded(5), in ? money(3000) : QVariant(0), in ? QVariant(0) : money(3000),
                           QStringLiteral("HAVALE"), r.bounded(3)});
    }
    // The busy customer: half money movements, the rest goods lines in documents of five, stockless
    // documents and bank transfers; generated last so that the rest of the company stays the same.
    ok = ok && account.execute({QString::fromLatin1(BigAccount), QStringLiteral("BÜYÜK ÇİFTÇİ"), pick(r, Towns, 6), QStringLiteral("02460000000"),
                                QStringLiteral("05320000000")});
    // Integer division rounds the parts down, and the bank transfers take what is left, so the sum
    // is exact. 1200 gives 600 money movements, 72 documents with 360 lines, 120 stockless
    // documents and 120 transfers.
    const int bigMoney = size.bigAccountMovements / 2;
    const int bigGoods = size.bigAccountMovements * 3 / 10 / 5;
    const int bigPlain = size.bigAccountMovements / 10;
    const int bigBank = size.bigAccountMovements - bigMoney - bigGoods * 5 - bigPlain;
    for (int i = 0; ok && i < bigMoney; ++i) {
        const QDate d = day();
        ok = movement.execute({dao::isoDate(d), QString::fromLatin1(BigAccount), money(2000), dao::isoDate(d.addDays(r.bounded(120))),
                               QVariant(), QStringLiteral("TAHSİLAT"), r.bounded(2) == 0, r.bounded(3)});
    }
    for (int i = 1; ok && i <= bigGoods; ++i) {
        const QDate d = day();
        // Continues after the ids of the ordinary documents, 50001 to 50072 at the default size,
        // so that no header id is used twice.
        const int id = size.goodsDocuments + i;
        ok = header.execute({id, QString::fromLatin1(BigAccount), 1, dao::isoDate(d), QStringLiteral("B%1").arg(i), dao::isoDate(d.addDays(30)),
                             r.bounded(10) < 7, QStringLiteral("AÇIK HESAP")});
        for (int j = 0; ok && j < 5; ++j)
            ok = line.execute({id, stockId(1 + r.bounded(size.stockCards)), 1 + r.bounded(20), money(800), dao::formatDate(d.addYears(2)),
                               QStringLiteral("S%1").arg(r.bounded(50))});
    }
    for (int i = 1; ok && i <= bigPlain; ++i) {
        const QDate d = day();
        const int id = size.stocklessDocuments + i;
        // About half of these documents get no due date, unlike the ordinary ones, which all have
        // one.
        ok = plainHeader.execute({id, QString::fromLatin1(BigAccount), dao::isoDate(d), r.bounded(2) == 0 ? QVariant(dao::isoDate(d.addDays(30))) : QVariant(),
                                  r.bounded(2) == 0, QStringLiteral("AÇIK HESAP"), money(5000)})
            && plainLine.execute({id, QStringLiteral("HİZMET"), 1, money(5000)});
    }
    // Needs its own statement, as the one for ordinary bank rows has no CariID. Tipi is fixed at
    // 2, the value by which the ledger benchmark counts an account's transfers.
    dao::Statement transfer = db.prepare("INSERT INTO tblBankaHareket (Tarih, BankaID, Yatan, Cekilen, Masraf, Aciklama, Tipi, CariID) "
                                         "VALUES (?, ?, ?, ?, 0, 'HAVALE', 2, ?)");
    for (int i = 0; ok && i < bigBank; ++i) {
        const bool in = r.bounded(2) == 0;
        ok = transfer.execute({dao::isoDate(day()), 1 + r.bounded(5), in ? money(3000) : QVariant(0), in ? QVariant(0) : money(3000),
                               QString::fromLatin1(BigAccount)});
    }
    if (ok) {
        // Done before the commit, so the rows and the restored triggers reach the file together; a
        // failure here returns with nothing committed.
        const failure::Result<> restored = RestoreKeptFigures(db, triggers.value());
        if (!restored.ok())
            return restored;
    }
    if (!ok || !tx.commit()) {
        // A failed insert may have left its message on its own statement and not on the
        // connection, so the messages of all ten statements are gathered.
        QString error = db.lastError();
        for (const dao::Statement* st : {&stock, &account, &header, &line, &movement, &plainHeader, &plainLine, &cash, &bank, &transfer})
            if (!st->lastError().isEmpty())
                error += QLatin1Char(' ') + st->lastError();
        return failure::Failed{error};
    }
    // No planner statistics: a dealer's file has none until the program gathers them.
    db.execute(QStringLiteral("PRAGMA application_id = %1").arg(kGeneration));
    // The stamp goes in after the commit, so a file whose filling failed never gets the current
    // generation.
    return {};
}

// Cards, accounts and lines per document stay, so 500,000 ordinary goods lines become 5,000,000
// through the documents alone. The years grow too, from 2 to 20, which keeps the number of
// movements per day about the same.
CompanySize CompanySize::tenTimesTheLines()
{
    CompanySize size;
    size.goodsDocuments *= 10;
    size.moneyMovements *= 10;
    size.stocklessDocuments *= 10;
    size.cashRows *= 10;
    size.bankRows *= 10;
    size.bigAccountMovements *= 10;
    size.years *= 10;
    return size;
}

QString largeCompanyPath()
{
    // The variable reads as 0 when it is unset or not a number; any value but 10 takes the large
    // company.
    return largeCompanyPath(qEnvironmentVariableIntValue("VELMORA_BENCH_SCALE") == 10 ? Scale::TenTimesTheLines : Scale::Large);
}

QString largeCompanyPath(Scale scale)
{
    const bool ten = scale == Scale::TenTimesTheLines;
    const QString path = QDir(QStringLiteral(VELMORA_BENCH_DIR)).filePath(ten ? QStringLiteral("BUYUK10.mdb") : QStringLiteral("BUYUK.mdb"));
    // Made again when the schema is newer than the cached company.
    const QFileInfo cached(path);
    const QFileInfo schema(QStringLiteral(VELMORA_SCHEMA_DIR "/company.sql"));
    // The cheap tests come first: the database is opened for its generation only if it exists and
    // is not older than the schema.
    if (cached.exists() && (cached.lastModified() < schema.lastModified() || generationOf(path) != kGeneration))
        QFile::remove(path);
    if (!QFile::exists(path)) {
        // Filled under another name, so that an interrupted run cannot leave a half-made company
        // where the next run looks for a finished one.
        const QString part = path + QStringLiteral(".gen");
        if (const failure::Result<> made = generateLargeCompany(QStringLiteral(VELMORA_SCHEMA_DIR "/company.sql"), part,
                                                                ten ? CompanySize::tenTimesTheLines() : CompanySize{});
            !made.ok()) {
            QFile::remove(part);
            // Ends the process: callers get a plain path and have no way to learn of an error.
            qFatal("large company: %s", qPrintable(made.error()));
        }
        QFile::rename(part, path);
    }
    return path;
}

// May be called again: the file is copied once, while the global context is set each time, as
// another copy may have changed it. A failed copy leaves m_made false, so the next call tries
// again.
bool CompanyCopy::open()
{
    const QString folder = m_dir.filePath(m_code);
    if (!m_made) {
        QDir().mkpath(folder);
        // Scale::Large goes through the overload without argument, so VELMORA_BENCH_SCALE=10 still
        // applies to it; the larger scale is taken as asked. The file is named after the code, as
        // aktifFirma must find it in this folder.
        m_made = QFile::copy(m_scale == Scale::Large ? largeCompanyPath() : largeCompanyPath(m_scale), QDir(folder).filePath(m_code + QStringLiteral(".mdb")));
        if (!m_made)
            return false;
    }
    SetAppPath(QStringLiteral(VELMORA_BENCH_DIR "/../program"));
    // Must come before aktifFirma.files() is read below, which gives the database path of the
    // context set here.
    SetFirmaContext(m_code, folder);
    strTutarFormat = QStringLiteral("##,##0.00");
    // Another copy may be the active company: this one becomes it.
    if (!dbAktifFirma.isOpen() || QFileInfo(dbAktifFirma.path()) != QFileInfo(aktifFirma.files().dbPath))
        dbAktifFirma = dao::Database::open(aktifFirma.files().dbPath);
    return dbAktifFirma.isOpen();
}

// Reads the kernel's high-water mark, given in kB: "VmHWM: 204800 kB" gives 200. The mark covers
// the whole process, so earlier benchmarks in it count too. Gives 0 where /proc is not there.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void closeScreens()
{
    Screens::destroyAll();
    FrmAnaMenu::destroy();
}

} // namespace bench
