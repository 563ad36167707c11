/*
 * Picks the shown player animal once, passes the sleep button on to it by message, and switches
 * the mate and cub between following and staying. For the night, sleepBeside() records each
 * member's following flag, stops it and lays it beside the sleeper. wakeUp() restores those flags
 * from the same list, so the two calls belong together as a pair.
 */
#include "game/player/home_pop_up.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/ui/widgets.h"
#include "game/combat/model_clips.h"
#include "game/creatures/creature_body.h"
#include "game/player/ai_friend_c.h"
#include "game/state/implementation.h"

namespace game {

namespace {
// Nothing reads this constant; it exists so that its initialiser makes the call when the program's
// statics are set up.
[[maybe_unused]] const bool implemented = implementedBy<DenFamily, HomePopUp>();

constexpr const char* kSleepClip = "Sleep";
constexpr float kFade = 0.3f;
// Where the family lies around the sleeper, in its own frame: the mate at its side, the cub
// curled in front.
const engine::Vec3 kBeside[] = {{1.6f, 0.0f, -0.4f}, {-1.2f, 0.0f, 0.9f}};
} // namespace

void HomePopUp::start() {
    if (!aifriend) {
        if (auto* any = world().findObjectOfType<AIfriendC>(true)) {
            aifriend = any->handle<AIfriendC>();
        }
    }
}

void HomePopUp::choosePlayer() {
    // The last shown animal wins: the level shows only the selected one.
    for (const auto& animal : playerList) {
        if (animal && animal->activeSelf()) {
            player = animal;
        }
    }
    // Cleared even when no animal was shown, so the search runs once and `player` may stay unset.
    startFlow = false;
}

void HomePopUp::update() {
    if (startFlow) {
        choosePlayer();
    }
}

void HomePopUp::SleepWakeUp() {
    // The button may be pressed before the first update(), so the choice is made here if it is
    // still pending.
    if (startFlow) {
        choosePlayer();
    }
    // By name: the level driver and the sleeper's controller answer these themselves.
    gameObject().sendMessage("hideGUI");
    if (auto* sleeper = player.get()) {
        sleeper->sendMessage("Sleep");
    } else {
        engine::log("HomePopUp: no selected player animal to put to sleep");
    }
}

void HomePopUp::setLabel(const char* text) {
    auto* button = leaveCallButton.get();
    // Both lookups may come back null, with no button or no text below it; either case is logged
    // and leaves the label alone.
    auto* label =
        button ? button->gameObject().getComponentInChildren<engine::Text>(true) : nullptr;
    if (!label) {
        engine::log("HomePopUp: leaveCallButton has no child text");
        return;
    }
    label->text = text;
}

void HomePopUp::LeaveCallMate() {
    auto* mate = Mate.get() ? Mate.get()->getComponent<AIfriendC>() : nullptr;
    auto* cub = Child.get() ? Child.get()->getComponent<AIfriendC>() : nullptr;
    // Both members must be present, because the new state is worked out from the two together and
    // then given to both.
    if (!mate || !cub) {
        engine::log("Please assign mate and child object in HomePopUp script");
        return;
    }
    // If the mate follows and the cub does not, `follow` is false: both stay and the button then
    // offers "Call". Only when neither follows do both start.
    const bool follow = !(mate->allowFollowing || cub->allowFollowing);
    mate->allowFollowing = follow;
    cub->allowFollowing = follow;
    setLabel(follow ? "Leave" : "Call");
}

void HomePopUp::sleepBeside(engine::GameObject& sleeper) {
    asleep_.clear();
    engine::GameObject* family[] = {Mate.get(), Child.get()};
    // The index ties each member to its place in kBeside: 0 is the mate, 1 the cub. The two arrays
    // must keep the same order.
    for (std::size_t i = 0; i < 2; ++i) {
        auto* member = family[i];
        auto* ai =
            member && member->activeInHierarchy() ? member->getComponent<AIfriendC>() : nullptr;
        // A member that is absent, hidden or without AIfriendC is skipped and not recorded, so
        // wakeUp() leaves it alone too.
        if (!ai) {
            continue;
        }
        // The flag is saved before the next line clears it; in the other order everyone would wake
        // up staying.
        asleep_.push_back({ai->handle<AIfriendC>(), ai->allowFollowing});
        ai->allowFollowing = false;
        const auto& at = sleeper.transform();
        // The offset turns with the sleeper. For an unrotated, unscaled sleeper at (10, 0, 5) the
        // mate's place is (11.6, 0, 4.6).
        const engine::Vec3 place = at.transformPoint(kBeside[i]);
        // Where there is a placed agent it is moved to the same point as the transform, so the two
        // agree on where the animal is.
        if (auto* agent = creatures::placedAgent(*member)) {
            agent->warp(place);
        }
        member->transform().setPosition(place);
        member->transform().setRotation(at.rotation());
        creatures::crossFade(ai->mainModel.get(), kSleepClip, kFade);
    }
}

void HomePopUp::wakeUp() {
    for (const Sleeper& s : asleep_) {
        // A member may have been destroyed since the evening; its handle then gives null and the
        // entry is passed over.
        if (auto* ai = s.ai.get()) {
            ai->allowFollowing = s.following;
            creatures::crossFade(ai->mainModel.get(), ai->idleAnimation, kFade);
        }
    }
    asleep_.clear();
}

PROWL_COMPONENT(HomePopUp) {
    using H = HomePopUp;
    t.field("aifriend", &H::aifriend)
        .field("playerList", &H::playerList)
        .field("Mate", &H::Mate)
        .help("The mate; the leave/call button makes it stay or follow.")
        .field("Child", &H::Child)
        .help("The cub; the leave/call button makes it stay or follow.")
        .field("leaveCallButton", &H::leaveCallButton)
        .help("Its child text reads \"Leave\" or \"Call\".")
        .field("sleepWakeUpButton", &H::sleepWakeUpButton)
        .op("SleepWakeUp", &H::SleepWakeUp)
        .op("LeaveCallMate", &H::LeaveCallMate);
}

} // namespace game
