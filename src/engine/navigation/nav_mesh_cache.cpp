/*
 * Keeps built navigation meshes on disk so that unchanged geometry and settings need not be built
 * again. navMeshKey hashes the build input into a key that names the file and is also stored in
 * its header. store writes header and payload to a temporary file and renames it into place; load
 * reads the file back, lets checkFile compare header and payload hash, and only then passes the
 * payload to NavMesh::loadTiles. A load that fails is logged and returns false, which leaves the
 * caller to build the mesh.
 */
#include "engine/navigation/nav_mesh_cache.h"

#include "engine/core/log.h"

#include <DetourNavMesh.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

// Raise whenever the tile builder would make other tiles from the same input, so meshes cached
// by an older build are not taken for current ones.
constexpr std::uint32_t kNavBuildVersion = 1;
constexpr char kMagic[8] = {'P', 'R', 'W', 'L', 'N', 'A', 'V', '\0'};

// Written and read as raw bytes, so field order and sizes are the file format. The two 32-bit
// fields sit together to keep the 64-bit ones aligned without padding: 8 + 4 + 4 + 8 + 8 + 8 = 40
// bytes.
struct FileHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t detourVersion;
    std::uint64_t key;
    std::uint64_t payloadSize;
    std::uint64_t payloadHash;
};

// A fast 64-bit hash over words; the rotation carries high bits down so no input bit is lost.
class Hasher {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t w;
            // memcpy rather than a cast, because the data need not be aligned for 64-bit reads.
            std::memcpy(&w, p, 8);
            word(w);
        }
        std::uint64_t tail = n;
        if (n > 0) { // an empty list may have no storage at all
            std::memcpy(&tail, p, n);
        }
        // The 0 to 7 left-over bytes go in as one last word with their count in the top byte. That
        // tells {1} from {1, 0}, which would otherwise both pad to the same word.
        word(tail ^ (static_cast<std::uint64_t>(n) << 56));
    }
    // Hashes the object's bytes as they lie in memory, so T must have no padding, whose content is
    // not fixed.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    template <class T> void list(const std::vector<T>& v) {
        // The count goes first so that the border between two lists matters: {1, 2}, {3} and {1},
        // {2, 3} give different input.
        value(v.size());
        bytes(v.data(), v.size() * sizeof(T));
    }
    std::uint64_t result() const {
        std::uint64_t x = h_;
        // Final mixing, so that high bits also affect low ones. It works on a copy, leaving h_ as
        // it was.
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ull;
        x ^= x >> 33;
        return x;
    }

private:
    void word(std::uint64_t w) { h_ = (((h_ << 29) | (h_ >> 35)) ^ w) * 0x100000001b3ull; }
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

std::uint64_t hashBytes(const std::vector<unsigned char>& bytes) {
    Hasher h;
    h.bytes(bytes.data(), bytes.size());
    return h.result();
}

std::string hex(std::uint64_t v) {
    // Sixteen digits and the terminator. Zero padding keeps file names the same length: 255
    // becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

bool readWhole(const std::filesystem::path& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure, which must not reach resize as a huge unsigned size.
    if (size < 0)
        return false;
    in.seekg(0);
    out.resize(static_cast<std::size_t>(size));
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// Empty when the file holds the mesh for `key`, otherwise why not.
std::string checkFile(const std::vector<unsigned char>& file, std::uint64_t key,
                      std::vector<unsigned char>& payload) {
    FileHeader h;
    // Has to come first: it makes the header copy below valid and keeps `file.size() - sizeof h`
    // from wrapping around.
    if (file.size() < sizeof h)
        return "the file is cut short";
    std::memcpy(&h, file.data(), sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)
        return "the file is not a navigation cache";
    if (h.version != kNavBuildVersion || h.detourVersion != DT_NAVMESH_VERSION)
        return "it was made by another version of the game";
    if (h.key != key)
        return "it was made from other geometry or settings";
    if (h.payloadSize != file.size() - sizeof h)
        return "the file is cut short or has bytes to spare";
    payload.assign(file.begin() + static_cast<std::ptrdiff_t>(sizeof h), file.end());
    // Checked before any tile is parsed, so a payload with flipped bits is turned away here.
    if (hashBytes(payload) != h.payloadHash)
        return "the file is damaged";
    return {};
}

} // namespace

// Vertices and indices are hashed in order, so the same triangles listed differently give another
// key. buildThreads is left out, so changing the thread count does not discard a cached mesh.
std::uint64_t navMeshKey(const NavMeshBuildInput& input, const NavSettings& settings) {
    Hasher h;
    h.value(kNavBuildVersion);
    h.value(DT_NAVMESH_VERSION);
    h.list(input.vertices);
    h.list(input.indices);
    h.value(input.heightGrids.size());
    for (const NavHeightGrid& g : input.heightGrids) {
        h.value(g.width);
        h.value(g.depth);
        h.value(g.cellSize);
        h.value(g.origin);
        h.list(g.heights);
    }
    // Floats are hashed by their bits, so the smallest change in a setting gives a new key.
    for (float f : {settings.agentRadius, settings.agentHeight, settings.agentMaxClimb,
                    settings.agentMaxSlope, settings.cellSize, settings.cellHeight})
        h.value(f);
    h.value(settings.tileSize);
    return h.result();
}

std::filesystem::path NavMeshCache::fileFor(std::uint64_t key) const {
    return folder_ / ("navmesh-" + hex(key) + ".bin");
}

bool NavMeshCache::load(std::uint64_t key, const NavSettings& settings, NavMesh& out) const {
    if (!enabled())
        return false;
    const std::filesystem::path path = fileFor(key);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        log("navigation: building the mesh: none cached yet in " + folder_.string());
        return false;
    }
    std::vector<unsigned char> file, payload;
    std::string why;
    if (!readWhole(path, file))
        why = "the file could not be read";
    else
        why = checkFile(file, key, payload);
    // `out` is touched only once the file has passed its checks; an error from loadTiles is put
    // into the same message.
    if (why.empty() && !out.loadTiles(payload, settings, why))
        why = "its tiles are unusable: " + why;
    if (!why.empty()) {
        log("navigation: rebuilding the cached mesh " + path.string() + ": " + why);
        return false;
    }
    return true;
}

bool NavMeshCache::store(std::uint64_t key, const NavMesh& mesh) const {
    if (!enabled() || !mesh.ready())
        return false;
    const std::vector<unsigned char> payload = mesh.saveTiles();
    FileHeader h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kNavBuildVersion;
    h.detourVersion = DT_NAVMESH_VERSION;
    h.key = key;
    h.payloadSize = payload.size();
    h.payloadHash = hashBytes(payload);

    const std::filesystem::path path = fileFor(key);
    std::filesystem::path temp = path;
    // The process id keeps two running copies of the game from writing to the same temporary file.
    temp += ".tmp" + std::to_string(static_cast<long long>(getpid()));
    std::error_code ec;
    // An error here is not tested, because a missing folder makes the open below fail and
    // `written` stay false.
    std::filesystem::create_directories(folder_, ec);
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(payload.data()),
                  static_cast<std::streamsize>(payload.size()));
        // Closing flushes the last buffered bytes, so a full disk may show up only now; the stream
        // is tested after it.
        out.close();
        written = static_cast<bool>(out);
    }
    if (written)
        std::filesystem::rename(temp, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temp, ec);
        log("navigation: could not keep the mesh in " + path.string());
        return false;
    }
    return true;
}

} // namespace engine
