#pragma once

#include "engine/core/math.h"
#include "engine/render/overlay.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class UiSystem;
} // namespace engine

namespace autoplay {

// A button as a player sees it: where it is and what it says.
struct SeenButton {
    std::string label; // the first text on it or under it, as drawn
    std::string name;  // its object's name, for the report
    engine::Rect rect;
    bool interactable = true;
    engine::Vec2 centre() const {
        return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    }
};

// One entry of the objective panel: its caption and the count left.
struct SeenObjective {
    std::string label;
    int remaining = 0;
};

// What is on the screen this frame, read from the laid-out interface exactly as it is drawn:
// only elements shown through every parent, on shown canvases, are seen.
class ScreenReader {
public:
    explicit ScreenReader(engine::UiSystem& ui);

    const std::vector<SeenButton>& buttons() const { return buttons_; }
    // The first shown button whose label is one of these (compared without case).
    std::optional<SeenButton> button(std::initializer_list<std::string_view> labels) const;
    // True when some shown text contains `part` (compared without case).
    bool showsText(std::string_view part) const;
    // Whether an element of this object name is on screen.
    bool showsElement(std::string_view name) const;
    const std::vector<SeenObjective>& objectives() const { return objectives_; }
    // Every text on screen, top to bottom as laid out (for the report).
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::vector<SeenButton> buttons_;
    std::vector<SeenObjective> objectives_;
    std::vector<std::string> texts_;
    std::vector<std::string> names_;
};

// Lower case without spaces: "Wild dog" and "WildDog" read the same.
std::string folded(std::string_view text);

} // namespace autoplay
