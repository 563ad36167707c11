/*
 * Checks navigation settings and reads them from JSON. Reading works on a copy of the settings
 * passed in, matches each key against two tables that pair a name with the field it fills, and
 * validates the result as a whole before handing it back. The first problem found is the one
 * reported.
 */
#include "engine/navigation/nav_settings.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool positive(float v) {
    // The comparison alone turns away NaN, but infinity would pass it.
    return std::isfinite(v) && v > 0.0f;
}

} // namespace

std::string NavSettings::validate() const {
    if (!positive(agentRadius))
        return "agentRadius must be above 0";
    if (!positive(agentHeight))
        return "agentHeight must be above 0";
    if (!std::isfinite(agentMaxClimb) || agentMaxClimb < 0.0f)
        return "agentMaxClimb must be 0 or more";
    // At 90 degrees the cosine limit used by the tile builder would reach 0, and even upright
    // walls would count as walkable.
    if (!std::isfinite(agentMaxSlope) || agentMaxSlope < 0.0f || agentMaxSlope >= 90.0f)
        return "agentMaxSlope must be in [0, 90) degrees";
    if (!positive(cellSize))
        return "cellSize must be above 0";
    if (!positive(cellHeight))
        return "cellHeight must be above 0";
    if (tileSize < 8 || tileSize > 1024)
        return "tileSize must be in [8, 1024] cells";
    if (buildThreads < 0)
        return "buildThreads must be 0 or more";
    return {};
}

bool NavSettings::fromJson(const nlohmann::json& j, NavSettings& out, std::string& error) {
    if (!j.is_object()) {
        error = "navigation settings must be an object";
        return false;
    }
    // Starts from the caller's values, so keys missing from the JSON keep them.
    NavSettings s = out;
    struct FloatKey {
        const char* name;
        float NavSettings::*field;
    };
    // A new float setting needs a row here to be readable; without one its key is refused as
    // unknown.
    static constexpr FloatKey floats[] = {
        {"agentRadius", &NavSettings::agentRadius},
        {"agentHeight", &NavSettings::agentHeight},
        {"agentMaxClimb", &NavSettings::agentMaxClimb},
        {"agentMaxSlope", &NavSettings::agentMaxSlope},
        {"cellSize", &NavSettings::cellSize},
        {"cellHeight", &NavSettings::cellHeight},
    };
    struct IntKey {
        const char* name;
        int NavSettings::*field;
    };
    static constexpr IntKey ints[] = {
        {"tileSize", &NavSettings::tileSize},
        {"buildThreads", &NavSettings::buildThreads},
    };
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const auto& f : floats) {
            if (key != f.name)
                continue;
            known = true;
            if (!value.is_number()) {
                error = "navigation setting '" + key + "' must be a number";
                return false;
            }
            s.*f.field = value.get<float>();
        }
        for (const auto& f : ints) {
            if (key != f.name)
                continue;
            known = true;
            // A number written as 64.0 is refused here, since the parser holds it as a float.
            if (!value.is_number_integer()) {
                error = "navigation setting '" + key + "' must be a whole number";
                return false;
            }
            s.*f.field = value.get<int>();
        }
        // Refusing unknown keys stops a misspelt setting from silently leaving the default in
        // force.
        if (!known) {
            error = "unknown navigation setting '" + key + "'";
            return false;
        }
    }
    // Runs after all keys are in, so inherited values are checked along with the ones just read.
    if (std::string why = s.validate(); !why.empty()) {
        error = "navigation settings: " + why;
        return false;
    }
    out = s;
    return true;
}

} // namespace engine
