/*
 * Picks out the player, the animals and the dangerous water from the world, and ranks targets by
 * their distance from the player over the ground. The lists are filled once, at construction, and
 * animal positions are copied then, whereas the player's position and tagged places are looked up
 * at each call. The reader holds bare pointers to world objects, so it must not be used after they
 * are destroyed.
 */
#include "app/autoplay/world_reader.h"

#include "app/autoplay/flat_geometry.h"
#include "app/autoplay/screen_reader.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

namespace {

std::string kindOf(const std::string& name) {
    constexpr std::string_view clone = "(Clone)";
    std::string kind = name;
    // "Wolf(Clone)" becomes "Wolf"; a name that is nothing but the suffix is kept, so the kind
    // does not end up empty.
    if (kind.size() > clone.size() && kind.ends_with(clone)) {
        kind.resize(kind.size() - clone.size());
    }
    return kind;
}

} // namespace

WorldReader::WorldReader(const engine::World& world) : world_(world) {
    for (engine::GameObject* candidate : world.findWithTag("Player")) {
        if (candidate->activeInHierarchy()) {
            player_ = candidate;
            break;
        }
    }
    for (engine::GameObject* animal : world.findWithTag("Enemy")) {
        if (animal->activeInHierarchy()) {
            animals_.push_back({kindOf(animal->name()), animal->transform().position(), animal});
        }
    }
    // The level's drowning water: the lake's and the river's trigger boxes.
    for (const engine::BoxCollider* box : world.findObjectsOfType<engine::BoxCollider>()) {
        if (box->enabled() && box->gameObject().name() == "WaterCollide") {
            water_.push_back(box);
        }
    }
}

bool WorldReader::inDeadlyWater(const engine::Vec3& point) const {
    // A margin, so the chase turns away on the shore rather than on the trigger's edge.
    constexpr float kShore = 3.0f;
    for (const engine::BoxCollider* box : water_) {
        // Working in the box's own space lets a rotated box be tested along its own axes. Height
        // is not compared, so a point far above the water counts too. A box of size 10 along x
        // reaches 5 from its centre, or 8 with the margin.
        const engine::Vec3 local = box->transform().inverseTransformPoint(point) - box->center();
        const engine::Vec3 half = box->size() * 0.5f;
        if (std::abs(local.x) < half.x + kShore && std::abs(local.z) < half.z + kShore) {
            return true;
        }
    }
    return false;
}

engine::Vec3 WorldReader::playerPosition() const {
    return player_ ? player_->transform().position() : engine::Vec3(0.0f);
}

engine::Vec3 WorldReader::playerForward() const {
    engine::Vec3 f = player_ ? player_->transform().forward() : engine::kForward;
    f.y = 0.0f;
    // A player facing straight up or down has almost no flat direction left, and normalising that
    // would divide by about zero.
    return glm::length(f) > 1e-5f ? glm::normalize(f) : engine::kForward;
}

// The kind must already be folded, "wilddog" rather than "Wild dog", or nothing matches; an empty
// one accepts any kind. The result is null when no animal qualifies, and otherwise points into
// this reader's list, so it must not outlive the reader.
const SeenAnimal* WorldReader::nearest(std::string_view foldedKind) const {
    const SeenAnimal* best = nullptr;
    float bestDistance = 0.0f;
    const engine::Vec3 from = playerPosition();
    for (const auto& a : animals_) {
        if ((!foldedKind.empty() && folded(a.kind) != foldedKind) || inDeadlyWater(a.position)) {
            continue;
        }
        const float d = flatDistance(a.position, from);
        if (!best || d < bestDistance) {
            best = &a;
            bestDistance = d;
        }
    }
    return best;
}

const SeenAnimal* WorldReader::nearestAny() const {
    // The empty kind lifts only the name test; animals in deadly water are still passed over.
    return nearest({});
}

std::vector<engine::Vec3> WorldReader::placesTagged(std::string_view tag) const {
    std::vector<engine::Vec3> places;
    for (engine::GameObject* o : world_.findWithTag(tag)) {
        if (o->activeInHierarchy()) {
            places.push_back(o->transform().position());
        }
    }
    // Read once before sorting, so the comparisons share one origin; the nearest place comes
    // first.
    const engine::Vec3 from = playerPosition();
    std::sort(places.begin(), places.end(), [&](const engine::Vec3& a, const engine::Vec3& b) {
        return flatDistance(a, from) < flatDistance(b, from);
    });
    return places;
}

const engine::GameObject* WorldReader::landmark(std::string_view name) const {
    return world_.find(name);
}

} // namespace autoplay
