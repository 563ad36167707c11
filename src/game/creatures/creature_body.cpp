/*
 * Gives creatures their movement, turning, target search and clip playback, as free functions that
 * keep no state between calls. moveBy() carries an animal along and adds a downward pull in the
 * same sweep, while settle() brings it down when it is not otherwise moving. Both leave the pull
 * out when a placed navigation agent steers the animal. The search functions start from tag
 * lookups and turn to the physics world only for shapes they cannot measure themselves.
 */
#include "game/creatures/creature_body.h"

#include "engine/animation/legacy_animation.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "game/combat/model_clips.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <optional>

namespace game::creatures {

namespace {
// Falling runs at this constant speed and does not accelerate: a step of 0.02 s drops 0.2 units.
constexpr float kFallSpeed = 10.0f;
// Ground farther down than this counts as none, and the animal then hangs where it is.
constexpr float kGroundSearch = 30.0f;
constexpr float kStickSpeed = 2.0f;
// Colliders of a tagged object further than this beyond the radius cannot reach the sphere.
constexpr float kColliderReach = 6.0f;
} // namespace

// Returns the agent only if it is enabled and placed. Callers take nullptr to mean that they must
// move the animal themselves.
engine::NavMeshAgent* placedAgent(engine::GameObject& animal) {
    auto* agent = animal.getComponent<engine::NavMeshAgent>();
    return agent && agent->enabled() && agent->placed() ? agent : nullptr;
}

namespace {

// A mover with a body that no placed agent steers; `mover` is the animal's own, looked up once.
engine::CharacterMover* freeMover(engine::GameObject& animal, engine::CharacterMover* mover) {
    if (!mover || !mover->enabled() || !mover->body() || placedAgent(animal)) {
        return nullptr;
    }
    return mover;
}

engine::CharacterMover* freeMover(engine::GameObject& animal) {
    return freeMover(animal, animal.getComponent<engine::CharacterMover>());
}

// Only when there is ground to land on: an animal placed over nothing stays put.
bool groundBelow(engine::GameObject& animal) {
    auto* physics = animal.world().services().get<engine::PhysicsWorld>();
    return physics &&
           physics->raycast(animal.transform().position(), {0.0f, -1.0f, 0.0f}, kGroundSearch);
}

} // namespace

// With a working mover the motion is swept against the world; without one the position is simply
// shifted and nothing blocks it. The pull is added only when no placed agent steers the animal.
void moveBy(engine::GameObject& animal, const engine::Vec3& motion, float dt) {
    if (auto* mover = animal.getComponent<engine::CharacterMover>();
        mover && mover->enabled() && mover->body()) {
        engine::Vec3 step = motion;
        // One sweep a frame: the pull that keeps it on the ground rides along with the move.
        if (freeMover(animal, mover)) {
            // On the ground a light pull, 0.04 units at 0.02 s, keeps contact on the way downhill;
            // in the air the full fall speed applies, but only with ground below.
            if (mover->isGrounded()) {
                step.y -= kStickSpeed * dt;
            } else if (groundBelow(animal)) {
                step.y -= kFallSpeed * dt;
            }
        }
        mover->move(step);
        return;
    }
    animal.transform().setPosition(animal.transform().position() + motion);
}

// Returns true while the animal is still coming down, so a caller can keep asking until it gets
// false. False also covers an animal with no free mover or with nothing beneath it, so ask again
// after any later move.
bool settle(engine::GameObject& animal, float dt) {
    auto* mover = freeMover(animal);
    if (!mover || mover->isGrounded() || !groundBelow(animal)) {
        return false;
    }
    const float before = animal.transform().position().y;
    mover->move({0.0f, -kFallSpeed * dt, 0.0f});
    // Held up by something that is not ground (a steep rock, another animal): stop asking.
    return animal.transform().position().y < before - 1e-4f;
}

void faceFlat(engine::GameObject& animal, const engine::Vec3& target) {
    auto& t = animal.transform();
    const engine::Vec3 here = t.position();
    const engine::Vec3 flat(target.x - here.x, 0.0f, target.z - here.z);
    // Straight above or below there is no flat direction, and normalising a zero vector would give
    // NaN, so the old facing is kept.
    if (glm::length(flat) < 1e-4f) {
        return;
    }
    t.setRotation(engine::lookRotation(glm::normalize(flat)));
}

float flatDistance(const engine::Vec3& from, const engine::Vec3& to) {
    return glm::length(engine::Vec2(to.x - from.x, to.z - from.z));
}

// Whether an upright capsule or a sphere comes within `radius` of `centre`, worked out
// directly; nothing for other shapes, which the physics query answers.
std::optional<bool> closeEnough(const engine::Collider& collider, const engine::Vec3& centre,
                                float radius) {
    const auto& t = collider.transform();
    const engine::Vec3 scale = t.lossyScale();
    const float widest = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    if (const auto* mover = dynamic_cast<const engine::CharacterMover*>(&collider)) {
        // The centre is added unrotated and unscaled, because the capsule is treated as upright
        // whatever the animal's rotation.
        const engine::Vec3 middle = t.position() + collider.center();
        // Half the length of the capsule's inner segment: height 2 and radius 0.5 give 0.5. A
        // capsule no taller than its two caps gives 0 and is measured as a sphere.
        const float half = std::max(0.0f, mover->height() * 0.5f - mover->radius());
        const engine::Vec3 a = middle - engine::Vec3(0.0f, half, 0.0f);
        const engine::Vec3 b = middle + engine::Vec3(0.0f, half, 0.0f);
        // Finds the nearest point on the segment. With ends at y 0.5 and 1.5, a centre at y 1.2
        // gives 0.7 and one at y 3 is clamped to 1. The 1e-6 prevents a division by zero when the
        // segment has no length.
        const float along = std::clamp((centre.y - a.y) / std::max(b.y - a.y, 1e-6f), 0.0f, 1.0f);
        const engine::Vec3 nearest = a + (b - a) * along;
        return glm::length(centre - nearest) <= radius + mover->radius();
    }
    if (const auto* ball = dynamic_cast<const engine::SphereCollider*>(&collider)) {
        const engine::Vec3 middle = t.transformPoint(collider.center());
        // A sphere takes its largest axis scale: radius 0.5 under a scale of (1, 2, 1) reaches
        // 1.0.
        return glm::length(centre - middle) <= radius + ball->radius() * widest;
    }
    return std::nullopt;
}

// Measures to each object's position and ignores colliders, so a large body whose origin lies
// outside the radius is left out. Results follow the order of the tags, not distance.
std::vector<engine::GameObject*> taggedObjectsNear(engine::GameObject& around, float radius,
                                                   std::initializer_list<std::string_view> tags) {
    std::vector<engine::GameObject*> out;
    const engine::Vec3 centre = around.transform().position();
    for (auto tag : tags) {
        for (auto* candidate : around.world().findWithTag(tag)) {
            if (glm::length(candidate->transform().position() - centre) <= radius) {
                out.push_back(candidate);
            }
        }
    }
    return out;
}

// Lists colliders, not objects: an animal with two colliders in range appears twice. They come in
// the order of the tags, not by distance.
std::vector<engine::Collider*> taggedInSphere(engine::GameObject& around, float radius,
                                              std::initializer_list<std::string_view> tags) {
    std::vector<engine::Collider*> out;
    auto& world = around.world();
    auto* physics = world.services().get<engine::PhysicsWorld>();
    const engine::Vec3 centre = around.transform().position();
    // The exact overlap is only asked for when a tagged object is close enough to matter; the
    // tag lookups are indexed, the sphere query is not free.
    std::vector<engine::BodyId> inside;
    bool queried = false;
    for (auto tag : tags) {
        for (auto* candidate : world.findWithTag(tag)) {
            const float apart = glm::length(candidate->transform().position() - centre);
            // For a radius of 15, objects more than 21 away are skipped. A collider that extends
            // over 6 units from its object's position can therefore be missed.
            if (apart > radius + kColliderReach) {
                continue;
            }
            for (auto* collider : candidate->getComponents<engine::Collider>()) {
                if (!collider->enabled()) {
                    continue;
                }
                // Without a physics world the object's position stands in for its shape.
                if (!physics) {
                    if (apart <= radius) {
                        out.push_back(collider);
                    }
                    continue;
                }
                if (!collider->body()) {
                    continue;
                }
                if (auto reach = closeEnough(*collider, centre, radius)) {
                    if (*reach) {
                        out.push_back(collider);
                    }
                    continue;
                }
                // The sphere query runs at most once a call, and its result serves every later
                // collider that closeEnough() cannot answer for.
                if (!queried) {
                    physics->overlapSphere(centre, radius, inside);
                    queried = true;
                }
                if (std::find(inside.begin(), inside.end(), collider->body()) != inside.end()) {
                    out.push_back(collider);
                }
            }
        }
    }
    return out;
}

// Like the clip functions below, it quietly does nothing when the model has no clip player or the
// name is empty, so callers may pass unset fields.
void playClip(engine::GameObject* model, const std::string& clip) {
    if (auto* clips = legacyClips(model); clips && !clip.empty()) {
        clips->play(clip);
    }
}

void crossFade(engine::GameObject* model, const std::string& clip, float seconds) {
    if (auto* clips = legacyClips(model); clips && !clip.empty()) {
        clips->crossFade(clip, seconds);
    }
}

void playNowQueued(engine::GameObject* model, const std::string& clip) {
    if (auto* clips = legacyClips(model); clips && !clip.empty()) {
        clips->playQueued(clip, engine::QueueMode::PlayNow);
    }
}

void setClipLayer(engine::GameObject* model, const std::string& clip, int layer) {
    if (auto* clips = legacyClips(model); clips && !clip.empty()) {
        // A name the player does not know has no state, and the layer is then left alone.
        if (auto* state = clips->state(clip)) {
            state->setLayer(layer);
        }
    }
}

} // namespace game::creatures
