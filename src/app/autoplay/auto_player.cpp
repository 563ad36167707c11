#include "app/autoplay/auto_player.h"

#include "app/autoplay/flat_geometry.h"
#include "app/autoplay/screen_reader.h"
#include "app/autoplay/world_reader.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/navigation/navigation_system.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace autoplay {

namespace {

constexpr int kPad = 0;
constexpr std::int64_t kFinger = 1;
// A person reads a panel before pressing its button; so does this player, and it lets the
// button's own delay pass.
constexpr int kReadingFrames = 12;
constexpr float kBiteReach = 2.3f;
constexpr float kDefendReach = 2.6f;
constexpr float kPointBlank = 1.1f;
constexpr float kStayOnFoe = 4.0f;
constexpr double kRoarEvery = 8.0;
// The furious attack now and then, on quest animals neither at the cat's feet nor far off.
constexpr double kFuryEvery = 20.0;
constexpr float kFuryNear = 5.0f;
constexpr float kFuryFar = 22.0f;
constexpr int kFuryPatience = 30;

} // namespace

AutoPlayer::AutoPlayer(engine::World& world) : world_(world) {}

void AutoPlayer::reset() {
    pilot_.reset();
    foe_ = {};
    watchedButton_.clear();
    watchedFrames_ = 0;
    paceSince_ = -1.0;
    runToggled_ = false;
    sleepAsked_ = false;
    lastRoar_ = -1e9;
    restart_ = false;
    lastFury_ = -1e9;
    furyPrey_ = {};
    furyWait_ = 0;
    doing_ = "starting";
}

void AutoPlayer::feelThePace(float targetDistance, Controls& controls, double now) {
    // Prey that keeps its distance while the cat gives chase at full push: time to run.
    constexpr double kChaseSeconds = 3.0;
    constexpr float kGained = 3.0f;
    if (runToggled_) {
        // Running outpaces a sprint, which would only hold it back to sprint speed.
        controls.sprint = false;
        return;
    }
    if (controls.forward < 0.9f) {
        paceSince_ = -1.0;
        return;
    }
    if (paceSince_ < 0.0) {
        paceSince_ = now;
        paceFrom_ = targetDistance;
        return;
    }
    if (now - paceSince_ >= kChaseSeconds) {
        if (paceFrom_ - targetDistance < kGained) {
            controls.run = true;
            runToggled_ = true;
        }
        paceSince_ = -1.0;
    }
}

void AutoPlayer::tap(engine::Input& input, const engine::Vec2& onScreen) {
    // The layout is in drawable pixels and fingers land in window pixels; they differ on a
    // high-density display.
    const engine::Vec2 drawable = engine::UiSystem::of(world_)->screenSize();
    const engine::Vec2 at = drawable.x > 0.0f && drawable.y > 0.0f
                                ? onScreen * (input.screenSize() / drawable)
                                : onScreen;
    input.touchDown(kFinger, at);
    fingerDown_ = true;
    fingerAt_ = at;
}

bool AutoPlayer::handleButtons(engine::Input& input, const ScreenReader& screen) {
    if (fingerDown_) {
        input.touchUp(kFinger, fingerAt_);
        fingerDown_ = false;
        return true;
    }
    // The buttons that move a player on: panels' OK and NEXT, tutorial pages, resume; food
    // when the eat button offers it, and the den's sleep when the quest asks for the den.
    auto button = screen.button({"OK", "NEXT", "Play", "Resume", "Continue", "EAT", "LATER"});
    if (!button && restart_) {
        button = screen.button({"RESTART"});
    }
    if (!button && (sleepAsked_ || asksForTheDen(screen))) {
        button = screen.button({"SLEEP"});
    }
    if (!button || !button->interactable) {
        watchedButton_.clear();
        watchedFrames_ = 0;
        return false;
    }
    if (button->name != watchedButton_) {
        watchedButton_ = button->name;
        watchedFrames_ = 0;
    }
    if (++watchedFrames_ >= kReadingFrames) {
        doing_ = "pressing " + button->label;
        tap(input, button->centre());
        watchedFrames_ = 0;
    }
    return true;
}

bool AutoPlayer::asksForTheDen(const ScreenReader& screen) {
    for (const SeenObjective& objective : screen.objectives()) {
        if (objective.remaining > 0 && folded(objective.label) == "den") {
            return true;
        }
    }
    return false;
}

