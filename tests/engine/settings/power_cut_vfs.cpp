/*
 * Keeps SQLite's files as byte strings in a map and rebuilds that map as a power cut would leave
 * it. SQLite calls in through two tables of C functions, which find the shared State through
 * pAppData or the open file, change the live bytes at once and log writes, truncations, syncs and
 * deletes. cutPower ignores the live bytes and replays the start of the log into new file images,
 * which the next open reads. A connection must be closed before a cut, because the cut frees the
 * shared memory blocks that SQLite holds pointers to.
 */
#include "power_cut_vfs.h"

#include <cstring>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace settings_test {

namespace {

// Reported to SQLite as the sector size and also used as the unit of tearing in cutPower; the two
// must agree.
constexpr int kSector = 512;

// Names its file instead of pointing to a Node, because replay also covers files that have since
// been deleted or replaced. Only writes fill bytes.
struct Operation {
    enum class Kind { Write, Truncate, Sync, Delete } kind;
    std::string file;
    sqlite3_int64 offset = 0; // a truncation's new size
    std::string bytes;
};

struct Node {
    std::string bytes;
    std::vector<std::vector<char>> shm; // the wal-index: memory only, gone at a power cut
};

// Writing past the end fills the gap with zeros: 10 bytes at offset 100 of a 40-byte file make it
// 110 bytes long, with 40 to 99 zero.
void writeAt(std::string& file, sqlite3_int64 offset, const char* data, std::size_t size) {
    const auto end = static_cast<std::size_t>(offset) + size;
    if (file.size() < end) {
        file.resize(end, '\0');
    }
    std::memcpy(file.data() + offset, data, size);
}

// writtenBytes can cut a write short, while a truncation applies whole. Syncs and deletes change
// no bytes here; cutPower handles them itself.
void apply(std::string& file, const Operation& op, std::size_t writtenBytes) {
    if (op.kind == Operation::Kind::Write) {
        writeAt(file, op.offset, op.bytes.data(), writtenBytes);
    } else if (op.kind == Operation::Kind::Truncate) {
        file.resize(static_cast<std::size_t>(op.offset));
    }
}

} // namespace

// SQLite keeps the address of vfs, and vfs points to name and back to this State, so a State must
// not move while registered. PowerCutVfs holds it on the heap for that.
struct PowerCutVfs::State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* base = nullptr;
    std::string name;
    std::map<std::string, Node> files;
    std::vector<Operation> log;
    bool recording = true;

    void record(Operation op) {
        if (recording) {
            log.push_back(std::move(op));
        }
    }
};

namespace {

using State = PowerCutVfs::State;

// base must stay the first member: SQLite passes a pointer to it, and fileOf casts that back to
// the whole MemFile.
struct MemFile {
    sqlite3_file base;
    State* state;
    std::string* name; // owned by the file: SQLite only gives the storage, not a constructor
    bool deleteOnClose;
};

State& stateOf(sqlite3_vfs* vfs) {
    return *static_cast<State*>(vfs->pAppData);
}
MemFile& fileOf(sqlite3_file* f) {
    return *reinterpret_cast<MemFile*>(f);
}
// Looks the file up by name on each call, so a file deleted while still open gives null instead of
// a stale pointer.
Node* nodeOf(sqlite3_file* f) {
    MemFile& m = fileOf(f);
    auto it = m.state->files.find(*m.name);
    return it == m.state->files.end() ? nullptr : &it->second;
}

// Does the work of a destructor, freeing the name that vfsOpen allocated, since SQLite releases
// the storage without running one.
int fileClose(sqlite3_file* f) {
    MemFile& m = fileOf(f);
    if (m.deleteOnClose) {
        m.state->files.erase(*m.name);
    }
    delete m.name;
    m.name = nullptr;
    return SQLITE_OK;
}

int fileRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    Node* node = nodeOf(f);
    const std::string empty;
    const std::string& bytes = node ? node->bytes : empty;
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    const sqlite3_int64 available =
        offset >= size ? 0 : std::min<sqlite3_int64>(amount, size - offset);
    if (available > 0) {
        std::memcpy(out, bytes.data() + offset, static_cast<std::size_t>(available));
    }
    // SQLite requires the rest of the buffer to be zeroed on a short read. Asking for 100 bytes at
    // offset 50 of a 120-byte file copies 70 and zeroes 30.
    if (available < amount) {
        std::memset(static_cast<char*>(out) + available, 0,
                    static_cast<std::size_t>(amount - available));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int fileWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    MemFile& m = fileOf(f);
    Node& node = m.state->files[*m.name];
    const auto* bytes = static_cast<const char*>(data);
    writeAt(node.bytes, offset, bytes, static_cast<std::size_t>(amount));
    // The log takes its own copy of the data, because SQLite may reuse its buffer once the call
    // returns.
    m.state->record({Operation::Kind::Write, *m.name, offset,
                     std::string(bytes, static_cast<std::size_t>(amount))});
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    MemFile& m = fileOf(f);
    m.state->files[*m.name].bytes.resize(static_cast<std::size_t>(size));
    m.state->record({Operation::Kind::Truncate, *m.name, size, {}});
    return SQLITE_OK;
}

// Changes no live bytes. Its position in the log is what matters: cutPower treats earlier writes
// to the same file as durable from here on.
int fileSync(sqlite3_file* f, int /*flags*/) {
    MemFile& m = fileOf(f);
    m.state->record({Operation::Kind::Sync, *m.name, 0, {}});
    return SQLITE_OK;
}

int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    Node* node = nodeOf(f);
    *size = node ? static_cast<sqlite3_int64>(node->bytes.size()) : 0;
    return SQLITE_OK;
}

