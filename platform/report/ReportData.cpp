/*
 * Runs a report's source as a read-only query and keeps the fields the definition asks for as
 * packed rows, in memory at first and in a scratch file past a limit. fetchReportData() is the
 * writer: it finds the statement, matches columns to fields, then appends row by row, and append()
 * seals each chunk as it fills. Readers check size() first, then call row(), which finds the chunk
 * through place() and unpacks it. Rows the report must sort stay unpublished until finish() gets
 * their order from reportOrder(). A mutex covers slots and cache; the published count is stored
 * only after the rows it announces.
 */
#include "platform/report/ReportData.h"

#include "platform/dao/Database.h"
#include "platform/dao/Turkish.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <bit>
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
        // The statement gets the table's name as the database lists it, not as the definition
        // spells it; a name that matches no table ends in the error below.
        for (const QString& table : db.tableNames())
            if (table.compare(source.text, Qt::CaseInsensitive) == 0)
                return QStringLiteral("SELECT * FROM [%1]").arg(table);
        return failure::Failed{
            QStringLiteral("Rapor verisi okunamadı: veri dosyasında \"%1\" tablosu yok.").arg(source.text)};
    case ReportSource::Query: {
        dao::QueryDef q = db.queryDef(source.text);
        // A stored query that does not exist and one with blank text both come out as an empty
        // statement, so one message covers both.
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
    // The first suffixed match is only remembered, because an exact name may still follow. For
    // field Adi, the columns Id, Adi:1, Adi give 2; without the last column they give 1.
    int suffixed = -1;
    for (int i = 0; i < q.columnCount(); ++i) {
        const QString name = q.columnName(i);
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
        const int colon = int(name.lastIndexOf(QLatin1Char(':')));
        bool number = false;
        // Only a whole number after the last colon counts as a suffix, so Adi:x does not stand for
        // Adi. A colon in first place leaves no name before it and is passed over.
        if (suffixed < 0 && colon > 0 && name.left(colon).compare(field, Qt::CaseInsensitive) == 0) {
            name.mid(colon + 1).toInt(&number);
            if (number)
                suffixed = i;
        }
    }
    return suffixed;
}

// Int is accepted beside LongLong because the order check in fetchReportData() compares rows as
// the query gave them; once packed, both kinds come back as LongLong.
bool isNumeric(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double;
}

// Negative when a comes first, 0 for a tie. Nulls come before every value and tie with each other;
// two numbers compare by size, so 9 comes before 10; any other pair compares as text in Turkish
// order.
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

// The byte in front of each packed value. Null has nothing after it, Integer and Real have 8
// bytes, Text has a quint32 length and its UTF-8 bytes, Other has a quint32 index into the chunk's
// others. append() writes this layout and row() reads it, so the two must change together.
enum Tag : char { Null, Integer, Real, Text, Other };

// Copies the value's bytes in the machine's own order, which is enough because the same process
// reads them back.
template <typename T>
void put(std::string& bytes, T v)
{
    bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads what put() wrote and moves p past it. The copy through memcpy is needed because values
// follow one another without padding, so p is often unaligned for T. The caller must name the same
// type that was put.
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
    // An order field that is not among the data's fields has index -1 and is dropped here; the
    // callers use the keys as positions in a row without checking them.
    keys.erase(std::remove(keys.begin(), keys.end(), -1), keys.end());
    return keys;
}

// Whether row comes after previous in report order (or ties with it).
bool inOrder(const std::vector<int>& keys, const std::vector<QVariant>& previous, const std::vector<QVariant>& row)
{
    // The first key that differs decides. With keys (2, 5) before and (2, 3) now, the first key
    // ties and the second has gone down, so the result is false.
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
        // Reading works before finish() because m_order is still empty, so index i is the i-th row
        // appended, and chunkOf() also serves the chunk not yet sealed. Going in ascending order
        // loads a spilled chunk at most once.
        data.rows.row(i, row);
        for (size_t k = 0; k < keys.size(); ++k)
            values[size_t(i) * keys.size() + k] = row[size_t(keys[k])];
    }
    std::vector<quint32> order(static_cast<size_t>(n));
    for (qint64 i = 0; i < n; ++i)
        order[size_t(i)] = quint32(i);
    const size_t width = keys.size();
    // The stable sort keeps rows with equal keys in the order the query gave them.
    std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        for (size_t k = 0; k < width; ++k)
            if (const int c = compareValues(values[a * width + k], values[b * width + k]))
                return c < 0;
        return false;
    });
    return order;
}

} // namespace

