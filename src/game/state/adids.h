#pragma once

#include <string>

#if !defined(PROWL_PACKAGE_NAME) || !defined(PROWL_GAME_FULLNAME) || !defined(PROWL_MORE_APPS_URL)
#error                                                                                             \
    "The application identity comes from the build: PROWL_PACKAGE_NAME, PROWL_GAME_FULLNAME, PROWL_MORE_APPS_URL"
#endif

namespace game {

// The application's identity, fixed by the build settings.
class Adids {
public:
    // Package identifier; the store page is "market://details?id=" followed by it.
    static inline const std::string PACKAGE_NAME = PROWL_PACKAGE_NAME;
    static inline const std::string GAME_FULLNAME = PROWL_GAME_FULLNAME;
    // The store link listing the maker's other games.
    static inline const std::string MORE_APPS_URL = PROWL_MORE_APPS_URL;

    // This game's own store page, opened by the rate and update buttons.
    static std::string storePageUrl() { return "market://details?id=" + PACKAGE_NAME; }
};

} // namespace game
