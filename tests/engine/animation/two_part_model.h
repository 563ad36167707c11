/*
 * Gives animation tests a small model to move and a clip to move it with. A test builds a
 * TwoPartModel, hands its Animation a clip from yawClip, steps the world and reads the angle back
 * with yawOf.
 */
#pragma once

#include "engine/animation/animation.h"
#include "engine/core/world.h"

#include <memory>
#include <string>

namespace animtest {

using namespace engine;

// A clip turning `path` about +Y from `fromYaw` to `toYaw` degrees over `length` seconds.
inline std::shared_ptr<AnimationClip> yawClip(std::string name, std::string path, float fromYaw,
                                              float toYaw, float length = 1.0f,
                                              WrapMode mode = WrapMode::Default) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->wrapMode = mode;
    ClipTrack t;
    t.path = std::move(path);
    // times and values run in parallel: one rotation for each time, in ascending order.
    t.rotation.times = {0.0f, length};
    t.rotation.values = {eulerDegrees({0, fromYaw, 0}), eulerDegrees({0, toYaw, 0})};
    clip->tracks.push_back(std::move(t));
    return clip;
}

// Reads the local rotation, so a turn of the parent does not show in the result.
inline float yawOf(const GameObject& o) {
    return toEulerDegrees(o.transform().localRotation()).y;
}

// model -> body -> head; the Animation sits on model.
struct TwoPartModel {
    // Declared first because the references below are initialised from it, in order, parent before
    // child.
    World world;
    GameObject& model = world.createObject("model");
    GameObject& body = world.createObject("body", &model.transform());
    GameObject& head = world.createObject("head", &body.transform());
    Animation& anim = model.addComponent<Animation>();
};

} // namespace animtest
