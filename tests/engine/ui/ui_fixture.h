#pragma once

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_frame.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

namespace engine::test {

// A world with input and the UI system on a screen of a chosen size (no window), and helpers
// to build elements in code and to press the mouse as a player would.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.services().provide<Input>(&input);
        world.addSystem(&inputFrame);
        ui.attach(world);
        setScreen({1920.0f, 1080.0f});
    }
    void TearDown() override {
        world.unloadScene();
        ui.detach(world);
        world.removeSystem(&inputFrame);
    }
    void setScreen(const Vec2& size) {
        ui.setScreenSize(size);
        input.setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    }

    Canvas& canvas(const std::string& name, int sortOrder = 0) {
        auto& c = world.createObject(name).addComponent<Canvas>();
        c.sortOrder = sortOrder;
        return c;
    }
    // An element placed by anchors (min, max), pivot, position and size, in layout units.
    GameObject& element(const std::string& name, GameObject& parent, Vec2 anchorMin, Vec2 anchorMax,
                        Vec2 pivot, Vec2 position, Vec2 size) {
        GameObject& o = world.createObject(name, &parent.transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = position;
        rt.size = size;
        return o;
    }
    // A centred element of `size` at `position` from the parent's centre, with an Image.
    GameObject& box(const std::string& name, GameObject& parent, Vec2 position, Vec2 size) {
        GameObject& o = element(name, parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, size);
        o.addComponent<Image>();
        return o;
    }
    Button& button(const std::string& name, GameObject& parent, Vec2 position, Vec2 size,
                   int* clicks) {
        auto& b = box(name, parent, position, size).addComponent<Button>();
        b.listeners.push_back([clicks] { ++*clicks; });
        return b;
    }

    // One frame; `events` feeds input as the window would, once the frame's input has begun.
    template <class F> void frame(F&& events) {
        inputFrame.setFeed([&](Input&) { events(); });
        world.step(kDt);
        inputFrame.setFeed(nullptr);
    }
    void frame() {
        frame([] {});
    }
    void press(Vec2 at) {
        frame([&] {
            input.movePointer(at);
            input.pointerDown(0);
        });
    }
    void moveTo(Vec2 at) {
        frame([&] { input.movePointer(at); });
    }
    void release(Vec2 at) {
        frame([&] {
            input.movePointer(at);
            input.pointerUp(0);
        });
    }
    void click(Vec2 at) {
        press(at);
        release(at);
    }
    std::string hitName(Vec2 at) {
        const UiHit hit = ui.hitTest(at);
        return hit ? hit.object->name() : "";
    }

    static constexpr float kDt = 1.0f / 60.0f;
    World world;
    Input input;
    InputFrame inputFrame{input};
    UiSystem ui;
};

} // namespace engine::test
