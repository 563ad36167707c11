/*
 * Keeps a process-wide list of named check functions and runs them in name order against a content
 * root, joining the lines they return. Two file helpers stand beside it.
 */
#include "engine/core/content_checks.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

// Built on the first call, so checks registered during static initialisation find a ready list
// whatever order the source files start in.
ContentChecks& ContentChecks::instance() {
    static ContentChecks checks;
    return checks;
}

void ContentChecks::add(std::string name, Check check) {
    checks_.emplace_back(std::move(name), std::move(check));
    // Registration order depends on link order; sort so reports read the same every run.
    std::sort(checks_.begin(), checks_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<std::string> ContentChecks::run(const std::filesystem::path& root) const {
    std::vector<std::string> problems;
    for (const auto& [name, check] : checks_) {
        auto found = check(root);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    return problems;
}

std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order, so sorting keeps results repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

bool readTextFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    // An empty file sets failbit on `text` alone, so it still yields true with an empty `out`.
    text << in.rdbuf();
    out = text.str();
    return true;
}

} // namespace engine
