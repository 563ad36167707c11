#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace test_support {

// A content folder of one test's own: the game's models and templates linked in, scenes linked
// from the game or written by the test, all removed with it.
class TempContentFolder {
public:
    explicit TempContentFolder(const std::string& tag) {
        namespace fs = std::filesystem;
        static std::atomic<int> serial{0};
        root_ = fs::temp_directory_path() / ("prowl_" + tag + "_" + std::to_string(::getpid()) +
                                             "_" + std::to_string(serial++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
        fs::create_directory_symlink(game() / "models", root_ / "models");
        fs::create_directory_symlink(game() / "templates", root_ / "templates");
    }
    ~TempContentFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempContentFolder(const TempContentFolder&) = delete;
    TempContentFolder& operator=(const TempContentFolder&) = delete;

    // The game's own scene of that name, as shipped.
    void linkScene(const std::string& name) const {
        std::filesystem::create_symlink(game() / "scenes" / (name + ".json"), scenePath(name));
    }
    void writeScene(const std::string& name, const std::string& text) const {
        std::ofstream(scenePath(name)) << text;
    }
    std::filesystem::path scenePath(const std::string& name) const {
        return root_ / "scenes" / (name + ".json");
    }
    static std::filesystem::path game() { return PROWL_CONTENT_DIR; }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace test_support
