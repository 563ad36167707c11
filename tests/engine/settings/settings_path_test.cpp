/*
 * Checks where settings and screenshots are kept for different environments, the second test also
 * using real files under a temporary home. ScopedEnv puts each variable back when its scope ends,
 * so a table row is set up, checked and undone within one turn of its loop and later tests see the
 * environment as it was.
 */
#include "engine/settings/settings_path.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // Keeps only the pointer to the name, which must outlive the object. The old value is copied
    // before setenv runs, since that may invalidate the text getenv returned.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty optional means the variable was unset, which differs from set to an empty text;
        // each is restored as it was.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultSettingsPath, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/data/user", "/data/user/prowl/settings.db"},
        {nullptr, "/home/leopard/.local/share/prowl/settings.db"},
        {"", "/home/leopard/.local/share/prowl/settings.db"},
        // Relative values are invalid for XDG and ignored.
        {"relative/data", "/home/leopard/.local/share/prowl/settings.db"},
    };
    ScopedEnv home("HOME", "/home/leopard");
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(engine::defaultSettingsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
        EXPECT_EQ(engine::userDataFolder(), std::filesystem::path(c.expected).parent_path());
    }
}

} // namespace

namespace {

TEST(ScreenshotFolder, PicturesFolderFromTheEnvironmentOrUserDirsElseTheDataFolder) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("prowl-shots-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / ".config");
    // This folder exists and "Missing" does not, which is why the second row uses its user-dirs
    // entry and the third falls back to the data folder.
    std::filesystem::create_directories(home / "Bilder");
    ScopedEnv homeEnv("HOME", home.c_str());
    // Cleared so that the user-dirs file is looked for in .config under the temporary home, where
    // the loop writes it.
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv data("XDG_DATA_HOME", "/data/user");
    struct Case {
        const char* env;
        const char* userDirs; // nullptr: no file
        std::filesystem::path expected;
    } cases[] = {
        {"/pics", nullptr, "/pics/Prowl"},
        {nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder" / "Prowl"},
        {nullptr, "# made by xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Missing\"\n",
         "/data/user/prowl/screenshots"},
        {nullptr, nullptr, "/data/user/prowl/screenshots"},
        {"relative", nullptr, "/data/user/prowl/screenshots"},
    };
    for (const Case& c : cases) {
        ScopedEnv pictures("XDG_PICTURES_DIR", c.env);
        // Removes the previous row's file, so that a row with nullptr really runs without one.
        std::filesystem::remove(home / ".config" / "user-dirs.dirs");
        if (c.userDirs) {
            // The temporary stream closes at the end of this statement, so the text is on file
            // before screenshotFolder reads it.
            std::ofstream(home / ".config" / "user-dirs.dirs") << c.userDirs;
        }
        EXPECT_EQ(engine::screenshotFolder(), c.expected) << (c.userDirs ? c.userDirs : "");
    }
    std::filesystem::remove_all(home);
}

} // namespace