std::optional<AutoPlayer::Target> AutoPlayer::chooseTarget(const ScreenReader& screen,
                                                           const WorldReader& seen) {
    // Stay on the animal being fought while it lives and stays close: turning to each new
    // biter costs more bites than it saves.
    if (const engine::GameObject* foe = foe_.get(); foe && foe->activeInHierarchy()) {
        const engine::Vec3 at = foe->transform().position();
        if (flatDistance(at, seen.playerPosition()) < kStayOnFoe && !seen.inDeadlyWater(at)) {
            return Target{at, true, 1.6f};
        }
    }
    foe_ = {};
    // Something biting the cat comes first, whatever the quest asks for.
    if (const SeenAnimal* close = seen.nearestAny();
        close && flatDistance(close->position, seen.playerPosition()) < kDefendReach) {
        foe_ = close->object->handle();
        return Target{close->position, true, 1.6f};
    }
    for (const SeenObjective& objective : screen.objectives()) {
        if (objective.remaining <= 0) {
            continue;
        }
        const std::string kind = folded(objective.label);
        if (const SeenAnimal* animal = seen.nearest(kind)) {
            return Target{animal->position, true, 1.6f};
        }
        if (kind == "goal" || kind == "destination") {
            if (const auto places = seen.placesTagged("Destination"); !places.empty()) {
                return Target{places.front(), false, 0.5f};
            }
        }
        if (kind == "meat" || kind == "food") {
            if (const auto places = seen.placesTagged("Food"); !places.empty()) {
                return Target{places.front(), false, 0.8f};
            }
        }
        if (kind == "den") {
            if (const auto* den = seen.landmark("HomeCollider")) {
                return Target{den->transform().position(), false, 0.8f};
            }
        }
    }
    // Quests that lead by the arrow show no objectives: go for the marked places a person sees,
    // a trigger point, meat close by on a trail, then the marker at the end.
    if (screen.objectives().empty()) {
        constexpr float kTrailReach = 35.0f;
        if (const auto points = seen.placesTagged("Trigger"); !points.empty()) {
            return Target{points.front(), false, 0.5f};
        }
        if (const auto food = seen.placesTagged("Food");
            !food.empty() && flatDistance(food.front(), seen.playerPosition()) < kTrailReach) {
            return Target{food.front(), false, 0.5f};
        }
        if (const auto marker = seen.placesTagged("Destination"); !marker.empty()) {
            return Target{marker.front(), false, 0.5f};
        }
        // The hint names the animal to hunt until the arrow shows the way on ("Hunt the deer ..."):
        // that one, not the nearest.
        for (const SeenAnimal& animal : seen.animals()) {
            const SeenAnimal* named = seen.nearest(folded(animal.kind));
            if (named && screen.showsText("hunt the " + animal.kind)) {
                return Target{named->position, true, 1.6f};
            }
        }
        if (const auto* den = seen.landmark("HomeCollider"); den && sleepAsked_) {
            return Target{den->transform().position(), false, 0.8f};
        }
    }
    // Free roam, or nothing of the asked kind in sight: the nearest animal is game.
    if (const SeenAnimal* any = seen.nearestAny()) {
        return Target{any->position, true, 1.6f};
    }
    return std::nullopt;
}

Controls AutoPlayer::approach(const WorldReader& seen, const Target& target, double now) {
    const engine::Vec3 at = seen.playerPosition();
    const engine::Vec3 facing = seen.playerForward();
    const float distance = flatDistance(at, target.position);
    if (target.animal && distance < kBiteReach && givingIn_) {
        doing_ = "letting the animal win";
        return Pilot::face(at, facing, target.position, 0.0f);
    }
    if (target.animal && distance < kBiteReach) {
        doing_ = "biting";
        Controls c = Pilot::face(at, facing, target.position, 0.0f);
        // Close in, the bite reaches an animal pressed against the cat whichever way it faces.
        c.attack =
            distance < kPointBlank || std::abs(Pilot::bearing(facing, at, target.position)) < 50.0f;
        // The roar when a fight starts, again once it has had time to come back.
        if (now - lastRoar_ > kRoarEvery) {
            c.skill = true;
            lastRoar_ = now;
        }
        return c;
    }
    doing_ = target.animal ? "hunting" : "travelling";
    const auto* nav = world_.services().get<engine::NavigationSystem>();
    return pilot_.steer(nav ? &nav->mesh() : nullptr, at, facing, target.position, target.stopAt,
                        now);
}

