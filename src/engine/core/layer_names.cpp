/*
 * Maps layer indices to names and back over one list that always holds 1 to 32 entries.
 */
#include "engine/core/layer_names.h"

namespace engine {

void LayerNames::set(const std::vector<std::string>& names) {
    names_ = names;
    if (names_.empty()) {
        names_.push_back("Default");
    }
    // A LayerMask has 32 bits, so further names could have no layer.
    if (names_.size() > 32) {
        names_.resize(32);
    }
}

int LayerNames::index(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An index out of range gives a shared empty string, so the returned reference stays valid.
const std::string& LayerNames::name(int index) const {
    static const std::string none;
    return index >= 0 && static_cast<std::size_t>(index) < names_.size()
               ? names_[static_cast<std::size_t>(index)]
               : none;
}

} // namespace engine
