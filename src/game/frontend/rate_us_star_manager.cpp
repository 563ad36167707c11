/*
 * Lights the stars up to the clicked one and shows one of two buttons by comparing the count with
 * a threshold. Rateus() and SendEmail() each hand a link to openLink(). The opening animation goes
 * through OnClicked() as well, so it switches the buttons as a player's click would.
 */
#include "game/frontend/rate_us_star_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/ui/widgets.h"
#include "game/frontend/link_notice.h"
#include "game/state/adids.h"

#include <cctype>

namespace game {

namespace {
// An empty handle is skipped, so either button may be left unset.
void show(const engine::Handle<engine::GameObject>& object, bool on) {
    if (auto* o = object.get()) {
        o->setActive(on);
    }
}
} // namespace

void RateUsStarManager::awake() {
    // Begins at index 1, so the first star keeps the opacity it came with. An empty slot is passed
    // over but still counts as a position.
    for (std::size_t i = 1; i < stars.size(); ++i) {
        if (auto* star = stars[i].get()) {
            SetColorAlpha(*star, 0.0f);
        }
    }
    show(buttonWriteUs, false);
}

void RateUsStarManager::SetColorAlpha(engine::GameObject& star, float alpha) {
    if (auto* image = star.getComponent<engine::Image>()) {
        image->setOpacity(alpha);
    }
}

// `num` is the star's index from zero. With the default threshold of 2.5, index 1 means 2 stars
// and shows the write-us button, while index 2 means 3 stars and shows the rate-us button.
void RateUsStarManager::OnClicked(int num) {
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (auto* star = stars[i].get()) {
            SetColorAlpha(*star, static_cast<int>(i) <= num ? 1.0f : 0.0f);
        }
    }
    const bool high = static_cast<float>(num + 1) >= numberOfStarsToAcceptReview;
    show(buttonRateUs, high);
    show(buttonWriteUs, !high);
}

void RateUsStarManager::test() {
    // Stops a run already under way, so that two of them do not set the same stars in turn.
    stopAllCoroutines();
    startCoroutine(fillStars());
}

engine::Task RateUsStarManager::fillStars() {
    for (std::size_t i = 0; i < stars.size(); ++i) {
        engine::log("t");
        // With the default threshold the buttons switch when the third star lights, about 0.6
        // seconds in.
        OnClicked(static_cast<int>(i));
        co_await engine::waitForSeconds(0.3f);
    }
    co_await engine::waitForSeconds(1.0f);
    startCoroutine(dimLastStars());
}

engine::Task RateUsStarManager::dimLastStars() {
    // Starts at the fifth star, so a list of five dims just that one and a shorter list dims none.
    // The stars are set directly rather than through OnClicked(), which leaves the buttons as the
    // fill left them.
    for (std::size_t i = 4; i < stars.size(); ++i) {
        engine::log("t2");
        if (auto* star = stars[i].get()) {
            SetColorAlpha(*star, 0.0f);
        }
        co_await engine::waitForSeconds(0.7f);
    }
}

void RateUsStarManager::Rateus() {
    openLink(*this, Adids::storePageUrl());
}

std::string percentEncode(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because std::isalnum is undefined for negative values other
    // than EOF and because the shift below must give an index from 0 to 15. A space, 0x20, splits
    // into 2 and 0 and becomes "%20"; a two-byte UTF-8 letter becomes two such groups.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string RateUsStarManager::emailLink(const std::string& to, const std::string& subject,
                                         const std::string& body) {
    // The recipient is the one part put in as it stands, so it must already be fit for a link.
    return "mailto:" + to + "?subject=" + percentEncode(subject) + "&body=" + percentEncode(body);
}

void RateUsStarManager::SendEmail() {
    const std::string url = emailLink(mailto, subject, body);
    engine::log("url to open : " + url);
    openLink(*this, url);
}

PROWL_COMPONENT(RateUsStarManager) {
    t.field("numberOfStarsToAcceptReview", &RateUsStarManager::numberOfStarsToAcceptReview)
        .field("stars", &RateUsStarManager::stars)
        .field("buttonRateUs", &RateUsStarManager::buttonRateUs)
        .field("buttonWriteUs", &RateUsStarManager::buttonWriteUs)
        .field("mailto", &RateUsStarManager::mailto)
        .field("subject", &RateUsStarManager::subject)
        .field("body", &RateUsStarManager::body)
        .op("test", &RateUsStarManager::test)
        .op("OnClicked", &RateUsStarManager::OnClicked)
        .op("Rateus", &RateUsStarManager::Rateus)
        .op("SendEmail", &RateUsStarManager::SendEmail)
        .op("Play_ButtonClickSound", &RateUsStarManager::Play_ButtonClickSound);
}

} // namespace game
