#include "platform/dao/Connection.h"

#include <sqlite3.h>

#include <cstring>

namespace dao {

namespace {

// A file of the VFS: the operating system's file, and one block of it held here, either pages
// read ahead or pages written and not yet passed on. SQLite passes at most 128 KB in one write.
constexpr int kBlock = 64 * 1024;

struct File {
    sqlite3_file base;
    sqlite3_file* os;
    char* block;
    sqlite3_int64 start;
    int length;
    bool dirty; // written, not read ahead
};

sqlite3_vfs* g_os = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

File* fileOf(sqlite3_file* p)
{
    return reinterpret_cast<File*>(p);
}

const sqlite3_io_methods* os(File* f)
{
    return f->os->pMethods;
}

// Passes the pages written on, or forgets those read ahead.
int settle(File* f)
{
    int rc = SQLITE_OK;
    if (f->dirty && f->length > 0)
        rc = os(f)->xWrite(f->os, f->block, f->length, f->start);
    f->length = 0;
    f->dirty = false;
    return rc;
}

int xClose(sqlite3_file* p)
{
    File* f = fileOf(p);
    const int rc = settle(f);
    const int closed = os(f)->xClose(f->os);
    sqlite3_free(f->block);
    sqlite3_free(f->os);
    return rc != SQLITE_OK ? rc : closed;
}

int xRead(sqlite3_file* p, void* out, int amount, sqlite3_int64 offset)
{
    File* f = fileOf(p);
    if (!f->dirty && f->length > 0 && offset >= f->start && offset + amount <= f->start + f->length) {
        std::memcpy(out, f->block + (offset - f->start), size_t(amount));
        return SQLITE_OK;
    }
    if (const int rc = settle(f); rc != SQLITE_OK)
        return rc;
    const sqlite3_int64 start = offset / kBlock * kBlock;
    if (offset + amount <= start + kBlock && os(f)->xRead(f->os, f->block, kBlock, start) == SQLITE_OK) {
        f->start = start;
        f->length = kBlock;
        std::memcpy(out, f->block + (offset - start), size_t(amount));
        return SQLITE_OK;
    }
    // Near the end of the file, or across two blocks: read as asked.
    return os(f)->xRead(f->os, out, amount, offset);
}

int xWrite(sqlite3_file* p, const void* data, int amount, sqlite3_int64 offset)
{
    File* f = fileOf(p);
    if (f->dirty && offset == f->start + f->length && f->length + amount <= kBlock) {
        std::memcpy(f->block + f->length, data, size_t(amount));
        f->length += amount;
        return SQLITE_OK;
    }
    if (const int rc = settle(f); rc != SQLITE_OK)
        return rc;
    if (amount > kBlock)
        return os(f)->xWrite(f->os, data, amount, offset);
    std::memcpy(f->block, data, size_t(amount));
    f->start = offset;
    f->length = amount;
    f->dirty = true;
    return SQLITE_OK;
}

// Every other call sees the file as written so far; a lock taken or given up forgets what was read
// ahead, since others may write in between.
int xTruncate(sqlite3_file* p, sqlite3_int64 size)
{
    File* f = fileOf(p);
    const int rc = settle(f);
    return rc != SQLITE_OK ? rc : os(f)->xTruncate(f->os, size);
}

int xSync(sqlite3_file* p, int flags)
{
    File* f = fileOf(p);
    const int rc = settle(f);
    return rc != SQLITE_OK ? rc : os(f)->xSync(f->os, flags);
}

int xFileSize(sqlite3_file* p, sqlite3_int64* size)
{
    File* f = fileOf(p);
    const int rc = settle(f);
    return rc != SQLITE_OK ? rc : os(f)->xFileSize(f->os, size);
}

int xLock(sqlite3_file* p, int level)
{
    File* f = fileOf(p);
    const int rc = settle(f);
    return rc != SQLITE_OK ? rc : os(f)->xLock(f->os, level);
}

int xUnlock(sqlite3_file* p, int level)
{
    File* f = fileOf(p);
    const int rc = settle(f);
    return rc != SQLITE_OK ? rc : os(f)->xUnlock(f->os, level);
}

int xCheckReservedLock(sqlite3_file* p, int* out)
{
    File* f = fileOf(p);
    return os(f)->xCheckReservedLock(f->os, out);
}

int xFileControl(sqlite3_file* p, int op, void* arg)
{
    File* f = fileOf(p);
    const int rc = settle(f);
    return rc != SQLITE_OK ? rc : os(f)->xFileControl(f->os, op, arg);
}

int xSectorSize(sqlite3_file* p)
{
    File* f = fileOf(p);
    return os(f)->xSectorSize(f->os);
}

int xDeviceCharacteristics(sqlite3_file* p)
{
    File* f = fileOf(p);
    return os(f)->xDeviceCharacteristics(f->os);
}

// The write-ahead log's shared memory is the operating system's, as it is: the index must be the
// one every connection on the file maps. A lock taken or given up on it forgets what was read
// ahead (the log's writer may have moved the file on).
int xShmMap(sqlite3_file* p, int region, int size, int extend, void volatile** out)
{
    File* f = fileOf(p);
    return os(f)->xShmMap(f->os, region, size, extend, out);
}

int xShmLock(sqlite3_file* p, int offset, int n, int flags)
{
    File* f = fileOf(p);
    const int rc = settle(f);
    return rc != SQLITE_OK ? rc : os(f)->xShmLock(f->os, offset, n, flags);
}

void xShmBarrier(sqlite3_file* p)
{
    File* f = fileOf(p);
    os(f)->xShmBarrier(f->os);
}

int xShmUnmap(sqlite3_file* p, int deleteFlag)
{
    File* f = fileOf(p);
    return os(f)->xShmUnmap(f->os, deleteFlag);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* p, int flags, int* outFlags)
{
    File* f = fileOf(p);
    std::memset(f, 0, sizeof *f);
    f->os = static_cast<sqlite3_file*>(sqlite3_malloc(g_os->szOsFile));
    f->block = static_cast<char*>(sqlite3_malloc(kBlock));
    if (!f->os || !f->block) {
        sqlite3_free(f->os);
        sqlite3_free(f->block);
        return SQLITE_NOMEM;
    }
    std::memset(f->os, 0, size_t(g_os->szOsFile));
    const int rc = g_os->xOpen(g_os, name, f->os, flags, outFlags);
    if (rc != SQLITE_OK || !f->os->pMethods) {
        if (f->os->pMethods)
            f->os->pMethods->xClose(f->os);
        sqlite3_free(f->os);
        sqlite3_free(f->block);
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    f->base.pMethods = &g_methods;
    return SQLITE_OK;
}

} // namespace

const char* sequentialVfs()
{
    static const char* const name = [] {
        g_os = sqlite3_vfs_find(nullptr);
        g_vfs = *g_os;
        g_vfs.zName = "velmora-sequential";
        g_vfs.szOsFile = int(sizeof(File));
        g_vfs.xOpen = xOpen;
        g_vfs.pNext = nullptr;
        g_methods = {};
        // Shared memory for the write-ahead log, no mapping of the file: reads go through xRead.
        g_methods.iVersion = 2;
        g_methods.xClose = xClose;
        g_methods.xRead = xRead;
        g_methods.xWrite = xWrite;
        g_methods.xTruncate = xTruncate;
        g_methods.xSync = xSync;
        g_methods.xFileSize = xFileSize;
        g_methods.xLock = xLock;
        g_methods.xUnlock = xUnlock;
        g_methods.xCheckReservedLock = xCheckReservedLock;
        g_methods.xFileControl = xFileControl;
        g_methods.xSectorSize = xSectorSize;
        g_methods.xDeviceCharacteristics = xDeviceCharacteristics;
        g_methods.xShmMap = xShmMap;
        g_methods.xShmLock = xShmLock;
        g_methods.xShmBarrier = xShmBarrier;
        g_methods.xShmUnmap = xShmUnmap;
        sqlite3_vfs_register(&g_vfs, 0);
        return g_vfs.zName;
    }();
    return name;
}

} // namespace dao
