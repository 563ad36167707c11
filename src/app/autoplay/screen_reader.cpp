/*
 * Copies what the interface shows into plain lists in one pass, then answers questions from those
 * lists. The pass relies on the flat element order, in which whatever lies inside an element
 * follows it up to its end index. Since the answers come from copies, a reader goes stale once the
 * screen changes, and a new look needs a new reader.
 */
#include "app/autoplay/screen_reader.h"

#include "engine/core/object.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace autoplay {

std::string folded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The casts matter: a negative char, as in UTF-8 text, is undefined behaviour for isspace
        // and tolower.
        if (!std::isspace(static_cast<unsigned char>(c))) {
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

namespace {

std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12" gives 12, while "3/5", " 4" and an empty text give
    // nothing.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The first non-empty text of the element or of anything laid out inside it.
std::string labelOf(const std::vector<engine::UiElement>& elements, std::size_t index) {
    const auto& e = elements[index];
    // Starts at the element itself, so its own text wins over one nested inside it.
    for (auto i = static_cast<std::int32_t>(index); i < e.end; ++i) {
        const auto* text = elements[static_cast<std::size_t>(i)].text;
        if (text && text->enabled() && !text->text.empty()) {
            return text->text;
        }
    }
    return {};
}

} // namespace

ScreenReader::ScreenReader(engine::UiSystem& ui) {
    // Laid out afresh: what is on screen now, not what was at the start of the frame.
    const auto& elements = ui.relayout().elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& e = elements[i];
        names_.push_back(e.object->name());
        if (e.text && e.text->enabled() && !e.text->text.empty()) {
            texts_.push_back(e.text->text);
        }
        // A disabled button is left out, but one that is merely not interactable is listed with
        // its flag, so callers must check that before tapping.
        if (auto* button = dynamic_cast<engine::Button*>(e.selectable);
            button && button->enabled()) {
            buttons_.push_back(
                {labelOf(elements, i), e.object->name(), e.rect, button->interactable});
        }
        // An objective shows as a picture with its count and its caption beneath it.
        if (e.object->name() == "Count" && e.text && e.parent >= 0) {
            const auto& icon = elements[static_cast<std::size_t>(e.parent)];
            // Searches everything inside the count's parent, so the caption may come before or
            // after the count; a count that is not a whole number adds no objective.
            for (auto j = e.parent + 1; j < icon.end; ++j) {
                const auto& sibling = elements[static_cast<std::size_t>(j)];
                if (sibling.object->name() == "Label" && sibling.text) {
                    if (const auto count = wholeNumber(e.text->text)) {
                        objectives_.push_back({sibling.text->text, *count});
                    }
                }
            }
        }
    }
}

std::optional<SeenButton>
ScreenReader::button(std::initializer_list<std::string_view> labels) const {
    // Screen order decides, not the order of the labels: asked for "Claim" or "Close", it returns
    // whichever is laid out first.
    for (const auto& b : buttons_) {
        const std::string label = folded(b.label);
        for (const auto wanted : labels) {
            if (label == folded(wanted)) {
                return b;
            }
        }
    }
    return std::nullopt;
}

bool ScreenReader::showsText(std::string_view part) const {
    const std::string wanted = folded(part);
    // Matches inside longer texts, so "100" is also found in "1,100".
    return std::any_of(texts_.begin(), texts_.end(), [&](const std::string& t) {
        return folded(t).find(wanted) != std::string::npos;
    });
}

bool ScreenReader::showsElement(std::string_view name) const {
    // Unlike the label and text searches, this needs the exact name, case and spaces included.
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

} // namespace autoplay
