/*
 * Routes advert requests to whichever provider has one loaded. The three show methods share one
 * search, first(), which is handed the has-method to ask as a member pointer; a null result sends
 * them to nothing() instead. The chain keeps bare pointers, so a provider must outlive it.
 */
#include "engine/services/advertising_chain.h"

#include "engine/core/log.h"

namespace engine {

AdProvider* AdvertisingChain::first(bool (AdProvider::*has)() const) const {
    for (AdProvider* p : providers_) {
        if ((p->*has)()) {
            return p;
        }
    }
    return nullptr;
}

void AdvertisingChain::nothing(const std::string& kind) {
    // insert() reports true only for a kind not yet in the set, so a second "banner" miss logs
    // nothing.
    if (told_.insert(kind).second) {
        log("Advert: no " + kind + " from any provider; requests are dropped");
    }
}

void AdvertisingChain::showBanner() {
    if (AdProvider* p = first(&AdProvider::hasBanner)) {
        p->showBanner();
    } else {
        nothing("banner");
    }
}

void AdvertisingChain::hideBanner() {
    for (AdProvider* p : providers_) {
        p->hideBanner();
    }
}

void AdvertisingChain::showInterstitial() {
    if (AdProvider* p = first(&AdProvider::hasInterstitial)) {
        p->showInterstitial();
    } else {
        nothing("interstitial");
    }
}

void AdvertisingChain::showRewardedVideo() {
    if (AdProvider* p = first(&AdProvider::hasRewardedVideo)) {
        p->showRewardedVideo(completed_);
    } else {
        nothing("rewarded video");
    }
}

} // namespace engine
