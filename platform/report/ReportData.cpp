#include "platform/report/ReportData.h"

#include "platform/dao/Database.h"
#include "platform/dao/Turkish.h"

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace report {

namespace {

// The statement behind a source.
failure::Result<QString> sourceStatement(dao::Database& db, const ReportSource& source)
{
    switch (source.kind) {
    case ReportSource::Sql:
        return source.text;
    case ReportSource::Table:
        for (const QString& table : db.tableNames())
            if (table.compare(source.text, Qt::CaseInsensitive) == 0)
                return QStringLiteral("SELECT * FROM [%1]").arg(table);
        return failure::Failed{
            QStringLiteral("Rapor verisi okunamadı: veri dosyasında \"%1\" tablosu yok.").arg(source.text)};
    case ReportSource::Query: {
        dao::QueryDef q = db.queryDef(source.text);
        const QString sql = q.exists() ? q.sql().trimmed() : QString();
        if (sql.isEmpty())
            return failure::Failed{
                QStringLiteral("Rapor verisi okunamadı: veri dosyasında \"%1\" sorgusu yok ya da boş.").arg(source.text)};
        return sql;
    }
    }
    return QString();
}

// The result column of a field. SQLite names a duplicate column of a nested join "Adi:1"; such a
// name stands for the field when no column carries it exactly.
int findColumn(const dao::Query& q, const QString& field)
{
    int suffixed = -1;
    for (int i = 0; i < q.columnCount(); ++i) {
        const QString name = q.columnName(i);
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
        const int colon = int(name.lastIndexOf(QLatin1Char(':')));
        bool number = false;
        if (suffixed < 0 && colon > 0 && name.left(colon).compare(field, Qt::CaseInsensitive) == 0) {
            name.mid(colon + 1).toInt(&number);
            if (number)
                suffixed = i;
        }
    }
    return suffixed;
}

bool isNumeric(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return dao::trCompare(a.toString(), b.toString());
}

enum Tag : char { Null, Integer, Real, Text, Other };

template <typename T>
void put(std::string& bytes, T v)
{
    bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T>
T take(const char*& p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

// The fields that order the report's rows: the group fields, then the sort fields.
std::vector<int> orderKeys(const ReportDefinition& def, const ReportData& data)
{
    std::vector<int> keys;
    for (const ReportGroup& g : def.groups)
        keys.push_back(data.fieldIndex(g.field));
    for (const QString& s : def.sortFields)
        keys.push_back(data.fieldIndex(s));
    keys.erase(std::remove(keys.begin(), keys.end(), -1), keys.end());
    return keys;
}

// Whether row comes after previous in report order (or ties with it).
bool inOrder(const std::vector<int>& keys, const std::vector<QVariant>& previous, const std::vector<QVariant>& row)
{
    for (int k : keys)
        if (const int c = compareValues(previous[size_t(k)], row[size_t(k)]))
            return c < 0;
    return true;
}

// The rows in report order: by the group fields, then by the sort fields (stable; text in Turkish
// order). Empty when the report orders nothing.
std::vector<quint32> reportOrder(const ReportDefinition& def, const ReportData& data)
{
    const std::vector<int> keys = orderKeys(def, data);
    const qint64 n = data.rows.appended();
    if (keys.empty() || n == 0)
        return {};
    // The keys read once, not at every comparison.
    std::vector<QVariant> values(size_t(n) * keys.size());
    std::vector<QVariant> row;
    for (qint64 i = 0; i < n; ++i) {
        data.rows.row(i, row);
        for (size_t k = 0; k < keys.size(); ++k)
            values[size_t(i) * keys.size() + k] = row[size_t(keys[k])];
    }
    std::vector<quint32> order(static_cast<size_t>(n));
    for (qint64 i = 0; i < n; ++i)
        order[size_t(i)] = quint32(i);
    const size_t width = keys.size();
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        for (size_t k = 0; k < width; ++k)
            if (const int c = compareValues(values[a * width + k], values[b * width + k]))
                return c < 0;
        return false;
    });
    return order;
}

} // namespace

ReportRows::~ReportRows()
{
    if (m_file)
        std::fclose(m_file);
}

const ReportRows::Chunk& ReportRows::chunkOf(qint64 index) const
{
    std::lock_guard lock(m_mutex);
    return *m_chunks[size_t(index / ChunkRows)];
}

std::shared_ptr<const std::string> ReportRows::bytesOf(qint64 chunkIndex, const Chunk& chunk) const
{
    if (chunk.fileAt < 0)
        return std::shared_ptr<const std::string>(std::shared_ptr<void>(), &chunk.bytes);
    std::lock_guard lock(m_cacheMutex);
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if (it->first == chunkIndex) {
            auto found = *it;
            m_cache.erase(it);
            m_cache.push_back(found);
            return found.second;
        }
    auto bytes = std::make_shared<std::string>(size_t(chunk.fileSize), '\0');
    qint64 done = 0;
    while (done < chunk.fileSize) {
        const ssize_t n = ::pread(fileno(m_file), bytes->data() + done, size_t(chunk.fileSize - done), off_t(chunk.fileAt + done));
        if (n <= 0) {
            // The file was there a moment ago and is the program's own: a read that fails leaves
            // the rows empty rather than wrong.
            bytes->assign(size_t(chunk.fileSize), char(Null));
            break;
        }
        done += n;
    }
    if (m_cache.size() >= CachedChunks)
        m_cache.erase(m_cache.begin());
    m_cache.emplace_back(chunkIndex, bytes);
    return bytes;
}

bool ReportRows::spill(Chunk& chunk)
{
    if (!m_file)
        m_file = std::tmpfile();
    if (!m_file)
        return false;
    const qint64 size = qint64(chunk.bytes.size());
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fileno(m_file), chunk.bytes.data() + done, size_t(size - done), off_t(m_fileBytes + done));
        if (n <= 0)
            return false; // a full disk: the chunk stays in memory
        done += n;
    }
    chunk.fileAt = m_fileBytes;
    chunk.fileSize = size;
    m_fileBytes += size;
    std::string().swap(chunk.bytes);
    return true;
}

