#pragma once

#include "engine/core/layer_mask.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// kAllLayers comes from engine/core/layer_mask.h.

// Named collision layers (indices 0..31) and which pairs of them collide. Layer 0 is "Default".
class PhysicsLayers {
public:
    static constexpr int kMaxLayers = 32;

    PhysicsLayers();

    int count() const { return static_cast<int>(names_.size()); }
    // Index of a named layer, or -1 when there is none.
    int index(std::string_view name) const;
    // Name of a layer; empty for an index outside the table.
    const std::string& name(int layer) const;
    // Adds a layer (colliding with every layer) and returns its index; -1 when the table is full.
    int add(std::string_view name);

    bool collides(int a, int b) const;
    void setCollides(int a, int b, bool collide);
    // Bit mask of the layers that collide with `layer`.
    std::uint32_t collisionMask(int layer) const;
    // Bit mask of the named layers; unknown names are logged and left out.
    std::uint32_t mask(std::initializer_list<std::string_view> names) const;

    // Replaces the table from {"layers": [names...], "ignore": [[a, b], ...]}. On bad input the
    // table is left unchanged, the fault is logged and false is returned.
    bool load(const nlohmann::json& config);

private:
    std::vector<std::string> names_;
    std::array<std::uint32_t, kMaxLayers> masks_{};
};

} // namespace engine
