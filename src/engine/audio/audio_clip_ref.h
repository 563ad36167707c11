#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class LoadContext;

// A field that names a sound clip ("roar"); empty when left unset. Scene files give the name as
// a string (or null); a name the game has no sound for is refused with the file and field.
struct AudioClipRef {
    std::string name;

    AudioClipRef() = default;
    AudioClipRef(std::string clipName) : name(std::move(clipName)) {}
    AudioClipRef(const char* clipName) : name(clipName ? clipName : "") {}

    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClipRef&) const = default;

    static void decodeContent(const nlohmann::json& j, AudioClipRef& out, LoadContext& ctx);
};

} // namespace engine
