#pragma once

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/handle.h"

#include <string>
#include <vector>

namespace game {

// The five-star rating panel: high ratings lead to the store page, low ones to a feedback
// e-mail.
class RateUsStarManager : public engine::Component {
public:
    float numberOfStarsToAcceptReview = 2.5f;
    std::vector<engine::Handle<engine::GameObject>> stars;
    engine::Handle<engine::GameObject> buttonRateUs;
    engine::Handle<engine::GameObject> buttonWriteUs;
    std::string mailto = "feedback@prowl.example";
    std::string subject = "Prowl feedback";
    std::string body = "";

    void awake() override;
    // Starts the opening animation: every star lit one by one, then the fifth put out.
    void test();
    void OnClicked(int num);
    void Rateus();
    void SendEmail();
    void SetColorAlpha(engine::GameObject& star, float alpha);
    void Play_ButtonClickSound() {}

    // "mailto:" + recipient + "?subject=" + subject + "&body=" + body, with subject and body
    // percent-encoded so that "&", "?" or spaces in them cannot break the link apart.
    static std::string emailLink(const std::string& to, const std::string& subject,
                                 const std::string& body);

private:
    engine::Task fillStars();
    engine::Task dimLastStars();
};

// Percent-encoding of everything but the unreserved characters.
std::string percentEncode(const std::string& text);

} // namespace game
