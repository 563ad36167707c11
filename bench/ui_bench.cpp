/*
 * Times the UI system on one large synthetic HUD: layout alone, layout plus drawing, and hit
 * testing. Each benchmark builds its own Hud, whose constructor wires a world, an input and a UI
 * system together and then fills the world through buildHud. That function makes all its objects
 * below the root with element, and captions them with label. Setup and the counters stay outside
 * the timed loops, so only the UI calls inside them are measured.
 */
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <string>

using namespace engine;

namespace {

// Creates a child of parent and uses one point as both anchors and as pivot, so position is the
// offset between matching points of parent and child. Callers therefore push inwards from an edge:
// {1, 1} goes with {-20, -20}, {0, 0} with {20, 20}.
GameObject& element(World& world, const std::string& name, GameObject& parent, Vec2 anchor,
                    Vec2 position, Vec2 size) {
    GameObject& o = world.createObject(name, &parent.transform());
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.size = size;
    return o;
}

// Centres the text by default and returns the component, so that a caller can override the
// alignment in the same expression, as the objective rows and the dialog do.
Text& label(GameObject& o, const std::string& text, int size) {
    auto& t = o.addComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = TextAnchor::MiddleCenter;
    return t;
}

// A level HUD: three filled bars with figures, an objectives panel of eight rows (icon, text,
// count), a minimap with marks, twelve control buttons with captions and outlines, ten skill
// slots, a notifier, a dialog with wrapped text, and a slider. 150 elements.
void buildHud(World& world) {
    GameObject& root = world.createObject("HUD");
    root.addComponent<Canvas>();
    int n = 0;
    // Counts up through the captured n, so each element gets a name of its own: e0, e1 and so on.
    auto name = [&n] { return "e" + std::to_string(n++); };
    for (int i = 0; i < 3; ++i) {
        GameObject& frame =
            element(world, name(), root, {0, 1}, {20, -20.0f - 50.0f * i}, {420, 40});
        frame.addComponent<Image>().colour = {0, 0, 0, 0.6f};
        GameObject& bar = element(world, name(), frame, {0, 0.5f}, {4, 0}, {412, 32});
        auto& fill = bar.addComponent<Image>();
        fill.fillMethod = FillMethod::Horizontal;
        // The bars get 0.3, 0.5 and 0.7, so partial fills of different widths are drawn; the
        // caption stays the same whatever the fill.
        fill.fillAmount = 0.3f + 0.2f * static_cast<float>(i);
        label(element(world, name(), frame, {0.5f, 0.5f}, {0, 0}, {200, 32}), "80/100", 22);
    }
    GameObject& panel = element(world, name(), root, {1, 1}, {-20, -20}, {460, 420});
    panel.addComponent<Image>().colour = {0, 0, 0, 0.5f};
    for (int i = 0; i < 8; ++i) {
        GameObject& row =
            element(world, name(), panel, {0, 1}, {10, -10.0f - 50.0f * i}, {440, 44});
        row.addComponent<Image>().colour = {1, 1, 1, 0.1f};
        element(world, name(), row, {0, 0.5f}, {4, 0}, {40, 40}).addComponent<Image>();
        label(element(world, name(), row, {0, 0.5f}, {54, 0}, {300, 40}), "Kill 3 deer", 24)
            .alignment = TextAnchor::MiddleLeft;
        label(element(world, name(), row, {1, 0.5f}, {-8, 0}, {60, 40}), "2/3", 24);
    }
    GameObject& map = element(world, name(), root, {0, 0}, {20, 20}, {300, 300});
    map.addComponent<Image>().colour = {0.2f, 0.3f, 0.2f, 0.8f};
    map.addComponent<Outline>();
    for (int i = 0; i < 44; ++i) {
        // The multipliers scatter the marks in a repeatable way, so runs stay comparable. Offsets
        // lie between -130 and 129: mark 1 gets (-93, -77). With a mark 12 wide, that stays inside
        // the map's 300.
        element(
            world, name(), map, {0.5f, 0.5f},
            {static_cast<float>((i * 37) % 260 - 130), static_cast<float>((i * 53) % 260 - 130)},
            {12, 12})
            .addComponent<Image>()
            .colour = {1, 0.2f, 0.2f, 1};
    }
    const char* captions[] = {"Attack", "Jump", "Run",  "Eat",  "Roll", "Sleep",
                              "Pause",  "Info", "Call", "Bite", "Map",  "Skip"};
    for (int i = 0; i < 12; ++i) {
        // Four columns and three rows; i / 4 must stay an integer division to give the row. Button
        // 5 is in column 1, row 1, at (-170, 170). A step of 130 leaves 20 between buttons 110
        // wide.
        GameObject& b = element(world, name(), root, {1, 0},
                                {-40.0f - 130.0f * (i % 4), 40.0f + 130.0f * (i / 4)}, {110, 110});
        auto& image = b.addComponent<Image>();
        if (i % 3 == 0) {
            image.fillMethod = FillMethod::Radial360;
            image.fillAmount = 0.6f;
        }
        b.addComponent<Button>();
        b.addComponent<Outline>().distance = 3;
        label(element(world, name(), b, {0.5f, 0.5f}, {0, 0}, {110, 40}), captions[i], 22);
    }
    // Skill slots with cooldown sweeps and charges.
    for (int i = 0; i < 10; ++i) {
        // The offsets run from -495 to 495, which centres the ten slots on the anchor with gaps of
        // 10.
        GameObject& slot =
            element(world, name(), root, {0.5f, 0}, {-495.0f + 110.0f * i, 80}, {100, 100});
        slot.addComponent<Image>().colour = {0, 0, 0, 0.6f};
        auto& sweep =
            element(world, name(), slot, {0.5f, 0.5f}, {0, 0}, {90, 90}).addComponent<Image>();
        sweep.fillMethod = FillMethod::Radial360;
        // Sweeps go from 0 for the first slot to 0.9 for the last, so the empty fill is covered
        // too.
        sweep.fillAmount = 0.1f * static_cast<float>(i);
        label(element(world, name(), slot, {1, 0}, {-4, 4}, {40, 30}), std::to_string(i), 20);
    }
    GameObject& notifier = element(world, name(), root, {0.5f, 1}, {0, -20}, {700, 60});
    notifier.addComponent<Image>().colour = {0, 0, 0, 0.7f};
    label(element(world, name(), notifier, {0.5f, 0.5f}, {0, 0}, {680, 50}),
          "Quests Notification will be displayed here", 26);
    GameObject& dialog = element(world, name(), root, {0.5f, 0.5f}, {0, 0}, {800, 300});
    dialog.addComponent<Image>().colour = {0.1f, 0.1f, 0.1f, 0.9f};
    label(element(world, name(), dialog, {0.5f, 0.5f}, {0, 30}, {760, 200}),
          "Find your den before night falls, eat to keep your strength and watch out for the "
          "wolves of the high pass: they hunt in packs and they are faster than you.",
          28)
        .alignment = TextAnchor::UpperLeft;
    GameObject& ok = element(world, name(), dialog, {0.5f, 0}, {0, 20}, {200, 60});
    ok.addComponent<Image>();
    ok.addComponent<Button>();
    label(element(world, name(), ok, {0.5f, 0.5f}, {0, 0}, {200, 60}), "OK", 28);
    GameObject& slider = element(world, name(), root, {0.5f, 0}, {0, 20}, {600, 30});
    slider.addComponent<Image>();
    auto& s = slider.addComponent<Slider>();
    GameObject& fill = element(world, name(), slider, {0.5f, 0.5f}, {0, 0}, {600, 30});
    auto& fi = fill.addComponent<Image>();
    fi.fillMethod = FillMethod::Horizontal;
    // The slider refers to its fill by handle. Note that s is used here after another object and
    // its components were added, so component references have to survive such additions.
    s.fill = fi.handle<Image>();
}

// Hands the world the address of its own input member, so a Hud must stay where it was built and
// not be copied or moved.
struct Hud {
    World world;
    Input input;
    UiSystem ui;
    Hud() {
        world.services().provide<Input>(&input);
        ui.attach(world);
        ui.setScreenSize({2400, 1080});
        buildHud(world);
    }
    ~Hud() {
        // The scene goes first, while input and ui are still alive and attached. Members are
        // destroyed in reverse order, ui, input, then world, so leaving the unloading to the world
        // would run it after both were gone.
        world.unloadScene();
        ui.detach(world);
    }
};

} // namespace