// Locks are granted without bookkeeping, which holds only while there is one connection at a time.
int fileLock(sqlite3_file*, int) {
    return SQLITE_OK;
}
int fileCheckReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
int fileControl(sqlite3_file*, int, void*) {
    return SQLITE_NOTFOUND;
}
int fileSectorSize(sqlite3_file*) {
    return kSector;
}
// No promises of atomic or ordered writes: SQLite then guards against the worst the disk can do.
int fileDeviceCharacteristics(sqlite3_file*) {
    return 0;
}

// Each region is a vector of its own, so growing the outer list moves the vectors but not their
// buffers, and pointers already given to SQLite stay valid. A region that does not exist yet and
// may not be created gives success with a null pointer.
int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    MemFile& m = fileOf(f);
    auto& shm = m.state->files[*m.name].shm;
    *out = nullptr;
    if (static_cast<std::size_t>(region) >= shm.size()) {
        if (!extend) {
            return SQLITE_OK;
        }
        shm.resize(static_cast<std::size_t>(region) + 1);
    }
    auto& block = shm[static_cast<std::size_t>(region)];
    if (block.empty()) {
        block.assign(static_cast<std::size_t>(size), '\0');
    }
    *out = block.data();
    return SQLITE_OK;
}
int shmLock(sqlite3_file*, int, int, int) {
    return SQLITE_OK;
}
void shmBarrier(sqlite3_file*) {
    __sync_synchronize();
}
int shmUnmap(sqlite3_file* f, int deleteFlag) {
    if (deleteFlag) {
        if (Node* node = nodeOf(f)) {
            node->shm.clear();
        }
    }
    return SQLITE_OK;
}

// The order is fixed by SQLite's struct. Version 2 brings in the shared memory functions that the
// write-ahead log needs; the two nulls are the version 3 memory-mapping entries. fileLock serves
// for both locking and unlocking.
const sqlite3_io_methods kFileMethods = {
    2,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileLock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    shmMap,
    shmLock,
    shmBarrier,
    shmUnmap,
    nullptr,
    nullptr,
};

int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    State& state = stateOf(vfs);
    // SQLite closes only what opened: no methods until the file is there.
    fileOf(f).base.pMethods = nullptr;
    static int unnamed = 0;
    // SQLite passes no name for temporary files, so each gets a unique one: temp-1, temp-2 and so
    // on.
    std::string path = name ? name : "temp-" + std::to_string(++unnamed);
    if (state.files.find(path) == state.files.end()) {
        if (!(flags & SQLITE_OPEN_CREATE)) {
            return SQLITE_CANTOPEN;
        }
        // Creating a file is not logged. After a cut it exists only if a write, truncation or sync
        // of it was replayed.
        state.files[path];
    }
    auto& m = fileOf(f);
    m.base.pMethods = &kFileMethods;
    m.state = &state;
    m.name = new std::string(std::move(path));
    m.deleteOnClose = (flags & SQLITE_OPEN_DELETEONCLOSE) != 0;
    if (outFlags) {
        *outFlags = flags;
    }
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs* vfs, const char* name, int /*syncDir*/) {
    State& state = stateOf(vfs);
    state.files.erase(name);
    state.record({Operation::Kind::Delete, name, 0, {}});
    return SQLITE_OK;
}

