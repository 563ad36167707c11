#pragma once

#include "engine/services/advertising.h"
#include "engine/services/advertising_chain.h"
#include "engine/services/analytics.h"
#include "engine/services/local_clock.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class SettingsStore;
class World;
} // namespace engine

namespace game {

// The desktop's own advert provider. Banners and interstitials have no network to come from:
// each kind is logged once and otherwise does nothing. A rewarded "video" is the presenter's
// short panel of the game's own; without a presenter (tests, tools) it counts as watched at once.
class DesktopAdProvider : public engine::AdProvider {
public:
    using Presenter = std::function<void(std::function<void()> completed)>;
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    std::string_view name() const override { return "desktop"; }
    bool hasBanner() const override { return true; }
    bool hasInterstitial() const override { return true; }
    bool hasRewardedVideo() const override { return true; }
    void showBanner() override;
    void hideBanner() override { banner_ = false; }
    void showInterstitial() override;
    void showRewardedVideo(std::function<void()> completed) override;

    bool bannerShown() const { return banner_; }

private:
    Presenter presenter_;
    bool banner_ = false;
    bool toldBanner_ = false;
    bool toldInterstitial_ = false;
};

// The advertising chain of a desktop run: its own provider only. A video watched to the end
// confirms a waiting skip or owes the coins (the stored hand-off).
class LocalAdvertising : public engine::Advertising {
public:
    explicit LocalAdvertising(engine::SettingsStore& store);
    void showBanner() override { chain_.showBanner(); }
    void hideBanner() override { chain_.hideBanner(); }
    void showInterstitial() override;
    void showRewardedVideo() override;
    void setPresenter(DesktopAdProvider::Presenter presenter) {
        desktop_.setPresenter(std::move(presenter));
    }

    bool bannerShown() const { return desktop_.bannerShown(); }
    int interstitials() const { return interstitials_; }
    int rewardedVideos() const { return rewarded_; }

private:
    engine::SettingsStore& store_;
    DesktopAdProvider desktop_;
    engine::AdvertisingChain chain_;
    int interstitials_ = 0;
    int rewarded_ = 0;
};

// Both analytics sinks write one JSON object per line to a local file:
// {"sink":"custom","event":"Story_Mode_Level","parameters":{"Failed":3}} and
// {"sink":"service","event":"Level_Failed","parameters":{"Story_Mode_Level":3}}.
class JsonLinesAnalytics : public engine::Analytics {
public:
    // Past this size the file is moved to <name>.1 (replacing the one before) and begun afresh.
    static constexpr std::uintmax_t kRotateBytes = 1u << 20;

    explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
    void customEvent(std::string_view name, const Parameters& parameters) override;
    void logEvent(std::string_view name, std::string_view parameter, int value) override;
    void textEvent(std::string_view name, std::string_view parameter,
                   std::string_view text) override;

    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path rotated() const;

private:
    void write(const std::string& line);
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

    // How a rewarded video is shown (the game's own panel); until set it is watched at once.
    void setRewardedVideoPresenter(DesktopAdProvider::Presenter presenter) {
        ads_.setPresenter(std::move(presenter));
    }

private:
    engine::World& world_;
    LocalAdvertising ads_;
    JsonLinesAnalytics analytics_;
    engine::SystemClock clock_;
};

} // namespace game
