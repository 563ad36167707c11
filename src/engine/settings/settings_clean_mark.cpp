#include "engine/settings/settings_clean_mark.h"

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace engine {

namespace {

std::filesystem::path markPath(const std::filesystem::path& file) {
    std::filesystem::path mark = file;
    mark += "-clean";
    return mark;
}

// "size seconds nanoseconds inode"; empty when the file cannot be looked at.
std::string fingerprint(const std::filesystem::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0) {
        return {};
    }
    return std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + " " +
           std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_ino);
}

} // namespace

void recordCleanClose(const std::filesystem::path& file) {
    const std::string print = fingerprint(file);
    if (print.empty()) {
        return;
    }
    // Without the mark the next start only runs the longer check.
    std::ofstream out(markPath(file), std::ios::trunc);
    out << print << '\n';
}

bool closedCleanlyAsIs(const std::filesystem::path& file) {
    std::ifstream in(markPath(file));
    std::string recorded;
    std::getline(in, recorded);
    return !recorded.empty() && recorded == fingerprint(file);
}

void forgetCleanClose(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(markPath(file), ignored);
}

} // namespace engine
