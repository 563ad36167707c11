#include "engine/settings/settings_path.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdlib.h>
#include <string>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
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
