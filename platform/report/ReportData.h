#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"
#include "platform/report/ReportDefinition.h"

#include <QStringList>
#include <QVariant>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace report {

// The rows of a report, packed: numbers as they are, texts as UTF-8, a few bytes a value instead
// of a variant each. One thread may append while others read the rows published so far. Past
// KeptBytes, full chunks of rows published as they come go to a temporary file of their own
// (unlinked, private) and are read back a few chunks at a time, so that a long report holds
// little memory; rows held for sorting stay in memory.
class ReportRows {
public:
    ReportRows() = default;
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
    static constexpr qint64 MostBytes = qint64(512) << 20;
    void setMostBytes(qint64 bytes) { m_mostBytes = bytes; }
    qint64 mostBytes() const { return m_mostBytes; }
    // Rows kept in memory before full chunks go to the file; the rows' bytes there count towards
    // MostBytes times FileTimes instead.
    static constexpr qint64 KeptBytes = qint64(32) << 20;
    static constexpr qint64 FileTimes = 16;
    void setKeptBytes(qint64 bytes) { m_keptBytes = bytes; }
    // Bytes of rows held in memory now (chunks read back included).
    qint64 bytesInMemory() const;
    // Puts the rows in the given order (a permutation of 0..count-1) and publishes all of them.
    void finish(std::vector<quint32> order = {});
    qint64 appended() const { return m_count; }
    // Waits at most ms for more than seen rows, or the end.
    void waitBeyond(qint64 seen, int ms) const;

    // The reading may be asked to stop (Esc); it then ends without the rest.
    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stop.load(std::memory_order_relaxed); }

private:
    static constexpr qint64 ChunkRows = 4096;
    static constexpr size_t CachedChunks = 8;
    struct Chunk {
        std::vector<quint32> offsets;   // where each row starts in bytes
        std::string bytes;              // empty once in the file
        std::vector<QVariant> others;   // values of other kinds (blobs), by index
        qint64 fileAt = -1;             // where its bytes are in the file, once there
        qint64 fileSize = 0;
    };
    const Chunk& chunkOf(qint64 index) const;
    // The chunk's bytes: its own, or read back from the file (kept among the last few read).
    std::shared_ptr<const std::string> bytesOf(qint64 chunkIndex, const Chunk& chunk) const;
    bool spill(Chunk& chunk);
    qint64 physical(qint64 index) const { return m_order.empty() ? index : qint64(m_order[size_t(index)]); }

    mutable std::mutex m_mutex;                 // guards m_chunks' table (the chunks never move)
    mutable std::condition_variable m_more;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::vector<quint32> m_order;               // set once, before all rows are published
    qint64 m_count = 0;                         // appended (writer only)
    qint64 m_bytes = 0;                         // held by the appended rows (writer only)
    qint64 m_mostBytes = MostBytes;
    qint64 m_keptBytes = KeptBytes;
    qint64 m_fileBytes = 0;                     // written to the file (writer only)
    std::FILE* m_file = nullptr;                // the spilled chunks (writer opens it)
    mutable std::mutex m_cacheMutex;            // guards m_cache
    mutable std::vector<std::pair<qint64, std::shared_ptr<const std::string>>> m_cache; // most recent last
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
