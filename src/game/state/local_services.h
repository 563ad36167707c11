#pragma once

#include "engine/services/advertising.h"
#include "engine/services/analytics.h"
#include "engine/services/local_clock.h"

#include <filesystem>
#include <string>

namespace engine {
class SettingsStore;
class World;
} // namespace engine

namespace game {

// The advertising chain on a machine without an advert network: every request is answered by
// logging it, and a rewarded video counts as watched at once, so the skip and the
// free coins work as they would after a real video.
class LocalAdvertising : public engine::Advertising {
public:
    explicit LocalAdvertising(engine::SettingsStore& store) : store_(store) {}
    void showBanner() override;
    void hideBanner() override;
    void showInterstitial() override;
    void showRewardedVideo() override;

    bool bannerShown() const { return banner_; }
    int interstitials() const { return interstitials_; }
    int rewardedVideos() const { return rewarded_; }

private:
    engine::SettingsStore& store_;
    bool banner_ = false;
    int interstitials_ = 0;
    int rewarded_ = 0;
};

// Both analytics sinks write one JSON object per line to a local file:
// {"sink":"custom","event":"Story_Mode_Level","parameters":{"Failed":3}} and
// {"sink":"service","event":"Level_Failed","parameters":{"Story_Mode_Level":3}}.
class JsonLinesAnalytics : public engine::Analytics {
public:
    explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
    void customEvent(std::string_view name, const Parameters& parameters) override;
    void logEvent(std::string_view name, std::string_view parameter, int value) override;

    const std::filesystem::path& file() const { return file_; }

private:
    void write(std::string_view sink, std::string_view name, const Parameters& parameters);
    std::filesystem::path file_;
    bool reported_ = false; // an unwritable file is logged once
};

// The local services of a desktop run, provided to the world for as long as this lives.
class LocalServices {
public:
    LocalServices(engine::World& world, engine::SettingsStore& store,
                  std::filesystem::path analyticsFile);
    ~LocalServices();
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

private:
    engine::World& world_;
    LocalAdvertising ads_;
    JsonLinesAnalytics analytics_;
    engine::SystemClock clock_;
};

} // namespace game
