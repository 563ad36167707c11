#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <vector>

namespace engine {
class Scrollbar;
}

namespace game {

// The skin carousel: dragged freely while the pointer is down, then eased onto the nearest item,
// which grows, takes the only live button and becomes the chosen skin.
class SwipeMenu : public engine::Component {
public:
    engine::Handle<engine::Scrollbar> scrollbar;
    // One per item, in item order.
    std::vector<engine::Handle<engine::GameObject>> TexturesBtn;
    engine::Handle<engine::GameObject> Content;
    std::vector<float> pos;
    float distance = 0.0f;
    float scroll_pos = 0.0f;

    void start() override;
    void update() override;
    // Eases the item at the stored "SavedQuest" towards its resting size.
    void Move();

    // The item whose anchor lies strictly within half a spacing of `at`, or -1.
    static int itemAt(const std::vector<float>& anchors, float spacing, float at);

private:
    void select(int item, int items);
    int selected_ = -1;
    int chosen_ = -1; // the skin this carousel last chose, to notice choices made elsewhere
};

} // namespace game
