#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class LoadContext;

// An authored object from content/templates/, copied into the scene with World::instantiate.
struct Template {
    std::string name;
    std::string file;
    nlohmann::json data;
};

// A field that names a template ("Meat"); empty when the file leaves it out.
struct TemplateRef {
    std::shared_ptr<const Template> target;

    explicit operator bool() const { return static_cast<bool>(target); }
    const std::string& name() const;
    static void decodeContent(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
};

} // namespace engine
