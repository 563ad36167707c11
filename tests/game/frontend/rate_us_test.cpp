// The rating panel: the star count chooses between the store and an e-mail.
#include "engine/core/world.h"
#include "engine/services/recording_platform.h"
#include "engine/ui/widgets.h"
#include "game/frontend/rate_us_star_manager.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Stars : testing::Test {
    engine::World world;
    engine::RecordingPlatform platform;
    engine::GameObject& panel = world.createObject("Stars");
    engine::GameObject& store = world.createObject("RateButton");
    engine::GameObject& mail = world.createObject("WriteButton");
    std::vector<engine::GameObject*> star;
    game::RateUsStarManager* rate = nullptr;

    Stars() {
        world.services().provide<engine::Platform>(&platform);
        // The panel stays inactive while the component is added and its stars and buttons are
        // wired. Activating it last means that its opening logic finds everything in place.
        panel.setActive(false);
        rate = &panel.addComponent<game::RateUsStarManager>();
        for (int i = 0; i < 5; ++i) {
            star.push_back(&world.createObject("Star" + std::to_string(i)));
            star.back()->addComponent<engine::Image>();
            rate->stars.push_back(star.back()->handle());
        }
        rate->buttonRateUs = store.handle();
        rate->buttonWriteUs = mail.handle();
        panel.setActive(true);
    }
    int lit() const {
        int n = 0;
        for (auto* s : star) {
            // Only a fully opaque star counts as lit, so one that is partly faded is left out.
            n += s->getComponent<engine::Image>()->opacity() == 1.0f ? 1 : 0;
        }
        return n;
    }
    void run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            world.step(0.05f);
        }
    }
};

TEST_F(Stars, OpeningLeavesOnlyTheFirstStarAndHidesTheMailButton) {
    EXPECT_EQ(lit(), 1);
    EXPECT_FALSE(mail.activeSelf());
}

TEST_F(Stars, TheStarClickedChoosesStoreOrMail) {
    struct Case {
        int star;
        bool storeShown;
    };
    // The index starts at 0, so 1 means two stars and still leads to the mail, while 2 means three
    // stars and leads to the store. The last case goes back from five stars to two, which shows
    // that stars are also switched off and the mail button returns.
    for (const Case c :
         {Case{0, false}, Case{1, false}, Case{2, true}, Case{4, true}, Case{1, false}}) {
        rate->OnClicked(c.star);
        EXPECT_EQ(lit(), c.star + 1);
        EXPECT_EQ(store.activeSelf(), c.storeShown) << "star " << c.star + 1;
        EXPECT_EQ(mail.activeSelf(), !c.storeShown) << "star " << c.star + 1;
    }
}

TEST_F(Stars, TheAnimationEndsOnFourStarsAndTheStoreButton) {
    // Starting from one star puts the mail button up, so finding the store button at the end
    // proves that the animation switched them.
    rate->OnClicked(0);
    rate->test();
    run(1.0f);
    EXPECT_LT(lit(), 5) << "still filling";
    run(2.0f);
    EXPECT_EQ(lit(), 4);
    EXPECT_TRUE(store.activeSelf());
    EXPECT_FALSE(mail.activeSelf());
    // Two more seconds would reveal an animation that loops or goes on to the fifth star.
    run(2.0f);
    EXPECT_EQ(lit(), 4) << "nothing after the end";
}

TEST_F(Stars, TheMailLinkKeepsSubjectAndBodyWhole) {
    rate->mailto = "care@prowl.example";
    rate->subject = "Bugs & ideas";
    rate->body = "Hi there?x=1";
    rate->SendEmail();
    ASSERT_EQ(platform.opened.size(), 1u);
    // A raw & would end the subject and begin another field of the link, so it becomes %26; the
    // space, question mark and equals sign turn into %20, %3F and %3D.
    EXPECT_EQ(platform.opened[0],
              "mailto:care@prowl.example?subject=Bugs%20%26%20ideas&body=Hi%20there%3Fx%3D1");
}

TEST_F(Stars, TheStoreLinkIsThePackagesPage) {
    rate->Rateus();
    ASSERT_EQ(platform.opened.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The next check requires an id after it.
    EXPECT_EQ(platform.opened[0].rfind("market://details?id=", 0), 0u);
    EXPECT_GT(platform.opened[0].size(), std::string("market://details?id=").size());
}

} // namespace
