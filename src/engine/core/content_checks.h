#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Checks of content files that engine modules own (models, clips, animators): each returns one
// line per problem found under the content root. `prowl --check-content` runs them all after the
// scenes and templates.
class ContentChecks {
public:
    using Check = std::function<std::vector<std::string>(const std::filesystem::path& root)>;

    static ContentChecks& instance();
    void add(std::string name, Check check);
    std::vector<std::string> run(const std::filesystem::path& root) const;

private:
    std::vector<std::pair<std::string, Check>> checks_;
};

// The .json files directly in a folder, sorted; none when it is missing.
std::vector<std::filesystem::path> jsonFilesIn(const std::filesystem::path& folder);

// A whole file as text; false when it cannot be read.
bool readTextFile(const std::filesystem::path& path, std::string& out);

} // namespace engine
