#pragma once

#include "engine/services/advertising.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One advert network. A rewarded video calls `completed` once it has been watched to the end,
// and never when it is closed early.
class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual std::string_view name() const = 0;
    virtual bool hasBanner() const = 0;
    virtual bool hasInterstitial() const = 0;
    virtual bool hasRewardedVideo() const = 0;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void showInterstitial() = 0;
    virtual void showRewardedVideo(std::function<void()> completed) = 0;
};

// Asks the providers in order and uses the first that has an advert of the kind loaded; when
// none has, the request is logged once per kind and dropped. Hiding the banner asks them all.
class AdvertisingChain : public Advertising {
public:
    // `completed` hears every rewarded video watched to the end.
    explicit AdvertisingChain(std::function<void()> completed) : completed_(std::move(completed)) {}
    void add(AdProvider& provider) { providers_.push_back(&provider); }

    void showBanner() override;
    void hideBanner() override;
    void showInterstitial() override;
    void showRewardedVideo() override;

private:
    AdProvider* first(bool (AdProvider::*has)() const) const;
    void nothing(const std::string& kind);
    std::vector<AdProvider*> providers_;
    std::function<void()> completed_;
    std::set<std::string> told_;
};

} // namespace engine