// True for 0, for 64, 128, 256 and so on up to 2048, and for each multiple of 4096. These bounds
// must agree with place(), or rows would be looked up in the wrong chunk.
bool ReportRows::startsChunk(qint64 index)
{
    if (index >= ChunkRows)
        return index % ChunkRows == 0;
    return index == 0 || (index >= FirstChunkRows && (index & (index - 1)) == 0);
}

// Chunk 0 holds rows 0 to 63 and chunk 7 is the first of full size. Row 100 has bit width 7, the
// same as 64, so it is in chunk 1 at 100 - 64 = 36; row 10000 is in chunk 7 + 2 - 1 = 8 at 10000 -
// 8192 = 1808.
std::pair<size_t, size_t> ReportRows::place(qint64 index)
{
    if (index >= ChunkRows)
        return {size_t(std::bit_width(quint64(ChunkRows / FirstChunkRows))) + size_t(index / ChunkRows) - 1, size_t(index % ChunkRows)};
    if (index < FirstChunkRows)
        return {0, size_t(index)};
    // [64, 128) is chunk 1, [128, 256) chunk 2, ... [2048, 4096) chunk 6.
    const int width = std::bit_width(quint64(index));
    return {size_t(width - std::bit_width(quint64(FirstChunkRows)) + 1), size_t(index - (qint64(1) << (width - 1)))};
}

// Constructor and destructor are defined here because the header only declares QTemporaryFile, and
// destroying the unique_ptr to it needs the full type.
ReportRows::ReportRows() = default;
ReportRows::~ReportRows() = default;

// Gives the chunk as a shared pointer, so the caller can go on reading it without the lock even if
// the cache drops it meanwhile.
std::shared_ptr<const ReportRows::Chunk> ReportRows::chunkOf(qint64 index) const
{
    const size_t n = place(index).first;
    std::lock_guard lock(m_mutex);
    if (n >= m_slots.size())
        return m_growing; // the writer reading its own rows before they are sealed
    Slot& slot = m_slots[n];
    // Only slots with a place in the file enter the cache list. A slot with at still -1 has its
    // rows nowhere but in memory, and dropping its chunk would lose them.
    if (slot.at >= 0) {
        m_cached.remove(n);
        m_cached.push_front(n);
    }
    if (!slot.chunk) {
        auto chunk = std::make_shared<Chunk>();
        // The stored block is the row count, then one quint32 offset per row, then the packed
        // bytes, as spill() wrote it. The values of other kinds are not in the file and come from
        // the slot.
        std::string stored(size_t(slot.size), '\0');
        if (!m_file || ::pread(m_file->handle(), stored.data(), stored.size(), off_t(slot.at)) != qint64(stored.size()))
            return std::make_shared<Chunk>(); // the scratch file failed: rows read empty
        quint32 rows = 0;
        std::memcpy(&rows, stored.data(), sizeof rows);
        chunk->offsets.resize(rows);
        std::memcpy(chunk->offsets.data(), stored.data() + sizeof rows, rows * sizeof(quint32));
        chunk->bytes = stored.substr(sizeof rows + rows * sizeof(quint32));
        chunk->others = slot.others;
        slot.chunk = std::move(chunk);
    }
    std::shared_ptr<const Chunk> found = slot.chunk;
    // The slot just read is at the front of the list, so the one dropped is the one read longest
    // ago. Its place in the file stays, and a later read loads it again.
    while (m_cached.size() > CachedChunks) {
        m_slots[m_cached.back()].chunk.reset();
        m_cached.pop_back();
    }
    return found;
}