namespace {

// The stick value that reads as `wanted` after the pad's and the on-screen stick's dead zones
// (both per axis), so a slanted push keeps its slant.
float throughDeadZones(float wanted) {
    constexpr float kPadDeadZone = 0.19f;
    constexpr float kStickDeadZone = 0.12f;
    const float m = std::clamp(std::abs(wanted), 0.0f, 1.0f);
    if (m < 1e-3f) {
        return 0.0f;
    }
    const float onStick = kStickDeadZone + (1.0f - kStickDeadZone) * m;
    return std::copysign(std::min(1.0f, kPadDeadZone + (1.0f - kPadDeadZone) * onStick), wanted);
}

// The heading of what is on screen: the main camera's.
engine::Vec3 viewForward(const engine::World& world) {
    const engine::GameObject* camera = world.findGameObjectWithTag("MainCamera");
    engine::Vec3 f = camera ? camera->transform().forward() : engine::kForward;
    f.y = 0.0f;
    return glm::length(f) > 1e-4f ? glm::normalize(f) : engine::kForward;
}

} // namespace

void AutoPlayer::hold(engine::Input& input, const Controls& c) {
    using engine::GamepadAxis;
    using engine::GamepadButton;
    // Steering follows the camera: push the stick the way the goal lies on screen.
    const engine::Vec3 forward = viewForward(world_);
    const engine::Vec3 right(forward.z, 0.0f, -forward.x);
    const engine::Vec2 push(glm::dot(c.toward, right), glm::dot(c.toward, forward));
    input.setGamepadAxis(GamepadAxis::LeftX, throughDeadZones(push.x), kPad);
    // Pushing a stick away from you reads negative.
    input.setGamepadAxis(GamepadAxis::LeftY, -throughDeadZones(push.y), kPad);
    input.setGamepadButton(GamepadButton::LeftShoulder, c.sprint, kPad);
    input.setGamepadButton(GamepadButton::South, c.jump, kPad);
    input.setGamepadButton(GamepadButton::West, c.attack, kPad);
    input.setGamepadButton(GamepadButton::RightShoulder, c.run, kPad);
    input.setGamepadButton(GamepadButton::North, c.skill, kPad);
}

bool AutoPlayer::useFury(engine::Input& input, const ScreenReader& screen,
                         const WorldReader& seen) {
    const float scale = world_.time().timeScale;
    if (scale > 0.0f && scale < 1.0f) {
        doing_ = "watching the furious charge";
        return true;
    }
    const double now = world_.time().time;
    if (engine::GameObject* prey = furyPrey_.get()) {
        // Offered: tap the marker over the chosen animal where the camera draws it.
        engine::Transform* marker = prey->transform().find("target");
        auto* camera = engine::Camera::main(world_);
        if (++furyWait_ > kFuryPatience || !prey->activeInHierarchy() || !camera) {
            furyPrey_ = {};
            return false;
        }
        if (!marker || !marker->gameObject().activeInHierarchy()) {
            return true; // the markers come up a frame after the button
        }
        const engine::Vec3 p = camera->worldToScreenPoint(marker->position());
        furyPrey_ = {};
        if (p.z <= 0.0f) {
            return false;
        }
        doing_ = "choosing the furious prey";
        tap(input, {p.x, static_cast<float>(camera->screenSize().y) - p.y});
        return true;
    }
    if (now - lastFury_ < kFuryEvery) {
        return false;
    }
    const auto button = screen.button({"FURY"});
    if (!button || !button->interactable) {
        return false;
    }
    for (const SeenObjective& objective : screen.objectives()) {
        const SeenAnimal* animal =
            objective.remaining > 0 ? seen.nearest(folded(objective.label)) : nullptr;
        if (!animal) {
            continue;
        }
        const float d = flatDistance(animal->position, seen.playerPosition());
        if (d < kFuryNear || d > kFuryFar) {
            continue;
        }
        doing_ = "offering the furious attack";
        furyPrey_ = animal->object->handle();
        furyWait_ = 0;
        lastFury_ = now;
        tap(input, button->centre());
        return true;
    }
    return false;
}

void AutoPlayer::play(engine::Input& input) {
    auto* ui = engine::UiSystem::of(world_);
    if (!ui) {
        return;
    }
    const ScreenReader screen(*ui);
    // What the statement box asked for stays asked once the box is closed.
    sleepAsked_ = sleepAsked_ || screen.showsText("sleep with your family");
    if (handleButtons(input, screen)) {
        hold(input, {});
        return;
    }
    const WorldReader seen(world_);
    if (!seen.player()) {
        doing_ = "waiting for the cat";
        hold(input, {});
        return;
    }
    if (useFury(input, screen, seen)) {
        hold(input, {});
        return;
    }
    const auto target = chooseTarget(screen, seen);
    if (!target) {
        doing_ = "looking around";
        hold(input, {});
        return;
    }
    Controls c = approach(seen, *target, world_.time().time);
    feelThePace(flatDistance(seen.playerPosition(), target->position), c, world_.time().time);
    hold(input, c);
}

} // namespace autoplay
