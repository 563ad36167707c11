#pragma once

#include "engine/core/load_context.h"
#include "engine/core/template_ref.h"
#include "engine/core/world.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// A scene file parsed and checked, its objects built but not yet in any world.
struct StagedScene {
    std::string name;
    std::string file;
    std::shared_ptr<const nlohmann::json> document;
    std::vector<std::unique_ptr<GameObject>> objects; // parents before children
};

// A scene being staged one entry of its "objects" list at a time, so a loader can spread the
// building over frames (ContentLibrary::beginStaging, stageNext).
class SceneStaging {
public:
    bool done() const { return finished_; }
    std::size_t entriesDone() const { return next_; }
    std::size_t entriesTotal() const { return total_; }
    StagedScene& staged() { return staged_; }

private:
    friend class ContentLibrary;
    StagedScene staged_;
    LoadContext ctx_;
    std::unordered_multimap<std::string, GameObject*> roots_;
    std::size_t next_ = 0;
    std::size_t total_ = 0;
    bool finished_ = false;
};

// Reads scenes (content/scenes/<name>.json) and templates (content/templates/<name>.json).
//
// An object entry: {"name", "tag", "layer" (name), "active", "position", "rotation" (Euler
// degrees), "scale" (number or [x,y,z]), "template" (start from a template), "components":
// [{"type": "StatusC", "enabled": true, <field>: <value>...}], "children": [...], "edit": {<path
// below>: {settings}}, "remove": [<path below>...], "variants": [{...}...]}. With "template", the
// entry's components set fields on the template's component of the same type, or are added. A
// reference field holds an object path: from the scene's roots ("canvas/panel") in a scene, from
// the template's root in a template ("." is the root itself). docs/scenes.md has the rest.
class ContentLibrary : public ObjectFactory {
public:
    explicit ContentLibrary(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path scenePath(const std::string& name) const;

    // Parses and builds a scene; throws ContentError naming file, object, component and field.
    StagedScene stageScene(World& world, const std::string& name);
    // The two halves of that. Reading and parsing touches nothing shared, so a loader runs it on
    // a worker thread (`readShare`, when given, follows the bytes read, 0..1); building the
    // objects from the parsed file stays on the main thread.
    std::shared_ptr<const nlohmann::json>
    readSceneDocument(const std::string& name, std::atomic<float>* readShare = nullptr) const;
    StagedScene stageScene(World& world, const std::string& name,
                           std::shared_ptr<const nlohmann::json> document);
    // The same in steps: checks the scene's settings, then each stageNext builds one entry of
    // its objects list (the last one also resolves the references). Both throw ContentError.
    std::unique_ptr<SceneStaging> beginStaging(const std::string& name,
                                               std::shared_ptr<const nlohmann::json> document);
    void stageNext(World& world, SceneStaging& staging);
    // Applies the scene's settings blocks, then adds its objects to the world.
    void commit(World& world, StagedScene& staged);

    std::shared_ptr<const Template> findTemplate(const std::string& name);

    GameObject* instantiate(World& world, const Template& tmpl, const Vec3& position,
                            const Quat& rotation, Transform* parent) override;
    GameObject* clone(World& world, GameObject& original, const Vec3& position,
                      const Quat& rotation, Transform* parent) override;

    // Told of every component field a file sets, after it is read (tools and tests that compare
    // what two descriptions of a scene set).
    using FieldObserver = std::function<void(Component&, const std::string& field,
                                             const nlohmann::json& value, LoadContext& ctx)>;
    void observeFields(FieldObserver observer) { fieldObserver_ = std::move(observer); }

    // Every scene and template under the root, built in a scratch world; one message per fault.
    std::vector<std::string> checkAll();
    // The same, built in `scratch`: a world that offers the models and clips the checks look in.
    std::vector<std::string> checkAll(World& scratch);

private:
    std::shared_ptr<const nlohmann::json> readJson(const std::filesystem::path& path) const;
    std::shared_ptr<const Template> lookupTemplate(const std::string& name);
    std::shared_ptr<const Template> loadTemplate(const std::string& name, LoadContext& ctx);
    // An entry of an "objects" or "children" list: one object, or one per variant.
    void buildEntry(World& world, const nlohmann::json& entry,
                    const std::shared_ptr<const nlohmann::json>& document, Transform* parent,
                    std::vector<std::unique_ptr<GameObject>>& out, LoadContext& ctx, int depth);
    void buildObject(World& world, const nlohmann::json& entry,
                     const std::shared_ptr<const nlohmann::json>& document, Transform* parent,
                     std::vector<std::unique_ptr<GameObject>>& out, LoadContext& ctx, int depth);
    void buildChildren(World& world, GameObject& object, const nlohmann::json& entry,
                       const std::shared_ptr<const nlohmann::json>& document,
                       std::vector<std::unique_ptr<GameObject>>& out, LoadContext& ctx, int depth);
    void applySettings(World& world, GameObject& object, const nlohmann::json& entry,
                       LoadContext& ctx, bool mergeByType);
    void editBelow(World& world, GameObject& root, const nlohmann::json& edits,
                   const std::shared_ptr<const nlohmann::json>& document,
                   std::vector<std::unique_ptr<GameObject>>& out, LoadContext& ctx, int depth);
    void removeBelow(GameObject& root, const nlohmann::json& paths,
                     std::vector<std::unique_ptr<GameObject>>& out, std::size_t first,
                     LoadContext& ctx);
    void applyComponents(GameObject& object, const nlohmann::json& list, LoadContext& ctx,
                         bool mergeByType);
    std::vector<std::unique_ptr<GameObject>> buildTemplate(World& world, const Template& tmpl,
                                                           LoadContext& ctx);
    GameObject* addCopy(World& world, std::vector<std::unique_ptr<GameObject>> objects,
                        const std::string& name, const Vec3& position, const Quat& rotation,
                        Transform* parent);

    std::filesystem::path root_;
    FieldObserver fieldObserver_;
    std::map<std::string, std::shared_ptr<const Template>> templates_;
    std::vector<std::string> loadingTemplates_;    // to refuse a template that contains itself
    std::vector<std::string>* checking_ = nullptr; // where checkAll collects non-fatal faults
};

} // namespace engine
