// The advert chain asks its providers in order and falls back when one has nothing loaded.
#include "engine/core/log.h"
#include "engine/services/advertising_chain.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A provider whose three answers are fixed by the constructor flags. Its show and hide calls
// append id and action to one vector that the networks of a test share, so that vector gives the
// order of calls across providers. It is held by pointer and must outlive them.
struct Network : engine::AdProvider {
    Network(std::string name, std::vector<std::string>& log, bool b, bool i, bool r)
        : id(std::move(name)), banner(b), interstitial(i), rewarded(r), shown(&log) {}
    std::string id;
    bool banner = false, interstitial = false, rewarded = false;
    std::vector<std::string>* shown = nullptr;
    // When false, showRewardedVideo still logs the video but does not call completed, like a
    // viewer who closes it early.
    bool watchToTheEnd = true;

    std::string_view name() const override { return id; }
    bool hasBanner() const override { return banner; }
    bool hasInterstitial() const override { return interstitial; }
    bool hasRewardedVideo() const override { return rewarded; }
    void showBanner() override { shown->push_back(id + " banner"); }
    void hideBanner() override { shown->push_back(id + " hide"); }
    void showInterstitial() override { shown->push_back(id + " interstitial"); }
    void showRewardedVideo(std::function<void()> completed) override {
        shown->push_back(id + " video");
        if (watchToTheEnd) {
            completed();
        }
    }
};

TEST(AdvertisingChain, EachRequestGoesToTheFirstProviderThatHasOne) {
    std::vector<std::string> shown;
    int completed = 0;
    // The reward callback is given to the chain once, not with each request, so completed counts
    // payouts whichever provider played the video.
    engine::AdvertisingChain chain([&] { ++completed; });
    Network a("a", shown, true, false, false);
    Network b("b", shown, false, true, true);
    chain.add(a);
    chain.add(b);
    chain.showBanner();
    chain.showInterstitial();
    chain.showRewardedVideo();
    // Hiding reaches both providers, although only a showed a banner: the expected list ends in "a
    // hide", "b hide".
    chain.hideBanner();
    EXPECT_EQ(shown, (std::vector<std::string>{"a banner", "b interstitial", "b video", "a hide",
                                               "b hide"}));
    EXPECT_EQ(completed, 1);
    b.watchToTheEnd = false;
    chain.showRewardedVideo();
    EXPECT_EQ(completed, 1) << "a video closed early pays nothing";
}

TEST(AdvertisingChain, NothingLoadedAnywhereIsLoggedOncePerKind) {
    std::vector<std::string> shown;
    engine::AdvertisingChain chain([] {});
    Network empty("empty", shown, false, false, false);
    chain.add(empty);
    engine::LogCapture log;
    // Three rounds ask for both kinds, yet one message of each kind is expected, not three.
    for (int i = 0; i < 3; ++i) {
        chain.showBanner();
        chain.showRewardedVideo();
    }
    EXPECT_EQ(log.count("no banner"), 1u);
    EXPECT_EQ(log.count("no rewarded video"), 1u);
    EXPECT_TRUE(shown.empty());
}

} // namespace
