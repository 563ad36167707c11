/*
 * Opens links through the platform and falls back to showing the address as text when that fails.
 */
#include "game/frontend/link_notice.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/services/platform.h"
#include "engine/ui/widgets.h"
#include "game/state/services.h"

namespace game {

void LinkNotice::tell(const std::string& url) {
    // A new notice restarts the countdown: with 8 seconds, one told 5 seconds after another keeps
    // the label up for 13 in all.
    left_ = seconds;
    if (auto* t = label.get()) {
        t->text = "Nothing here opens links. Open by hand: " + url;
        t->gameObject().setActive(true);
    }
}

void LinkNotice::update() {
    if (auto* platform = world().services().get<engine::Platform>()) {
        // Failures the platform holds for pickup are polled here and end in the same tell() as a
        // refusal in openLink.
        if (const std::string failed = platform->takeOpenFailure(); !failed.empty()) {
            tell(failed);
        }
    }
    if (left_ > 0.0f) {
        // Real seconds: the notice must also go away while the game is paused.
        left_ -= world().time().unscaledDeltaTime;
        // Hiding happens once, because left_ then fails the outer test until tell() sets it again.
        if (left_ <= 0.0f) {
            if (auto* t = label.get()) {
                t->gameObject().setActive(false);
            }
        }
    }
}

void openLink(engine::Component& from, const std::string& url) {
    auto* platform = service<engine::Platform>(from, "platform");
    if (platform && platform->openUrl(url)) {
        return;
    }
    if (auto* notice = from.world().findObjectOfType<LinkNotice>()) {
        notice->tell(url);
    } else {
        engine::log("Open by hand: " + url);
    }
}

PROWL_COMPONENT(LinkNotice) {
    t.field("label", &LinkNotice::label).field("seconds", &LinkNotice::seconds);
}

} // namespace game
