#pragma once

#include <filesystem>

namespace engine {

// The size and modification time a settings file had when the store last closed it cleanly, kept
// in "<file>-clean". A file that no longer matches was changed by something else (or the game
// did not close), so it gets SQLite's full integrity check rather than the quick one, which
// misses rows out of order.
void recordCleanClose(const std::filesystem::path& file);
bool closedCleanlyAsIs(const std::filesystem::path& file);
// Forget the mark: from now on the file changes under the store.
void forgetCleanClose(const std::filesystem::path& file);

} // namespace engine