// Layout of every element for the screen, as each frame does.
static void BM_UiLayout(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hud.ui.relayout().elements().size());
    }
    // Reads the layout already computed, after the loop, so the count adds nothing to the measured
    // time.
    state.counters["elements"] = static_cast<double>(hud.ui.layout().elements().size());
}
BENCHMARK(BM_UiLayout);

// Layout plus drawing submission: the triangles of pictures, fills, outlines and text.
static void BM_UiLayoutAndDraw(benchmark::State& state) {
    Hud hud;
    Overlay overlay;
    for (auto _ : state) {
        // Without this the triangles of every iteration would pile up; with it, the vertex and
        // batch counters below describe a single frame.
        overlay.clear();
        hud.ui.relayout();
        hud.ui.draw(overlay);
        benchmark::DoNotOptimize(overlay.vertices().data());
    }
    state.counters["elements"] = static_cast<double>(hud.ui.layout().elements().size());
    state.counters["vertices"] = static_cast<double>(overlay.vertices().size());
    state.counters["batches"] = static_cast<double>(overlay.batches().size());
}
BENCHMARK(BM_UiLayoutAndDraw);

// Where a touch lands, top-most first.
static void BM_UiHitTest(benchmark::State& state) {
    Hud hud;
    // Once is enough, since nothing moves during the loop and hit tests alone are to be timed.
    hud.ui.relayout();
    float x = 0.0f;
    for (auto _ : state) {
        // Walks the point across the screen in steps of 37 and restarts at 0 after passing 2400;
        // the last step, 2405, is tested just beyond the right edge. The height wraps at 1080: x =
        // 1554 gives 1087.8, hence 7.8.
        x = x > 2400.0f ? 0.0f : x + 37.0f;
        benchmark::DoNotOptimize(hud.ui.hitTest({x, std::fmod(x * 0.7f, 1080.0f)}));
    }
}
BENCHMARK(BM_UiHitTest);

// Expands to main, so this benchmark has to be linked as an executable of its own.
BENCHMARK_MAIN();
