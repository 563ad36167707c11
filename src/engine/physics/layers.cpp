/*
 * Holds the layer names and, for each of the 32 possible layers, a word with one bit per layer it
 * collides with. The words are kept symmetric by setCollides, which load also uses, so a pair can
 * be asked about in either order. Names and words share the layer index, and a layer without a
 * name still has a usable word.
 */
#include "engine/physics/layers.h"

#include "engine/core/decode_json.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Checked before an index is used for a word or a shift; shifting a 32-bit value by 32 or more is
// undefined.
bool validLayer(int layer) {
    return layer >= 0 && layer < PhysicsLayers::kMaxLayers;
}
} // namespace

PhysicsLayers::PhysicsLayers() {
    names_.push_back("Default");
    // All 32 words are filled at once, so add only has to store a name.
    masks_.fill(kAllLayers);
}

int PhysicsLayers::index(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::string& PhysicsLayers::name(int layer) const {
    // A static string, so that the returned reference outlives the call.
    static const std::string none;
    return layer >= 0 && layer < count() ? names_[static_cast<std::size_t>(layer)] : none;
}

int PhysicsLayers::add(std::string_view name) {
    if (count() >= kMaxLayers) {
        log("physics: too many layers, cannot add '" + std::string(name) + "'");
        return -1;
    }
    names_.emplace_back(name);
    return count() - 1;
}

bool PhysicsLayers::collides(int a, int b) const {
    if (!validLayer(a) || !validLayer(b)) {
        return false;
    }
    return (masks_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsLayers::setCollides(int a, int b, bool collide) {
    if (!validLayer(a) || !validLayer(b)) {
        log("physics: layer index out of range in setCollides");
        return;
    }
    // Both words change together: switching off 2 and 5 clears bit 5 in word 2 and bit 2 in word
    // 5.
    auto& ma = masks_[static_cast<std::size_t>(a)];
    auto& mb = masks_[static_cast<std::size_t>(b)];
    if (collide) {
        ma |= 1u << b;
        mb |= 1u << a;
    } else {
        ma &= ~(1u << b);
        mb &= ~(1u << a);
    }
}

std::uint32_t PhysicsLayers::collisionMask(int layer) const {
    return validLayer(layer) ? masks_[static_cast<std::size_t>(layer)] : 0u;
}

std::uint32_t PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
    std::uint32_t m = 0;
    for (auto n : names) {
        int i = index(n);
        if (i < 0) {
            log("physics: unknown layer '" + std::string(n) + "'");
            continue;
        }
        // Layers 0 and 3 together give binary 1001, that is 9.
        m |= 1u << i;
    }
    return m;
}

bool PhysicsLayers::load(const nlohmann::json& config) {
    auto fail = [](const std::string& why) {
        log("physics: bad layer table: " + why);
        return false;
    };
    if (!config.is_object()) {
        return fail("expected an object");
    }
    // Everything is read into a separate table, so a fault at any point leaves the one in use
    // untouched.
    PhysicsLayers next;
    // The constructor's "Default" has to go, or each listed name would sit one index too high.
    next.names_.clear();
    if (config.contains("layers")) {
        const auto& layers = config["layers"];
        if (!layers.is_array()) {
            return fail("\"layers\" must be an array of names");
        }
        if (layers.size() > static_cast<std::size_t>(kMaxLayers)) {
            return fail("more than 32 layers");
        }
        for (const auto& n : layers) {
            if (!n.is_string() || n.get<std::string>().empty()) {
                return fail("layer names must be non-empty strings");
            }
            if (next.index(n.get<std::string>()) >= 0) {
                return fail("layer '" + n.get<std::string>() + "' named twice");
            }
            next.names_.push_back(n.get<std::string>());
        }
    }
    // A missing or empty list still yields one layer.
    if (next.names_.empty()) {
        next.names_.push_back("Default");
    }
    if (config.contains("ignore")) {
        const auto& ignore = config["ignore"];
        if (!ignore.is_array()) {
            return fail("\"ignore\" must be an array of name pairs");
        }
        for (const auto& pair : ignore) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() ||
                !pair[1].is_string()) {
                return fail("each \"ignore\" entry must be two layer names");
            }
            // Looked up in the new table, whose names are complete by now.
            int a = next.index(pair[0].get<std::string>());
            int b = next.index(pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                return fail("\"ignore\" names an unknown layer in " + shortJson(pair));
            }
            next.setCollides(a, b, false);
        }
    }
    *this = std::move(next);
    return true;
}

} // namespace engine
