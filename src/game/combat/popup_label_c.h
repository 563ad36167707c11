#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

namespace game {

// Shows a damage popup's text on screen where the popup is in the world: the label is a UI text
// under a canvas on the popup, moved to the popup's place in the main camera's view each frame.
class PopupLabelC : public engine::Component {
public:
    engine::Handle<engine::RectTransform> label;
    engine::Handle<engine::Text> text;

    void lateUpdate() override;
};

} // namespace game
