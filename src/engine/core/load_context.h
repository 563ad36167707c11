#pragma once

#include "engine/core/errors.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
struct Template;

// Where the loader is while it decodes a file, so an error can say file, object, component and
// field; and what it still has to do once every object of the file exists (references).
class LoadContext {
public:
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;

    // Resolves an object path ("canvas/panel") among the objects being loaded, then the world.
    std::function<GameObject*(std::string_view path)> findObject;
    std::function<std::shared_ptr<const Template>(std::string_view name)> findTemplate;

    // Set by the content check: faults the loader lets through (names, ranges) are collected
    // here, one message each. Null while the game loads content.
    std::vector<std::string>* problems = nullptr;

    [[noreturn]] void fail(std::string_view message) const;
    // Notes a fault that does not stop the load; nothing unless checking.
    void report(std::string_view message) const;
    bool checking() const { return problems != nullptr; }
    std::string where() const;

    // Runs after the whole file is built; the context's location is restored for messages.
    void defer(std::function<void(LoadContext&)> fixup);
    void runDeferred();

    struct FieldScope {
        FieldScope(LoadContext& ctx, std::string name);
        ~FieldScope();
        LoadContext& ctx;
        std::string saved;
    };

private:
    struct Deferred {
        std::string objectPath, component, field;
        std::function<void(LoadContext&)> fn;
    };
    std::vector<Deferred> deferred_;
};

} // namespace engine
