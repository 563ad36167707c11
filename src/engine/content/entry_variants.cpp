/*
 * Expands an object entry that has a "variants" list into one full entry per variant, working on
 * JSON alone. variantEntries lays each variant over its own copy of the shared settings, and
 * layOver picks the merge rule by key. Settings under "edit" go back through layOver, so they
 * merge by the same rules at any depth.
 */
#include "engine/content/entry_variants.h"

#include "engine/core/decode.h"

#include <algorithm>

namespace engine {

namespace {

// Merges by type: {"type": "A", "x": 1, "y": 2} under {"type": "A", "x": 5} keeps y and takes x =
// 5. Only the first match in the base changes; an unmatched type is appended, where later entries
// of `over` can find it.
void layOverComponents(nlohmann::json& base, const nlohmann::json& over, LoadContext& ctx) {
    if (!over.is_array()) {
        ctx.fail("\"components\" must be a list");
    }
    if (!base.is_array()) {
        base = nlohmann::json::array();
    }
    for (const auto& c : over) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.fail("a component entry needs a \"type\"");
        }
        // The base's own entries are checked where they are built; one with a type that is not
        // a name simply matches nothing here.
        auto same = std::find_if(base.begin(), base.end(), [&c](const nlohmann::json& b) {
            return b.is_object() && b.contains("type") && b["type"].is_string() &&
                   b["type"] == c["type"];
        });
        if (same == base.end()) {
            base.push_back(c);
            continue;
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
            (*same)[it.key()] = it.value();
        }
    }
}

void layOverEdits(nlohmann::json& base, const nlohmann::json& over, LoadContext& ctx) {
    if (!over.is_object()) {
        ctx.fail("\"edit\" must map object paths to their settings");
    }
    if (!base.is_object()) {
        base = nlohmann::json::object();
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        LoadContext::FieldScope scope(ctx, "edit." + it.key());
        auto& target = base[it.key()];
        // A path new to the base starts as null; without this, an empty edit would leave it null.
        if (target.is_null()) {
            target = nlohmann::json::object();
        }
        layOver(target, it.value(), ctx);
    }
}

void append(nlohmann::json& base, const nlohmann::json& over, const char* key, LoadContext& ctx) {
    if (!over.is_array()) {
        ctx.fail(std::string("\"") + key + "\" must be a list");
    }
    if (!base.is_array()) {
        base = nlohmann::json::array();
    }
    // The base's items stay first, and duplicates are kept.
    base.insert(base.end(), over.begin(), over.end());
}

} // namespace

void layOver(nlohmann::json& base, const nlohmann::json& over, LoadContext& ctx) {
    if (!over.is_object()) {
        ctx.fail("a variant must be a JSON object, got " + jsonKind(over));
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        if (key == "variants") {
            // Also reached for "variants" inside an edit's settings.
            ctx.fail("a variant cannot have variants of its own");
        } else if (key == "components") {
            layOverComponents(base[key], it.value(), ctx);
        } else if (key == "edit") {
            layOverEdits(base[key], it.value(), ctx);
        } else if (key == "children" || key == "remove") {
            append(base[key], it.value(), key.c_str(), ctx);
        } else {
            // Replaces the whole value, so lists such as a position are not merged by element.
            base[key] = it.value();
        }
    }
}

// Tests presence only, so an empty or malformed list still reaches the check in variantEntries.
bool hasVariants(const nlohmann::json& entry) {
    return entry.is_object() && entry.contains("variants");
}

// Call only when hasVariants is true: operator[] on a const object requires the key to exist.
std::vector<nlohmann::json> variantEntries(const nlohmann::json& entry, LoadContext& ctx) {
    const nlohmann::json& variants = entry["variants"];
    if (!variants.is_array() || variants.empty()) {
        LoadContext::FieldScope scope(ctx, "variants");
        ctx.fail("\"variants\" must be a list of one or more objects");
    }
    nlohmann::json base = entry;
    // Left in, the list would make each result count as having variants again.
    base.erase("variants");
    std::vector<nlohmann::json> out;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        LoadContext::FieldScope scope(ctx, "variants[" + std::to_string(i) + "]");
        nlohmann::json made = base;
        layOver(made, variants[i], ctx);
        out.push_back(std::move(made));
    }
    return out;
}

} // namespace engine