// Replaces the contents of out with the row's values; out stays empty when the chunk has no such
// row, as after a failed read of the scratch file.
void ReportRows::row(qint64 index, std::vector<QVariant>& out) const
{
    const qint64 at = physical(index);
    const std::shared_ptr<const Chunk> held = chunkOf(at);
    const Chunk& chunk = *held;
    const size_t local = place(at).second;
    out.clear();
    if (local >= chunk.offsets.size())
        return;
    const char* p = chunk.bytes.data() + chunk.offsets[local];
    // A row ends where the next one starts, and the chunk's last row ends with the bytes.
    const char* end = chunk.bytes.data() + (local + 1 < chunk.offsets.size() ? chunk.offsets[local + 1] : chunk.bytes.size());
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

// Unpacks the whole row for one value, so a caller that needs several fields does better with
// row(). A field out of range gives an empty variant.
QVariant ReportRows::value(qint64 index, int field) const
{
    std::vector<QVariant> values;
    row(index, values);
    return field >= 0 && field < int(values.size()) ? values[size_t(field)] : QVariant();
}

// Counts spilled chunks too while the cache holds them, unlike m_resident, which seal() raises
// only for chunks that stay in memory for good.
qint64 ReportRows::residentBytes() const
{
    std::lock_guard lock(m_mutex);
    qint64 bytes = m_growing ? qint64(m_growing->bytes.capacity()) : 0;
    for (const Slot& slot : m_slots)
        if (slot.chunk)
            bytes += qint64(slot.chunk->bytes.capacity() + slot.chunk->offsets.capacity() * sizeof(quint32));
    return bytes;
}

// Writes the chunk at the end of the scratch file, which is created at the first need. On failure
// slot.at stays -1, which tells seal() and chunkOf() that the chunk lives in memory only.
bool ReportRows::spill(Slot& slot, const Chunk& chunk)
{
    if (!m_file) {
        m_file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("velmora-rapor-XXXXXX")));
        if (!m_file->open()) {
            m_file.reset();
            return false;
        }
        m_file->setAutoRemove(true);
    }
    const quint32 rows = quint32(chunk.offsets.size());
    std::string stored;
    stored.reserve(sizeof rows + rows * sizeof(quint32) + chunk.bytes.size());
    stored.append(reinterpret_cast<const char*>(&rows), sizeof rows);
    stored.append(reinterpret_cast<const char*>(chunk.offsets.data()), rows * sizeof(quint32));
    stored.append(chunk.bytes);
    if (::pwrite(m_file->handle(), stored.data(), stored.size(), off_t(m_fileEnd)) != qint64(stored.size()))
        return false;
    // The end of the file moves only after a complete write, so the next spill writes over
    // whatever a failed one left behind.
    slot.at = m_fileEnd;
    slot.size = qint64(stored.size());
    slot.others = chunk.others;
    m_fileEnd += slot.size;
    return true;
}

// The growing chunk joins the slots: it stays in memory while the rows so far are few, else it
// goes to the scratch file and stays in memory only as a recently read one.
void ReportRows::seal()
{
    // Nothing is growing when finish() comes right after a chunk was filled, or when there were no
    // rows at all.
    if (!m_growing)
        return;
    m_growing->bytes.shrink_to_fit();
    const qint64 bytes = qint64(m_growing->bytes.size() + m_growing->offsets.size() * sizeof(quint32));
    std::lock_guard lock(m_mutex);
    Slot slot;
    // The file is tried only when this chunk would take the resident bytes past the limit. If
    // writing fails the chunk stays in memory and is counted there, so the rows are kept at the
    // cost of memory. The index put in the cache is the one push_back gives the slot below.
    if (m_resident + bytes > m_residentMost && spill(slot, *m_growing))
        m_cached.push_front(m_slots.size());
    else
        m_resident += bytes;
    slot.chunk = std::move(m_growing);
    m_slots.push_back(std::move(slot));
    while (m_cached.size() > CachedChunks) {
        m_slots[m_cached.back()].chunk.reset();
        m_cached.pop_back();
    }
}

