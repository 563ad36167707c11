// Every text the level's panels show fits its box, on a 720p screen and on a wide phone: each
// glyph lies inside its text's rectangle and inside the panel, and the panel is on screen.
#include "engine/ui/font.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/hud/canvas_script.h"
#include "game/hud/gui_functions.h"
#include "game/quest/level_fixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using quest_test::Level;

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float kSlack = 2.0f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

// Lays the interface out anew, finds the panel in the flat element list and places the glyphs of
// each non-empty text under it as the painter's font would. The panel has to be active before the
// call, since a hidden one is not in the layout and ends the check at once.
void expectTextsFit(Level& level, const char* panelPath, const std::string& what) {
    SCOPED_TRACE(std::string(panelPath) + ": " + what);
    auto& ui = *engine::UiSystem::of(level.world());
    const engine::UiLayout& layout = ui.relayout();
    const std::int32_t at = layout.find(level.at(panelPath));
    ASSERT_GE(at, 0) << "not on screen";
    const auto& elements = layout.elements();
    const engine::Rect panel = elements[static_cast<std::size_t>(at)].rect;
    EXPECT_TRUE(inside(panel, {0.0f, 0.0f, layout.screen().x, layout.screen().y}));
    int texts = 0;
    // A panel's descendants follow it directly in the list and `end` is one past the last of them,
    // so this range is the panel itself and its whole subtree.
    for (auto i = static_cast<std::size_t>(at); i < static_cast<std::size_t>(elements[at].end);
         ++i) {
        const engine::UiElement& e = elements[i];
        if (!e.text || e.text->text.empty()) {
            continue;
        }
        ++texts;
        const engine::Font& font = ui.painter().fonts().get(e.text->bold);
        ASSERT_TRUE(font.valid());
        // The font size is scaled like the element, so size 20 at a scale of 1.5 is measured as
        // 30; unscaled glyphs would be compared with a scaled rectangle.
        const auto placed =
            engine::layoutText(font, e.text->text, static_cast<float>(e.text->fontSize) * e.scale.y,
                               e.rect, e.text->alignment, e.text->wrap, e.text->lineSpacing);
        for (const engine::GlyphQuad& g : placed.quads) {
            // Both tests are needed, because a text's own box may reach past the panel. The break
            // keeps it to one failure per text instead of one per glyph.
            if (!inside(g.rect, e.rect) || !inside(g.rect, panel)) {
                ADD_FAILURE() << "'" << e.text->text << "' overflows " << e.object->name();
                break;
            }
        }
    }
    // Without this a panel with no text would pass, having nothing to overflow.
    EXPECT_GT(texts, 0);
}

// The parameter is the screen size in pixels.
struct PanelTexts : testing::TestWithParam<engine::Vec2> {};

TEST_P(PanelTexts, FitTheirBoxes) {
    Level level({{"Tutorial", 1}, {"Quest", 4}});
    // The size is set before the level runs, so the cutscene and the panels after it are all laid
    // out for it.
    engine::UiSystem::of(level.world())->setScreenSize(GetParam());
    level.seconds(4.0);
    auto& gui = *level.world().findObjectOfType<game::GUIFunctions>(true);
    auto& hud = *level.world().findObjectOfType<game::CanvasScript>(true);

    const auto& quests = level.quests().allQuests;
    for (std::size_t q = 0; q < quests.size(); ++q) {
        gui.showInfoBox(quests[q].statement, static_cast<int>(q));
        expectTextsFit(level, "canvas/infoBox", "quest " + std::to_string(q));
    }
    gui.hideInfoBox();
    level.frame();
    for (const std::string& text : hud.dialogs) {
        // The text is put straight into the dialog, which covers the whole list without playing to
        // the moment that shows each one.
        hud.showText->text = text;
        level.at("canvas/DialogBox").setActive(true);
        expectTextsFit(level, "canvas/DialogBox", text);
    }
    hud.StartNewQuest(1);
    expectTextsFit(level, "canvas/DialogBox", "new quest");
    hud.closeDialog();
    hud.TimeUpStartAgain();
    expectTextsFit(level, "canvas/DialogBox", "time up");
    hud.closeDialog();

    gui.OpenInfoPanel();
    expectTextsFit(level, "panels/questInfoPanel", "description");
    // Panels are closed again before the next is opened, so that one check does not depend on what
    // another left up.
    gui.CloseInfoPanel();
    gui.OnOffMenu();
    expectTextsFit(level, "panels/pauseWindow", "pause");
    gui.Resume();
    level.at("panels/rateBox").setActive(true);
    expectTextsFit(level, "panels/rateBox", "rating");
    level.at("panels/rateBox").setActive(false);
    level.at("panels/homeNotice").setActive(true);
    expectTextsFit(level, "panels/homeNotice", "home");

    auto& end = level.at("panels/gameOverPanel");
    end.setActive(true);
    for (const char* text :
         {"You were defeated", "TIME UP !", "Game Completed !", "FROM NOW, HORSE RULES !"}) {
        // The `true` makes the search include inactive children. The four endings share this one
        // text, so it is rewritten for each of them.
        end.getComponentInChildren<engine::Text>(true)->text = text;
        expectTextsFit(level, "panels/gameOverPanel", text);
    }
    end.setActive(false);
    gui.showSuccessBox();
    expectTextsFit(level, "panels/successBox", "success");
    level.at("panels/SkipWindow").setActive(true);
    expectTextsFit(level, "panels/SkipWindow", "skip offer");
}

// The two shapes are 16:9 and the wider 20:9, and the whole walk through the panels runs once for
// each.
INSTANTIATE_TEST_SUITE_P(Screens, PanelTexts,
                         testing::Values(engine::Vec2(1280, 720), engine::Vec2(2400, 1080)));

} // namespace
