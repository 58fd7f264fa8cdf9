#include "shell/OverdueItems.h"

#include "platform/dao/Dates.h"
#include "platform/dao/Turkish.h"
#include "platform/dao/WorkState.h"
#include "platform/errors/Failure.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <memory>

namespace {

// Due-date condition of every query: both bounds included.
QString dueBetween(const QString& column)
{
    return QStringLiteral("date(%1) BETWEEN DateValue(:pIlk) AND DateValue(:pSon)").arg(column);
}

// A query of many rows reads its table in slices of row numbers, the rows of a slice in the order
// of their numbers, so that the slices put together give the rows as one scan of the table would.
QString slice(const QString& alias)
{
    return QStringLiteral(" AND %1.rowid BETWEEN :pIlkSira AND :pSonSira").arg(alias);
}

// Amount to pay when the dealer pays (Cikis), else to receive.
void setAmount(OverdueItem& item, bool dealerPays, dao::Currency amount)
{
    (dealerPays ? item.odenecek : item.alinacak) = amount;
}

enum class Kind { Cheques, Documents, Instalments };

struct Source {
    Kind kind;
    QString table; // read in slices of its row numbers; none: in one go
    QString sql;
};

// Cheques and bonds at their due date (Tipi 1, 2), goods documents on open account (not in
// instalments, due on another day than their date, with the total of their lines above 0, as the
// file keeps it) and card instalments (Tipi 3), in that order; each with its account's code, which
// finds the account's name (Accounts).
std::vector<Source> sources()
{
    const QString money = QStringLiteral("SELECT h.Vade, h.CariID, h.Tipi, h.Cikis, h.Miktar, h.Aciklama FROM tblCariHareket h%1 "
                                         "WHERE %2 AND %3");
    const QString due = dueBetween(QStringLiteral("h.Vade"));
    return {
        // The cheques waiting are few among the movements: read through their index, in one go.
        {Kind::Cheques, QString(), money.arg(QString(), QStringLiteral("h.Tipi IN (1, 2) AND h.Durumu = 'VADEDE'"), due)},
        {Kind::Documents, QStringLiteral("tblMalHareketUst"),
         QStringLiteral("SELECT u.Vade, u.CariID, u.Cikis, u.Cikis, d.Toplam, u.Aciklama FROM tblMalHareketUst u NOT INDEXED "
                        "INNER JOIN tblMalHareketToplam d ON d.HareketID = u.HareketID "
                        "WHERE u.OdemeTipi = 'AÇIK HESAP' AND IFNULL(u.Taksitli, 0) = 0 "
                        "AND date(u.Tarih) <> date(u.Vade) AND %1 AND d.Toplam > 0")
                 .arg(dueBetween(QStringLiteral("u.Vade")))
             + slice(QStringLiteral("u"))},
        {Kind::Instalments, QStringLiteral("tblCariHareket"), money.arg(QStringLiteral(" NOT INDEXED"), QStringLiteral("h.Tipi = 3"), due) + slice(QStringLiteral("h"))},
    };
}

// The accounts by their codes as the collation compares them, so that a row finds its account
// as a join on the code would, without a search of the accounts' index for each row.
struct Accounts {
    QHash<QString, qsizetype> byKey;
    std::vector<QString> names;
};

failure::Result<Accounts> readAccounts(dao::Database& db)
{
    Accounts a;
    dao::Query q = db.query(QStringLiteral("SELECT CariID, Adi FROM tblCari WHERE CariID IS NOT NULL"));
    while (q.next()) {
        a.byKey.insert(dao::trKey(q.value(0).asString()), qsizetype(a.names.size()));
        a.names.push_back(QString::fromUtf8(q.utf8(1)));
    }
    if (!q.lastError().isEmpty())
        return failure::Failed{q.lastError()};
    return a;
}

// What one reader found of the accounts: each code as written, and the "İşlem" texts of each
// account, made once for each kind of row.
class Texts {
public:
    explicit Texts(const Accounts& accounts) : m_accounts(accounts), m_byCode(accounts.byKey), m_texts(accounts.names.size()) {}

    // The account of a code as written; -1 for none.
    qsizetype account(QByteArrayView code) { return m_byCode.find(code); }