bool ReportRows::append(const std::vector<QVariant>& values)
{
    if (!m_growing) {
        auto chunk = std::make_shared<Chunk>();
        // The count so far is also the size of the next chunk: at 128 rows comes the chunk for
        // rows 128 to 255, so 128 offsets are reserved, with at least 64 and at most 4096.
        chunk->offsets.reserve(size_t(std::max(FirstChunkRows, std::min(m_count, ChunkRows))));
        std::lock_guard lock(m_mutex);
        m_growing = std::move(chunk);
    }
    Chunk* chunk = m_growing.get();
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
            QByteArray u = v.toString().toUtf8();
            u.truncate(keptBytes(u));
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
    // A row costs its packed bytes and its offset: an integer and a three-letter ASCII text take 9
    // + 8 + 4 = 21 bytes.
    m_bytes += qint64(chunk->bytes.size() - start + sizeof(quint32));
    ++m_count;
    // A full chunk is sealed and published: it no longer changes.
    if (startsChunk(m_count)) {
        seal();
        if (!m_hold) {
            m_published.store(m_count, std::memory_order_release);
            m_more.notify_all();
        }
    }
    // The limit is tested after the row is stored, so the row that crosses it is kept and false
    // asks the caller to stop.
    return m_bytes <= m_mostBytes;
}

qsizetype ReportRows::keptBytes(QByteArrayView utf8)
{
    // Every character takes a byte at least: a text of no more bytes is kept whole.
    if (utf8.size() <= CellChars)
        return utf8.size();
    qsizetype at = 0, chars = 0;
    while (at < utf8.size()) {
        const auto lead = quint8(utf8[at]);
        // The lead byte tells the length of the character. If a four-byte one comes when 131071
        // units are taken, its two units would pass the limit of 131072, and the text ends before
        // it.
        const qsizetype bytes = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const qsizetype units = bytes == 4 ? 2 : 1; // a character past the first plane is two in a QString
        if (chars + units > CellChars)
            break;
        chars += units;
        at = std::min(at + bytes, utf8.size());
    }
    return at;
}

void ReportRows::finish(std::vector<quint32> order)
{
    seal();
    {
        std::lock_guard lock(m_mutex);
        // physical() reads m_order without the lock, so it is left untouched when no order is
        // given, as rows already published may be being read.
        if (!order.empty())
            m_order = std::move(order);
    }
    // The count is stored before the flag, so a reader that sees complete() also sees the final
    // size().
    m_published.store(m_count, std::memory_order_release);
    m_complete.store(true, std::memory_order_release);
    m_more.notify_all();
}

// Returns after ms even when nothing came, so the caller has to look at size() and complete()
// again.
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
    // A field index out of range counts as Unknown too, and then the format alone decides.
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
            // After a success the rows are already finished in their order. On an early return
            // this publishes whatever was appended, and a waiter sees complete() while started()
            // is still false if the statement or a field failed.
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
    // Fields and types are filled before start(), whose release store lets a thread that sees
    // started() read them; orderKeys() below also looks its keys up in the fields.
    out.fields = wanted;
    for (int c : columns)
        out.types.push_back(q.fieldType(c));
    // A source that gives the report's order is shown as it is read; each row is checked against
    // the one before, so that a statement out of step with the layout fails instead of misprinting.
    const bool ordered = def.source.ordered;
    const std::vector<int> keys = ordered ? orderKeys(def, out) : std::vector<int>{};
    // Rows are held back only when they must be sorted here; an ordered source is published as it
    // is read.
    out.rows.start(sortsRows(def) && !ordered);
    std::vector<QVariant> row, previous;
    row.reserve(columns.size());
    bool held = true;
    // A requested stop ends the loop just as the last row does: the rows read so far are finished
    // and, without a query error, the result is a success. The caller tells the difference by
    // stopRequested().
    while (held && !out.rows.stopRequested() && q.next()) {
        row.clear();
        // A text is taken only as far as the rows keep it: a long one is not read whole.
        for (int c : columns) {
            const QByteArrayView text = q.isText(c) ? q.utf8(c) : QByteArrayView();
            // The text is cut at the same place where append() would cut it, so the stored value
            // is the same and the excess is not converted.
            if (text.size() > ReportRows::CellChars)
                row.push_back(QString::fromUtf8(text.first(ReportRows::keptBytes(text))));
            else
                row.push_back(q.value(c).variant());
        }
        if (!keys.empty()) {
            // The first row has nothing to be compared with. The row checked is not appended yet,
            // so its number in the message is appended() + 1.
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
    // next() ends the loop on an error as well as after the last row, so the error text is checked
    // before the rows count as whole.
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
