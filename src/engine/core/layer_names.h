#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Scene objects' layer names, index 0..31, from the scene file's "layers" list. Each world keeps
// the names of the scene it loaded last.
class LayerNames {
public:
    void set(const std::vector<std::string>& names);
    // -1 when unknown.
    int index(std::string_view name) const;
    const std::string& name(int index) const;
    std::size_t count() const { return names_.size(); }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_{"Default"};
};

} // namespace engine
