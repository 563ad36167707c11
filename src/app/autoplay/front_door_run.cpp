#include "app/autoplay/front_door_run.h"

#include "app/autoplay/screen_reader.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui_system.h"

namespace autoplay {

namespace {
// Seconds a step may take, of game time and of the clock (the rating panel's animation is the
// longest, 2.5 s).
constexpr double kStepSeconds = 30.0;
constexpr std::int64_t kFinger = 7;
} // namespace

namespace {

// From the menu on a fresh store: its coins, gifts, a key remapped on the options' controls page
// and put back, rating and reset, then Play through the selection screen and the loading screen
// into the level.
std::vector<FrontDoorRun::Step> menuSteps() {
    return {
        {"Accept", "Free coins"},
        {"Free coins", "100"},
        {"Daily gift", "Today's reward"},
        {"Claim", "Come back tomorrow"},
        {"Close", "Gift ready!"},
        {"Gift ready!", "Gift of the hour"},
        {"Claim", "Your next gift comes in"},
        {"Close", "Rate us"},
        {"Options", "Controls"},
        {"Controls", "Move forward"},
        {"Space", "Press a key for Jump"},
        {"key:j", "Jump: J."},
        {"Defaults", "Default controls restored"},
        {"Back", "Pause when offline"},
        {"Close", "Rate us"},
        {"Rate us", "Rate in the store"},
        {"Later", "Reset"},
        {"Reset", "Start over"},
        {"Reset", "Your privacy"},
        {"Accept", "PLAY"},
        {"PLAY", "scene:InappPurchase"},
        {"PLAY", "scene:Loading"},
        {"", "scene:MainScene"},
    };
}

// From the selection screen of a player past the tutorial with coins and quest 10: free roam,
// a coat bought, a look at the characters, then the story (skipped) on the way to the level.
std::vector<FrontDoorRun::Step> selectionSteps() {
    return {
        {"Free roam", "store:FreeMode=1"},
        {"key:rightarrow", "Unlock"},
        {"Unlock", "Unlock this coat"},
        {"Buy coat", "store:plr1=1"},
        {"Characters", "Choose your leopard"},
        {">", "2,000 coins"},
        {"<", "PLAY"},
        {"PLAY", "scene:CutScene"},
        {"Skip", "scene:MainScene"},
    };
}

} // namespace

FrontDoorRun::FrontDoorRun(engine::Runtime& runtime, const std::string& firstScene)
    : runtime_(runtime) {
    steps_ = firstScene == "InappPurchase" ? selectionSteps() : menuSteps();
    runtime_.world().addSystem(this);
}

FrontDoorRun::~FrontDoorRun() {
    runtime_.world().removeSystem(this);
}

bool FrontDoorRun::seen(const std::string& expect) const {
    if (expect.rfind("store:", 0) == 0) {
        const auto equals = expect.find('=');
        auto* store = runtime_.world().services().get<engine::SettingsStore>();
        return store && equals != std::string::npos &&
               std::to_string(store->getInt(expect.substr(6, equals - 6))) ==
                   expect.substr(equals + 1);
    }
    if (expect.rfind("scene:", 0) == 0) {
        const std::string scene = expect.substr(6);
        return std::find(scenes_.begin(), scenes_.end(), scene) != scenes_.end();
    }
    auto* ui = engine::UiSystem::of(runtime_.world());
    return ui && ScreenReader(*ui).showsText(expect);
}

void FrontDoorRun::fail(const std::string& why) {
    engine::log("front door: " + why);
    failed_ = true;
    finished_ = true;
}

void FrontDoorRun::feed(engine::Input& input) {
    if (fingerDown_) {
        input.touchUp(kFinger, fingerAt_);
        fingerDown_ = false;
        return;
    }
    if (!keyDown_.empty()) {
        input.releaseKey(keyDown_);
        keyDown_.clear();
        return;
    }
    if (finished_ || at_ >= steps_.size() || tapped_ || steps_[at_].tap.empty()) {
        return;
    }
    if (steps_[at_].tap.rfind("key:", 0) == 0) {
        const std::string key = steps_[at_].tap.substr(4);
        input.pressKey(key);
        keyDown_ = key;
        tapped_ = true;
        engine::log("front door: pressed " + key);
        return;
    }
    auto* ui = engine::UiSystem::of(runtime_.world());
    if (!ui) {
        return;
    }
    const ScreenReader screen(*ui);
    const auto button = screen.button({steps_[at_].tap});
    if (!button || !button->interactable) {
        return;
    }
    const engine::Vec2 drawable = ui->screenSize();
    const engine::Vec2 onScreen = button->centre();
    fingerAt_ = drawable.x > 0.0f && drawable.y > 0.0f ? onScreen * (input.screenSize() / drawable)
                                                       : onScreen;
    input.touchDown(kFinger, fingerAt_);
    fingerDown_ = true;
    tapped_ = true;
    engine::log("front door: tapped " + steps_[at_].tap);
    if (steps_[at_].expect == "scene:Loading" || steps_[at_].expect == "scene:MainScene") {
        playTapped_ = std::chrono::steady_clock::now();
    }
}

void FrontDoorRun::afterFrame() {
    if (finished_) {
        return;
    }
    const std::string& active = runtime_.scenes().activeScene();
    if (scenes_.empty() || scenes_.back() != active) {
        scenes_.push_back(active);
    }
    const double now = runtime_.world().time().unscaledTime;
    if (stepStarted_ == 0.0) {
        stepStarted_ = now;
        stepStartedReal_ = std::chrono::steady_clock::now();
    }
    const Step& step = steps_[at_];
    if ((tapped_ || step.tap.empty()) && !fingerDown_ && seen(step.expect)) {
        engine::log("front door: saw " + step.expect);
        ++at_;
        tapped_ = false;
        stepStarted_ = now;
        stepStartedReal_ = std::chrono::steady_clock::now();
        if (at_ == steps_.size()) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - playTapped_);
            engine::log("front door: reached the level " + std::to_string(ms.count()) +
                        " ms after Play");
            finished_ = true;
        }
        return;
    }
    // Give up only when both clocks have run out: headless frames outrun the clock while a
    // worker loads, and a slow window's frames lag behind it.
    const std::chrono::duration<double> real = std::chrono::steady_clock::now() - stepStartedReal_;
    if (now - stepStarted_ > kStepSeconds && real.count() > kStepSeconds) {
        fail("gave up waiting for '" + (tapped_ || step.tap.empty() ? step.expect : step.tap) +
             "'");
    }
}

int FrontDoorRun::conclude() const {
    return failed_ || at_ < steps_.size() ? 1 : 0;
}

} // namespace autoplay
