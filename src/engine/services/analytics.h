#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Named events with parameters: the engine's own analytics (a parameter dictionary) and the
// separate analytics service (one named integer parameter).
class Analytics {
public:
    using Parameters = std::vector<std::pair<std::string, int>>;
    virtual ~Analytics() = default;
    virtual void customEvent(std::string_view name, const Parameters& parameters) = 0;
    virtual void logEvent(std::string_view name, std::string_view parameter, int value) = 0;
    // A custom event whose one parameter is a text (a button's name).
    virtual void textEvent(std::string_view name, std::string_view parameter,
                           std::string_view text) {
        (void)text;
        customEvent(name, {{std::string(parameter), 0}});
    }
};

} // namespace engine
