/*
 * Checks that the screen reader reports what a player could see, by building small UI trees and
 * asking for buttons, objectives and text. The fixture supplies the UI and the element builders;
 * the tests switch objects on and off between queries.
 */
#include "app/autoplay/screen_reader.h"
#include "engine/ui/ui_fixture.h"

namespace {

using engine::Vec2;

class ScreenReaderTest : public engine::test::UiFixture {
protected:
    // Adds the text as a child object, so a caption belongs to the button or icon above it.
    engine::Text& label(engine::GameObject& parent, const std::string& name,
                        const std::string& text) {
        auto& o = element(name, parent, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f));
        auto& t = o.addComponent<engine::Text>();
        t.text = text;
        return t;
    }
};

TEST_F(ScreenReaderTest, SeesOnlyWhatReachesTheScreen) {
    auto& hud = canvas("hud").gameObject();
    auto& panel = box("panel", hud, Vec2(0.0f), Vec2(600.0f, 400.0f));
    int clicks = 0;
    auto& ok = button("okButton", panel, Vec2(0.0f, -100.0f), Vec2(200.0f, 80.0f), &clicks);
    label(ok.gameObject(), "Text", "OK");

    // The button's own flag is on, but a hidden parent keeps it off the screen.
    panel.setActive(false);
    EXPECT_FALSE(autoplay::ScreenReader(ui).button({"ok"}));
    panel.setActive(true);
    hud.setActive(false);
    // Hides the grandparent this time: the state of the whole chain counts, not just the direct
    // parent.
    EXPECT_FALSE(autoplay::ScreenReader(ui).button({"ok"}));
    hud.setActive(true);

    // "Next" matches nothing, so the search goes on to "ok", which finds "OK" whatever the case.
    const auto seen = autoplay::ScreenReader(ui).button({"Next", "ok"});
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->label, "OK");
    // Where a finger would land: the centre of the laid-out button.
    EXPECT_NEAR(seen->centre().x, 960.0f, 1.0f);
    // The button sits 100 below the panel's centre, and 540 + 100 = 640, so y grows downwards.
    EXPECT_NEAR(seen->centre().y, 640.0f, 1.0f);
    ok.interactable = false;
    // A disabled button is still found and only marked as such.
    EXPECT_FALSE(autoplay::ScreenReader(ui).button({"OK"})->interactable);
}

TEST_F(ScreenReaderTest, ReadsTheObjectivePanelsCountsAndCaptions) {
    auto& hud = canvas("hud").gameObject();
    auto& panel = box("panel", hud, Vec2(0.0f), Vec2(600.0f, 400.0f));
    // Each icon covers one case: a valid objective, a hidden one and one whose count can't be
    // parsed.
    const struct {
        const char* caption;
        const char* count;
        bool shown;
    } icons[] = {{"Wild dog", "3", true}, {"Bear", "2", false}, {"Goal", "?", true}};
    for (const auto& icon : icons) {
        auto& o = box(icon.caption, panel, Vec2(0.0f), Vec2(100.0f, 100.0f));
        label(o, "Count", icon.count);
        label(o, "Label", icon.caption);
        o.setActive(icon.shown);
    }
    const autoplay::ScreenReader screen(ui);
    // A hidden icon is no objective, and a count that is no number is not read as one.
    ASSERT_EQ(screen.objectives().size(), 1u);
    EXPECT_EQ(screen.objectives()[0].label, "Wild dog");
    EXPECT_EQ(screen.objectives()[0].remaining, 3);
    EXPECT_TRUE(screen.showsText("wild DOG"));
    EXPECT_FALSE(screen.showsText("Bear"));
    // Folding drops both case and spaces.
    EXPECT_EQ(autoplay::folded("Wild dog"), autoplay::folded("WildDog"));
}

} // namespace