qint64 ReportRows::bytesInMemory() const
{
    qint64 cached = 0;
    std::lock_guard lock(m_cacheMutex);
    for (const auto& [index, bytes] : m_cache)
        cached += qint64(bytes->size());
    return m_bytes - m_fileBytes + cached;
}

void ReportRows::row(qint64 index, std::vector<QVariant>& out) const
{
    const qint64 at = physical(index);
    const Chunk& chunk = chunkOf(at);
    const std::shared_ptr<const std::string> bytes = bytesOf(at / ChunkRows, chunk);
    const size_t local = size_t(at % ChunkRows);
    const char* p = bytes->data() + chunk.offsets[local];
    const char* end = bytes->data() + (local + 1 < chunk.offsets.size() ? chunk.offsets[local + 1] : bytes->size());
    out.clear();
    while (p < end) {
        switch (*p++) {
        case Integer: out.emplace_back(qlonglong(take<qint64>(p))); break;
        case Real: out.emplace_back(take<double>(p)); break;
        case Text: {
            const auto n = take<quint32>(p);
            out.emplace_back(QString::fromUtf8(p, qsizetype(n)));
            p += n;
            break;
        }
        case Other: out.push_back(chunk.others[take<quint32>(p)]); break;
        default: out.emplace_back(); break;
        }
    }
}

QVariant ReportRows::value(qint64 index, int field) const
{
    std::vector<QVariant> values;
    row(index, values);
    return field >= 0 && field < int(values.size()) ? values[size_t(field)] : QVariant();
}

bool ReportRows::append(const std::vector<QVariant>& values)
{
    Chunk* chunk = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (m_count % ChunkRows == 0) {
            m_chunks.push_back(std::make_unique<Chunk>());
            m_chunks.back()->offsets.reserve(ChunkRows);
        }
        chunk = m_chunks.back().get();
    }
    const size_t start = chunk->bytes.size();
    chunk->offsets.push_back(quint32(start));
    for (const QVariant& v : values) {
        if (v.isNull()) {
            chunk->bytes.push_back(Null);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            chunk->bytes.push_back(Integer);
            put<qint64>(chunk->bytes, v.toLongLong());
            break;
        case QMetaType::Double:
            chunk->bytes.push_back(Real);
            put<double>(chunk->bytes, v.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray u = v.toString().toUtf8();
            chunk->bytes.push_back(Text);
            put<quint32>(chunk->bytes, quint32(u.size()));
            chunk->bytes.append(u.constData(), size_t(u.size()));
            break;
        }
        default:
            chunk->bytes.push_back(Other);
            put<quint32>(chunk->bytes, quint32(chunk->others.size()));
            chunk->others.push_back(v);
            m_bytes += qint64(sizeof(QVariant));
            break;
        }
    }
    m_bytes += qint64(chunk->bytes.size() - start + sizeof(quint32));
    ++m_count;
    // A full chunk is published: it no longer grows, so its bytes stay where they are (in memory,
    // or past the kept bytes in the file). Rows held for sorting stay in memory: they are read
    // back in any order.
    if (m_count % ChunkRows == 0) {
        if (m_hold || m_bytes - m_fileBytes <= m_keptBytes || !spill(*chunk))
            chunk->bytes.shrink_to_fit();
        if (!m_hold) {
            m_published.store(m_count, std::memory_order_release);
            m_more.notify_all();
        }
    }
    return m_bytes - m_fileBytes <= m_mostBytes && m_fileBytes <= m_mostBytes * FileTimes;
}

