/*
 * Judges what lies at a settings path by its file type, its access rights and its first 100 bytes.
 * The checks run in that order, and the first that fails returns a refusal with a reason fit to
 * follow the file's name. A path with nothing there and a file of no bytes are results of their
 * own, not refusals.
 */
#include "engine/settings/settings_file_probe.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr char kSqliteMagic[] = "SQLite format 3"; // and its terminating zero byte
constexpr std::size_t kHeaderSize = 100;

// SQLite stores its header integers high byte first: 50 72 6F 77 reads as 0x50726F77. The bytes
// are widened to unsigned before shifting, so a high top byte never shifts into a sign bit.
std::int32_t bigEndian32(const unsigned char* bytes) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
        static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]));
}

// Builds a fresh probe, so a refusal carries only its reason; ids and flags read earlier stay at
// their defaults.
SettingsFileProbe refused(std::string reason) {
    SettingsFileProbe probe;
    probe.kind = SettingsFileProbe::Kind::Refused;
    probe.reason = std::move(reason);
    return probe;
}

const char* describeType(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a file";
    }
    return "it is not a regular file";
}

} // namespace

SettingsFileProbe probeSettingsFile(const std::filesystem::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            // A dangling link would be made into a file somewhere unexpected.
            struct stat link {};
            if (lstat(path.c_str(), &link) == 0) {
                return refused("it is a link to nothing");
            }
            // A default probe has the kind Missing.
            return {};
        }
        return refused(std::string("cannot look at it: ") + std::strerror(errno));
    }
    // This comes before open(), which could wait for a writer if the path were a named pipe.
    if (!S_ISREG(info.st_mode)) {
        return refused(describeType(info.st_mode));
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return refused(std::string("cannot read it: ") + std::strerror(errno));
    }
    std::array<unsigned char, kHeaderSize> header{};
    const ssize_t got = read(fd, header.data(), header.size());
    // close() may change errno, so the read's error is kept first.
    const int readError = errno;
    close(fd);
    if (got < 0) {
        return refused(std::string("cannot read it: ") + std::strerror(readError));
    }
    SettingsFileProbe probe;
    probe.writable = access(path.c_str(), W_OK) == 0;
    if (got == 0) {
        probe.kind = SettingsFileProbe::Kind::Empty;
        return probe;
    }
    // sizeof counts the terminating zero, so 16 bytes are compared. A file shorter than the header
    // is refused even if it starts correctly.
    if (static_cast<std::size_t>(got) < kHeaderSize ||
        std::memcmp(header.data(), kSqliteMagic, sizeof kSqliteMagic) != 0) {
        return refused("it is not a settings database (not an SQLite file)");
    }
    probe.kind = SettingsFileProbe::Kind::SqliteFile;
    probe.writeLocked = header[18] > 2 || header[19] > 2;
    probe.userVersion = bigEndian32(&header[60]);
    probe.applicationId = bigEndian32(&header[68]);
    // Zero is what SQLite writes when no id was set, so it passes and is left in the result for
    // the caller to decide on.
    if (probe.applicationId != 0 && probe.applicationId != kSettingsApplicationId) {
        return refused("it is another program's database (application id " +
                       std::to_string(probe.applicationId) + ")");
    }
    return probe;
}

} // namespace engine
