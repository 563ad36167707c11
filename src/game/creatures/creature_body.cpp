#include "game/creatures/creature_body.h"

#include "engine/animation/legacy_animation.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_world.h"
#include "game/combat/model_clips.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace game::creatures {

namespace {
constexpr float kFallSpeed = 10.0f;
constexpr float kGroundSearch = 30.0f;
// Colliders of a tagged object further than this beyond the radius cannot reach the sphere.
constexpr float kColliderReach = 6.0f;
} // namespace

engine::NavMeshAgent* placedAgent(engine::GameObject& animal) {
    auto* agent = animal.getComponent<engine::NavMeshAgent>();
    return agent && agent->enabled() && agent->placed() ? agent : nullptr;
}

void moveBy(engine::GameObject& animal, const engine::Vec3& motion) {
    if (auto* mover = animal.getComponent<engine::CharacterMover>();
        mover && mover->enabled() && mover->body()) {
        mover->move(motion);
        return;
    }
    animal.transform().setPosition(animal.transform().position() + motion);
}

void settle(engine::GameObject& animal, float dt) {
    auto* mover = animal.getComponent<engine::CharacterMover>();
    if (!mover || !mover->enabled() || !mover->body() || placedAgent(animal)) {
        return;
    }
    if (mover->isGrounded()) {
        return;
    }
    // Only when there is ground to land on: an animal placed over nothing stays put.
    auto* physics = animal.world().services().get<engine::PhysicsWorld>();
    const engine::Vec3 feet = animal.transform().position();
    if (physics && physics->raycast(feet, {0.0f, -1.0f, 0.0f}, kGroundSearch)) {
        mover->move({0.0f, -kFallSpeed * dt, 0.0f});
    }
}

void faceFlat(engine::GameObject& animal, const engine::Vec3& target) {
    auto& t = animal.transform();
    const engine::Vec3 here = t.position();
    const engine::Vec3 flat(target.x - here.x, 0.0f, target.z - here.z);
    if (glm::length(flat) < 1e-4f) {
        return;
    }
    t.setRotation(engine::lookRotation(glm::normalize(flat)));
}

float flatDistance(const engine::Vec3& from, const engine::Vec3& to) {
    return glm::length(engine::Vec2(to.x - from.x, to.z - from.z));
}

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
            if (apart > radius + kColliderReach) {
                continue;
            }
            for (auto* collider : candidate->getComponents<engine::Collider>()) {
                if (!collider->enabled()) {
                    continue;
                }
                if (!physics) {
                    if (apart <= radius) {
                        out.push_back(collider);
                    }
                    continue;
                }
                if (!collider->body()) {
                    continue;
                }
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
        if (auto* state = clips->state(clip)) {
            state->setLayer(layer);
        }
    }
}

} // namespace game::creatures
