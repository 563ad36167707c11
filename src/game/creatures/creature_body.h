#pragma once

#include "engine/core/math.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class NavMeshAgent;
} // namespace engine

namespace game::creatures {

// Moves an animal by `motion`: through its character mover when it has one, else by its
// transform. An animal on the navigation mesh is then kept on the mesh by its agent.
// The ground pull rides along with the move, so a moving animal costs one sweep a frame.
void moveBy(engine::GameObject& animal, const engine::Vec3& motion, float dt);
// Lets an animal with a character mover and no agent on the mesh down to the ground in a frame
// it does not move.
// True while it is still coming down; an animal that stands is left alone until it moves again.
bool settle(engine::GameObject& animal, float dt);
// Turns the animal to face `target` at its own height.
void faceFlat(engine::GameObject& animal, const engine::Vec3& target);
// Horizontal distance: the target's x and z at the animal's own height.
float flatDistance(const engine::Vec3& from, const engine::Vec3& to);

// The colliders of objects with one of `tags` that reach into the sphere, in the order the tag
// lookups give them. Without physics in the world, objects whose positions lie inside count.
std::vector<engine::Collider*> taggedInSphere(engine::GameObject& around, float radius,
                                              std::initializer_list<std::string_view> tags);
// Objects with one of `tags` within `radius` without physics (tests, and objects that have no
// collider).
std::vector<engine::GameObject*> taggedObjectsNear(engine::GameObject& around, float radius,
                                                   std::initializer_list<std::string_view> tags);

// The animal's navigation agent when it is placed on a mesh.
engine::NavMeshAgent* placedAgent(engine::GameObject& animal);

// Clips of an animal's model: played at once, cross-faded, or queued to play now.
void playClip(engine::GameObject* model, const std::string& clip);
void crossFade(engine::GameObject* model, const std::string& clip, float seconds);
void playNowQueued(engine::GameObject* model, const std::string& clip);
void setClipLayer(engine::GameObject* model, const std::string& clip, int layer);

} // namespace game::creatures