    const QString& of(qsizetype account, Kind kind, qint64 tipi, bool cikis)
    {
        const int which = (kind == Kind::Cheques ? (tipi == 1 ? 0 : 2) : kind == Kind::Documents ? 4 : 6) + (cikis ? 1 : 0);
        QString& text = m_texts[std::size_t(account)][std::size_t(which)];
        if (text.isNull()) {
            const QString& adi = m_accounts.names[std::size_t(account)];
            switch (kind) {
            case Kind::Cheques:
                text = adi + (tipi == 1 ? QStringLiteral(" ÇEK ") : QStringLiteral(" SENET "))
                    + (cikis ? QStringLiteral("BORCU") : QStringLiteral("ALACAĞI")) + QStringLiteral(" ÖDEME GÜNÜ");
                break;
            case Kind::Documents:
                text = adi + QLatin1Char(' ') + (cikis ? QStringLiteral("VADELİ SATIŞI") : QStringLiteral("VADELİ ALIŞI"))
                    + QStringLiteral(" ÖDEME GÜNÜ");
                break;
            case Kind::Instalments:
                text = adi + QStringLiteral(" POS İŞLEMİ ") + (cikis ? QStringLiteral("HESABA GEÇTİ") : QStringLiteral("HESAPTAN ÇEKİLECEK"));
                break;
            }
        }
        return text;
    }

private:
    const Accounts& m_accounts;
    dao::TrKeyLookup m_byCode;
    std::vector<std::array<QString, 8>> m_texts;
};

struct Slice {
    const Source* source;
    qint64 from, to; // the row numbers read, both included
    std::vector<OverdueItem> items; // in the order read
    QString error;
    bool done = false;
};

// The items of runs (each moved out) latest due date first, items of one day in the order of the
// runs and of each run (a stable sort), those without a due date last. By counting the items of
// each day when the days lie close enough together, as they do in any company's books.
std::vector<OverdueItem> byDueDate(const std::vector<std::vector<OverdueItem>*>& runs)
{
    constexpr qint64 kMostDays = 1 << 20;
    qint64 low = std::numeric_limits<qint64>::max(), high = std::numeric_limits<qint64>::min();
    std::size_t count = 0;
    for (const std::vector<OverdueItem>* run : runs) {
        count += run->size();
        for (const OverdueItem& item : *run)
            if (item.vade.isValid()) {
                low = std::min(low, item.vade.toJulianDay());
                high = std::max(high, item.vade.toJulianDay());
            }
    }
    std::vector<OverdueItem> sorted;
    if (low <= high && high - low >= kMostDays) {
        sorted.reserve(count);
        for (std::vector<OverdueItem>* run : runs)
            sorted.insert(sorted.end(), std::make_move_iterator(run->begin()), std::make_move_iterator(run->end()));
        std::stable_sort(sorted.begin(), sorted.end(), [](const OverdueItem& a, const OverdueItem& b) { return a.vade > b.vade; });
        return sorted;
    }
    // Where each day's items begin: the latest day first, the items without a date after all.
    const std::size_t days = low <= high ? std::size_t(high - low + 1) : 0;
    std::vector<std::size_t> start(days + 2, 0);
    const auto slot = [&](const OverdueItem& item) { return item.vade.isValid() ? std::size_t(high - item.vade.toJulianDay()) : days; };
    for (const std::vector<OverdueItem>* run : runs)
        for (const OverdueItem& item : *run)
            ++start[slot(item) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    sorted.resize(count);
    for (std::vector<OverdueItem>* run : runs)
        for (OverdueItem& item : *run)
            sorted[start[slot(item)]++] = std::move(item);
    return sorted;
}

void readSlice(dao::Database& db, dao::Params params, Slice& s, Texts& texts)
{
    if (!s.source->table.isEmpty())
        params.set(QStringLiteral("pIlkSira"), s.from).set(QStringLiteral("pSonSira"), s.to);
    dao::Query q = db.cachedQuery(s.source->sql, params);
    if (!q.isValid()) {
        s.error = q.lastError();
        return;
    }
    const Kind kind = s.source->kind;
    while (q.next()) {
        if (q.value(1).isNull())
            continue;
        const qsizetype account = texts.account(q.utf8(1));
        if (account < 0)
            continue; // an account no longer there
        OverdueItem item;
        item.vade = q.value(0).asDate();
        const bool cikis = q.value(3).asBool();
        item.islem = texts.of(account, kind, kind == Kind::Documents ? 0 : q.integer(2), cikis);
        item.aciklama = QString::fromUtf8(q.utf8(5));
        // A credit sale is money to receive, a credit purchase money to pay.
        setAmount(item, kind == Kind::Documents ? !cikis : cikis, q.currency(4));
        s.items.push_back(std::move(item));
    }
    if (!q.lastError().isEmpty()) {
        s.error = q.lastError();
        return;
    }
    s.done = true;
}

// Rows a slice reads at most; a table gives at least one slice to each reader.
constexpr quint64 kSliceRows = 50000;
constexpr quint64 kMostSlices = 256;

} // namespace

failure::Result<> CollectOverdueItems(dao::Database& db, const QDate& first, const QDate& last, std::vector<OverdueItem>& items,
                                      int readers, dao::WorkState* state)
{
    dao::Params range;
    range.set(QStringLiteral("pIlk"), dao::formatDate(first)).set(QStringLiteral("pSon"), dao::formatDate(last));
    const std::vector<Source> all = sources();
    const failure::Result<Accounts> accounts = readAccounts(db);
    if (!accounts.ok())
        return failure::Failed{accounts.error()};

    std::vector<Slice> slices;
    for (const Source& source : all) {
        if (source.table.isEmpty()) {
            slices.push_back({&source, 0, 0, {}, {}, false});
            continue;
        }
        dao::Query q = db.query(QStringLiteral("SELECT (SELECT IFNULL(MIN(rowid), 0) FROM %1), (SELECT IFNULL(MAX(rowid), -1) FROM %1)")
                                    .arg(source.table));
        if (!q.next())
            return failure::Failed{q.lastError()};
        const qint64 low = q.integer(0), high = q.integer(1);
        if (high < low) {
            slices.push_back({&source, 0, -1, {}, {}, false}); // an empty table
            continue;
        }
        // Spans are counted without sign: the numbers may run from the most negative to the most positive.
        const quint64 span = quint64(high) - quint64(low);
        const quint64 count = std::min(std::clamp<quint64>(span / kSliceRows + 1, quint64(std::clamp(readers, 1, 64)), kMostSlices),
                                       span + 1 == 0 ? kMostSlices : span + 1);
        const quint64 step = span / count + 1;
        for (quint64 offset = 0; offset <= span; offset += step) {
            const qint64 from = qint64(quint64(low) + offset);
            const qint64 to = span - offset < step ? high : qint64(quint64(from) + step - 1);
            slices.push_back({&source, from, to, {}, {}, false});
            if (to == high)
                break;
        }
    }

    // The slices in turn, taken by as many readers as asked for (a work's own connections, given a
    // work). Each reader's texts are made and let go on its own thread, apart from the others' in memory.
    std::vector<std::unique_ptr<Texts>> texts(std::size_t(dao::sideBySideReaders(db, readers, slices.size())));
    const QString opening = dao::readSideBySide(
        db, readers, slices.size(),
        [&](dao::Database& conn, int reader, std::size_t i) {
            std::unique_ptr<Texts>& own = texts[std::size_t(reader)];
            if (!own)
                own = std::make_unique<Texts>(accounts.value());
            readSlice(conn, range, slices[i], *own);
            return slices[i].error.isEmpty();
        },
        state, [&](int reader) { texts[std::size_t(reader)].reset(); });

    // The slices read before the first that failed or was left, in their order.
    std::vector<std::vector<OverdueItem>*> runs;
    std::size_t read = 0;
    for (; read < slices.size() && slices[read].done; ++read)
        runs.push_back(&slices[read].items);
    // Why a slice was left: the first failure, else a reader's connection that did not open, else the stop.
    QString error;
    for (const Slice& s : slices)
        if (error.isEmpty())
            error = s.error;
    if (error.isEmpty())
        error = opening;
    if (error.isEmpty() && read < slices.size())
        error = failure::database(SQLITE_INTERRUPT, QStringLiteral("interrupted"));
    std::vector<OverdueItem> found = byDueDate(runs);
    if (items.empty())
        items = std::move(found);
    else
        items.insert(items.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    if (!error.isEmpty())
        return failure::Failed{error};
    return {};
}
