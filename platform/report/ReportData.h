#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"
#include "platform/report/ReportDefinition.h"

#include <QStringList>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class QTemporaryFile;

namespace report {

// The rows of a report, packed: numbers as they are, texts as UTF-8, a few bytes a value instead
// of a variant each. Past the first ResidentBytes the packed rows go to a private scratch file and
// only the most recently read of them stay in memory. One thread may append while others read the
// rows published so far.
class ReportRows {
public:
    ReportRows();
    ~ReportRows();
    ReportRows(const ReportRows&) = delete;
    ReportRows& operator=(const ReportRows&) = delete;

    // Rows that may be read (all of them once complete()).
    qint64 size() const { return m_published.load(std::memory_order_acquire); }
    bool complete() const { return m_complete.load(std::memory_order_acquire); }
    // The row's values, in field order.
    void row(qint64 index, std::vector<QVariant>& out) const;
    QVariant value(qint64 index, int field) const;

    // Whether the statement runs and has the fields: rows may come.
    bool started() const { return m_started.load(std::memory_order_acquire); }

    // The writer's side: rows are published as they come unless held (they are sorted at the end).
    void start(bool hold)
    {
        m_hold = hold;
        m_started.store(true, std::memory_order_release);
    }
    // False, once the rows hold more than MostBytes: a report never needs so much, and its reading
    // stops there.
    bool append(const std::vector<QVariant>& values);
    static constexpr qint64 MostBytes = qint64(2048) << 20;
    // The characters of a text kept per value: more than a page's widest box shows in the least
    // type; the rest of a longer text is left out.
    static constexpr qsizetype CellChars = qsizetype(1) << 17;
    // The first CellChars characters of text in UTF-8, never half a character: its length in bytes.
    static qsizetype keptBytes(QByteArrayView utf8);
    static constexpr qint64 ResidentBytes = qint64(48) << 20;
    void setResidentBytes(qint64 bytes) { m_residentMost = bytes; }
    // Packed rows held in memory now (the scratch file's excluded).
    qint64 residentBytes() const;
    void setMostBytes(qint64 bytes) { m_mostBytes = bytes; }
    qint64 mostBytes() const { return m_mostBytes; }
    // Puts the rows in the given order (a permutation of 0..count-1) and publishes all of them.
    void finish(std::vector<quint32> order = {});
    qint64 appended() const { return m_count; }
    // Waits at most ms for more than seen rows, or the end.
    void waitBeyond(qint64 seen, int ms) const;

    // The reading may be asked to stop (Esc); it then ends without the rest.
    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }

private:
    // Rows are kept in chunks of ChunkRows, the first ChunkRows in chunks of FirstChunkRows,
    // doubling: a chunk is published once full, so that the first rows of a slow statement show soon.
    static constexpr qint64 ChunkRows = 4096;
    static constexpr qint64 FirstChunkRows = 64;
    static constexpr size_t CachedChunks = 8;
    static bool startsChunk(qint64 index);
    // The chunk that holds the row, and the row's place in it.
    static std::pair<size_t, size_t> place(qint64 index);
    struct Chunk {
        std::vector<quint32> offsets;   // where each row starts in bytes
        std::string bytes;
        std::vector<QVariant> others;   // values of other kinds (blobs), by index
    };
    // A full chunk: in memory, or in the scratch file at `at` (and in memory while recently read).
    struct Slot {
        std::shared_ptr<const Chunk> chunk;
        qint64 at = -1;
        qint64 size = 0;
        std::vector<QVariant> others;
    };
    std::shared_ptr<const Chunk> chunkOf(qint64 index) const;
    void seal();
    bool spill(Slot& slot, const Chunk& chunk);
    qint64 physical(qint64 index) const { return m_order.empty() ? index : qint64(m_order[size_t(index)]); }

    mutable std::mutex m_mutex;                 // guards the slots, the cache and the file
    mutable std::condition_variable m_more;
    mutable std::vector<Slot> m_slots;
    mutable std::list<size_t> m_cached;         // spilled slots held in memory, the latest read first
    std::shared_ptr<Chunk> m_growing;           // the chunk being appended to (writer only until sealed)
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_fileEnd = 0;
    qint64 m_resident = 0;                      // bytes of the slots that stay in memory
    qint64 m_residentMost = ResidentBytes;
    std::vector<quint32> m_order;               // set once, before all rows are published
    qint64 m_count = 0;                         // appended (writer only)
    qint64 m_bytes = 0;                         // held by the appended rows (writer only)
    qint64 m_mostBytes = MostBytes;
    std::atomic<qint64> m_published{0};
    std::atomic<bool> m_complete{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_started{false};
    bool m_hold = false;
};

// The rows a report prints: only the fields its definition reads, in ReportDefinition::fields() order.
struct ReportData {
    QStringList fields;
    std::vector<dao::FieldType> types;  // declared column type of each field (Unknown for an expression)
    ReportRows rows;

    int fieldIndex(const QString& field) const;
    // Whether a field's values are ten-thousandths: a money column says so by its declared type
    // whatever the definition's format; an expression is taken at its format's word (money).
    bool holdsCurrency(int field, CellFormat format) const;
};

// Runs the definition's source on an open database and keeps the fields it needs. Fails (with a
// Turkish message) when the source cannot be run or lacks a field; missingField tells the latter.
// The rows are published to out.rows as they are read when the report needs no sorting or its
// source is ordered; sorted ones all at once at the end. out.rows is complete() afterwards, whatever the outcome.
failure::Result<> fetchReportData(dao::Database& db, const ReportDefinition& def, ReportData& out,
                                  bool* missingField = nullptr);

// Whether the report orders its rows itself (groups or sort fields).
bool sortsRows(const ReportDefinition& def);

} // namespace report