void ReportRows::finish(std::vector<quint32> order)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_chunks.empty())
            m_chunks.back()->bytes.shrink_to_fit();
        if (!order.empty())
            m_order = std::move(order);
    }
    m_published.store(m_count, std::memory_order_release);
    m_complete.store(true, std::memory_order_release);
    m_more.notify_all();
}

void ReportRows::waitBeyond(qint64 seen, int ms) const
{
    std::unique_lock lock(m_mutex);
    m_more.wait_for(lock, std::chrono::milliseconds(ms), [&] { return complete() || size() > seen; });
}

int ReportData::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ReportData::holdsCurrency(int field, CellFormat format) const
{
    const dao::FieldType type = field >= 0 && field < int(types.size()) ? types[field] : dao::FieldType::Unknown;
    if (type == dao::FieldType::Unknown)
        return format == CellFormat::Money;
    return type == dao::FieldType::Currency;
}

failure::Result<> fetchReportData(dao::Database& db, const ReportDefinition& def, ReportData& out, bool* missingField)
{
    // Whatever the outcome, whoever waits for the rows learns that there are no more.
    struct Finished {
        ReportRows& rows;
        ~Finished()
        {
            if (!rows.complete())
                rows.finish();
        }
    } finished{out.rows};
    if (missingField)
        *missingField = false;
    const failure::Result<QString> sql = sourceStatement(db, def.source);
    if (!sql.ok())
        return failure::Failed{sql.error()};
    dao::Query q = db.readOnlyQuery(sql.value(), def.name);
    if (!q.isValid())
        return failure::Failed{QStringLiteral("Rapor verisi okunamadı: %1").arg(q.lastError())};
    const QStringList wanted = def.fields();
    std::vector<int> columns;
    for (const QString& field : wanted) {
        const int found = findColumn(q, field);
        if (found < 0) {
            if (missingField)
                *missingField = true;
            return failure::Failed{QStringLiteral("Rapor verisinde \"%1\" alanı yok (%2).").arg(field, def.name)};
        }
        columns.push_back(found);
    }
    out.fields = wanted;
    for (int c : columns)
        out.types.push_back(q.fieldType(c));
    // A source that gives the report's order is shown as it is read; each row is checked against
    // the one before, so that a statement out of step with the layout fails instead of misprinting.
    const bool ordered = def.source.ordered;
    const std::vector<int> keys = ordered ? orderKeys(def, out) : std::vector<int>{};
    out.rows.start(sortsRows(def) && !ordered);
    std::vector<QVariant> row, previous;
    row.reserve(columns.size());
    bool held = true;
    while (held && !out.rows.stopRequested() && q.next()) {
        row.clear();
        for (int c : columns)
            row.push_back(q.value(c).variant());
        if (!keys.empty()) {
            if (!previous.empty() && !inOrder(keys, previous, row))
                return failure::Failed{QStringLiteral("Rapor verisi raporun sırasıyla gelmedi (%1, %2. satır).")
                                           .arg(def.name)
                                           .arg(out.rows.appended() + 1)};
            previous = row;
        }
        held = out.rows.append(row);
    }
    if (!held)
        return failure::Failed{QStringLiteral("Rapor verisi bir raporun tutabileceğinden büyük (en çok %1 MB); rapor durduruldu. "
                                              "Raporun kapsamını daraltıp yeniden deneyiniz.")
                                   .arg(out.rows.mostBytes() >> 20)};
    if (!q.lastError().isEmpty())
        return failure::Failed{QStringLiteral("Rapor verisi okunamadı: %1").arg(q.lastError())};
    out.rows.finish(ordered ? std::vector<quint32>{} : reportOrder(def, out));
    return {};
}

bool sortsRows(const ReportDefinition& def)
{
    return !def.groups.empty() || !def.sortFields.isEmpty();
}

} // namespace report
