#pragma once

namespace engine {

// The advertising provider chain. A completed rewarded video is reported back through the
// stored settings, not through this interface.
class Advertising {
public:
    virtual ~Advertising() = default;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    virtual void showInterstitial() = 0;
    virtual void showRewardedVideo() = 0;
};

} // namespace engine