int vfsAccess(sqlite3_vfs* vfs, const char* name, int /*flags*/, int* out) {
    State& state = stateOf(vfs);
    auto it = state.files.find(name);
    // As the unix VFS: an empty journal counts as none.
    *out = it != state.files.end() && !it->second.bytes.empty();
    return SQLITE_OK;
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    // The name is copied unchanged, so it stays the key under which the files map knows the file.
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

// Randomness, sleeping and the time come from the default VFS, which must be passed its own
// pointer, not this one.
int vfsRandomness(sqlite3_vfs* vfs, int size, char* out) {
    return stateOf(vfs).base->xRandomness(stateOf(vfs).base, size, out);
}
int vfsSleep(sqlite3_vfs* vfs, int micro) {
    return stateOf(vfs).base->xSleep(stateOf(vfs).base, micro);
}
int vfsCurrentTime(sqlite3_vfs* vfs, double* now) {
    return stateOf(vfs).base->xCurrentTime(stateOf(vfs).base, now);
}
int vfsGetLastError(sqlite3_vfs*, int, char*) {
    return 0;
}

} // namespace

PowerCutVfs::PowerCutVfs(const char* name) : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.base = sqlite3_vfs_find(nullptr);
    s.name = name;
    s.vfs.iVersion = 1;
    s.vfs.szOsFile = sizeof(MemFile);
    s.vfs.mxPathname = 1024;
    s.vfs.zName = s.name.c_str();
    s.vfs.pAppData = &s;
    s.vfs.xOpen = vfsOpen;
    s.vfs.xDelete = vfsDelete;
    s.vfs.xAccess = vfsAccess;
    s.vfs.xFullPathname = vfsFullPathname;
    s.vfs.xRandomness = vfsRandomness;
    s.vfs.xSleep = vfsSleep;
    s.vfs.xCurrentTime = vfsCurrentTime;
    s.vfs.xGetLastError = vfsGetLastError;
    // The 0 leaves the default VFS as it was, so only connections that ask for this one by name
    // use it.
    sqlite3_vfs_register(&s.vfs, 0);
}

PowerCutVfs::~PowerCutVfs() {
    // Must come before state_ is freed, because SQLite's list of VFSs points into it.
    sqlite3_vfs_unregister(&state_->vfs);
}

std::size_t PowerCutVfs::recorded() const {
    return state_->log.size();
}

void PowerCutVfs::stopRecording() {
    state_->recording = false;
}

// Sorts the replayed operations of each file into bytes that are durable and operations still
// unsynced, then decides how many of the latter survive. A count beyond the end of the log replays
// all of it. The same count and generator state give the same files.
void PowerCutVfs::cutPower(std::size_t operations, std::mt19937& rng) {
    struct Image {
        std::string durable;
        std::vector<const Operation*> unsynced;
    };
    std::map<std::string, Image> images;
    for (std::size_t i = 0; i < operations && i < state_->log.size(); ++i) {
        const Operation& op = state_->log[i];
        switch (op.kind) {
        case Operation::Kind::Write:
        case Operation::Kind::Truncate:
            images[op.file].unsynced.push_back(&op);
            break;
        case Operation::Kind::Sync: {
            // A sync covers only its own file; pending writes to the others stay at risk.
            Image& image = images[op.file];
            for (const Operation* pending : image.unsynced) {
                apply(image.durable, *pending, pending->bytes.size());
            }
            image.unsynced.clear();
            break;
        }
        case Operation::Kind::Delete:
            // A delete takes effect at once, with no sync needed, and drops pending writes too. A
            // later write under that name starts from an empty file.
            images.erase(op.file);
            break;
        }
    }
    // Half the cuts lose every unsynced write; the rest keep some in order, the last of those torn
    // at a sector.
    const bool keepSome = rng() % 2 == 1;
    // Dropping the nodes also drops their shared memory, so SQLite has to rebuild the wal-index
    // from the files.
    state_->files.clear();
    for (auto& [name, image] : images) {
        std::string bytes = image.durable;
        if (keepSome && !image.unsynced.empty()) {
            // Ranges from 0 to the number of unsynced operations, so even this branch may lose
            // them all or keep them all.
            const std::size_t reached = rng() % (image.unsynced.size() + 1);
            for (std::size_t i = 0; i < reached; ++i) {
                const Operation& op = *image.unsynced[i];
                std::size_t written = op.bytes.size();
                // Only the last surviving write is torn, and only if it is longer than a sector.
                // For 4096 bytes, 4096 / 512 is 8, so 0 to 7 sectors are written, 3584 bytes at
                // most and never the whole.
                if (i + 1 == reached && written > kSector) {
                    written = kSector * (rng() % (written / kSector));
                }
                apply(bytes, op, written);
            }
        }
        state_->files[name].bytes = std::move(bytes);
    }
}

} // namespace settings_test
