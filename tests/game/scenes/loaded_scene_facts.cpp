/*
 * Loads one scene into a throwaway world and flattens the result to text lines that tests can
 * compare. An observer on the library records what the file writes to each component field while
 * the scene is staged, and deferred lookups then attach the object that a string value names. Once
 * staging is done, the staged objects are walked in order and joined with those records. The
 * record map is keyed by component address, so it is of use only while the staged objects are
 * alive.
 */
#include "loaded_scene_facts.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace scene_test {

namespace {

// The latest value written to one field, as JSON text. The handle stays empty when the value is
// not a string or names no object.
struct FieldValue {
    std::string value;
    engine::Handle<engine::GameObject> names; // the object an object path resolved to
    // Number of the write that filled this slot, counted across all fields, so a deferred lookup
    // can tell whether its value is still the current one.
    int generation = 0;
};

// Builds the path from the leaf upwards, putting each parent in front: "panel" under "canvas"
// gives "canvas/panel".
std::string pathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

// Nine significant digits are enough to tell any two different floats apart, so 2.4f prints as "
// 2.4000001". Each number brings its own leading space.
std::string numbers(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(v));
        out += buf;
    }
    return out;
}

} // namespace

std::vector<std::string> loadedSceneFacts(const std::filesystem::path& contentRoot,
                                          const std::string& scene) {
    // Declared before the world, which is given a pointer to it, so the library is destroyed after
    // the world.
    engine::ContentLibrary library(contentRoot);
    engine::World world;
    world.services().provide<engine::ObjectFactory>(&library);
    auto fields =
        std::make_shared<std::map<const engine::Component*, std::map<std::string, FieldValue>>>();
    int generation = 0;
    library.observeFields([fields, &generation](engine::Component& c, const std::string& field,
                                                const nlohmann::json& value,
                                                engine::LoadContext& ctx) {
        FieldValue& slot = (*fields)[&c][field];
        // A later write to the same field replaces the whole slot, including any object resolved
        // for the earlier value.
        slot = FieldValue{value.dump(), {}, ++generation};
        if (!value.is_string()) {
            return;
        }
        // Resolved as the loader resolves references: once the whole file is built.
        ctx.defer([fields, key = &c, field, path = value.get<std::string>(),
                   at = slot.generation](engine::LoadContext& later) {
            // If a field is written as write 5 and again as write 9, the lookup deferred by write
            // 5 finds 9 in the slot and leaves it alone.
            FieldValue& now = (*fields)[key][field];
            engine::GameObject* named = later.findObject ? later.findObject(path) : nullptr;
            if (now.generation == at && named) {
                now.names = named->handle();
            }
        });
    });
    engine::StagedScene staged = library.stageScene(world, scene);

    std::vector<std::string> facts;
    for (const auto& object : staged.objects) {
        const engine::GameObject& o = *object;
        const engine::Transform& t = o.transform();
        const engine::Quat r = t.localRotation();
        const engine::Vec3 p = t.localPosition(), s = t.localScale();
        facts.push_back(pathOf(o) + " tag=" + o.tag() + " layer=" + std::to_string(o.layer()) +
                        (o.activeSelf() ? "" : " hidden") + " at" + numbers({p.x, p.y, p.z}) +
                        " turned" + numbers({r.w, r.x, r.y, r.z}) + " scaled" +
                        numbers({s.x, s.y, s.z}));
        // The UI takes an element's parts by type, so their order on it is free.
        std::vector<std::vector<std::string>> parts;
        bool element = false;
        for (const auto& component : o.components()) {
            element = element || component->typeName() == "RectTransform";
            auto& part = parts.emplace_back();
            part.push_back("  " + component->typeName() + (component->enabled() ? "" : " off"));
            // Fields come out in name order, not file order, because the inner map is sorted. A
            // component without recorded fields gets an empty map and adds just its type line.
            for (const auto& [field, v] : (*fields)[component.get()]) {
                part.push_back("    " + field + " = " + v.value +
                               (v.names ? " @" + pathOf(*v.names) : ""));
            }
        }
        if (element) {
            // Sorts whole blocks by their type line, so fields stay with their component. Two
            // parts with the same type line keep their load order.
            std::stable_sort(parts.begin(), parts.end(),
                             [](const auto& a, const auto& b) { return a.front() < b.front(); });
        }
        for (const auto& part : parts) {
            facts.insert(facts.end(), part.begin(), part.end());
        }
    }
    return facts;
}

} // namespace scene_test
