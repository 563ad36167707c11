#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// What a name in a field must match, by kind ("clip", "texture"): each kind belongs to the module
// that knows its names. A field declares its kind with TypeBuilder::names; the content check
// asks the kind's check once the whole file is built.
class NameChecks {
public:
    // An empty string when `name` is fine for a field of `holder`, else why not.
    using Check = std::function<std::string(std::string_view name, GameObject& holder)>;

    static NameChecks& instance();
    void add(std::string kind, Check check);
    // Null for a kind no module checks (yet).
    const Check* find(std::string_view kind) const;

private:
    std::map<std::string, Check, std::less<>> checks_;
};

} // namespace engine
