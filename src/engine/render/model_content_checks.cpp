/*
 * Registers a content check that parses the model descriptions and returns a message for each file
 * that fails; an empty list means none did.
 */
#include "engine/core/content_checks.h"
#include "engine/render/generate/model_description.h"

namespace engine {

namespace {

// Every part-built model description under models/ loads.
std::vector<std::string> checkModelFiles(const std::filesystem::path& root) {
    std::vector<std::string> problems;
    for (const auto& path : jsonFilesIn(root / "models")) {
        std::string text;
        if (!readTextFile(path, text)) {
            // Carries on after a failure, so one run reports the other bad files too.
            problems.push_back(path.string() + ": cannot be read");
            continue;
        }
        auto result = parseModelDescription(text, path.string());
        if (!result) {
            problems.push_back(result.error);
        }
    }
    return problems;
}

// The comma expression runs add() during static initialisation.
[[maybe_unused]] const bool registered =
    (ContentChecks::instance().add("models", checkModelFiles), true);

} // namespace

} // namespace engine
