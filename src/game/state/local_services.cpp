/*
 * Provides a world with advertising, analytics and a clock that need no network. A rewarded video
 * goes through the advertising chain to the desktop provider, which hands the completion callback
 * to the presenter or calls it at once; the chain's own callback stores the outcome in the
 * settings. Analytics events become JSON text that passes through one write function, which also
 * rotates the file.
 */
#include "game/state/local_services.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "game/state/rewarded_video.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace game {

void DesktopAdProvider::showBanner() {
    if (!toldBanner_) {
        // The flag outlives hideBanner(), so showing the banner again logs nothing.
        engine::log("Advert: banner (no advert network here)");
        toldBanner_ = true;
    }
    banner_ = true;
}

void DesktopAdProvider::showInterstitial() {
    if (!toldInterstitial_) {
        engine::log("Advert: interstitial (no advert network here)");
        toldInterstitial_ = true;
    }
}

void DesktopAdProvider::showRewardedVideo(std::function<void()> completed) {
    if (presenter_) {
        // From here the presenter owns the callback; unless it calls it, the video never counts as
        // completed.
        presenter_(std::move(completed));
        return;
    }
    engine::log("Advert: rewarded video (no advert network here), completed");
    completed();
}

// The callback captures this object, and desktop_ is declared before chain_, so the provider
// outlives the chain it is added to.
LocalAdvertising::LocalAdvertising(engine::SettingsStore& store)
    : store_(store), chain_([this] { onRewardedVideoCompleted(store_); }) {
    chain_.add(desktop_);
}

void LocalAdvertising::showInterstitial() {
    ++interstitials_;
    chain_.showInterstitial();
}

void LocalAdvertising::showRewardedVideo() {
    ++rewarded_;
    chain_.showRewardedVideo();
}

void JsonLinesAnalytics::customEvent(std::string_view name, const Parameters& parameters) {
    // Starting from an empty object makes an event without parameters write {} rather than null.
    nlohmann::json line{
        {"sink", "custom"}, {"event", name}, {"parameters", nlohmann::json::object()}};
    for (const auto& [key, value] : parameters) {
        line["parameters"][key] = value;
    }
    write(line.dump());
}

void JsonLinesAnalytics::logEvent(std::string_view name, std::string_view parameter, int value) {
    write(nlohmann::json{{"sink", "service"}, {"event", name}, {"parameters", {{parameter, value}}}}
              .dump());
}

void JsonLinesAnalytics::textEvent(std::string_view name, std::string_view parameter,
                                   std::string_view text) {
    write(nlohmann::json{{"sink", "custom"}, {"event", name}, {"parameters", {{parameter, text}}}}
              .dump());
}

std::filesystem::path JsonLinesAnalytics::rotated() const {
    std::filesystem::path old = file_;
    // Appends to the whole name, so "a.jsonl" becomes "a.jsonl.1".
    old += ".1";
    return old;
}

void JsonLinesAnalytics::write(const std::string& line) {
    std::error_code error;
    // For a missing file file_size returns the largest value and sets the error, so the size test
    // alone would try to rotate it. The size is checked before writing, so the file can pass the
    // limit by one line.
    if (std::filesystem::file_size(file_, error) >= kRotateBytes && !error) {
        std::filesystem::rename(file_, rotated(), error);
    }
    std::ofstream out(file_, std::ios::app);
    if (!out) {
        if (!reported_) {
            engine::log("Analytics: cannot write " + file_.string() + "; events are dropped");
            reported_ = true;
        }
        return;
    }
    out << line << '\n';
}

LocalServices::LocalServices(engine::World& world, engine::SettingsStore& store,
                             std::filesystem::path analyticsFile)
    : world_(world), ads_(store), analytics_(std::move(analyticsFile)) {
    world_.services().provide<engine::Advertising>(&ads_);
    world_.services().provide<engine::Analytics>(&analytics_);
    world_.services().provide<engine::LocalClock>(&clock_);
}

// The services are withdrawn before the members they point to are destroyed; the world must still
// be alive here.
LocalServices::~LocalServices() {
    world_.services().remove<engine::Advertising>();
    world_.services().remove<engine::Analytics>();
    world_.services().remove<engine::LocalClock>();
}

} // namespace game
