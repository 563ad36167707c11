/*
 * Turns scene and template JSON into game objects and checks content folders. A scene passes
 * through readSceneDocument(), beginStaging(), stageNext() until done, and commit(), which hands
 * the finished objects to the world. Objects are made by the recursive buildObject(), which
 * collects them detached in a list; instantiate() and clone() use it too and finish in addCopy().
 * Parsed templates are shared through templates_, but their objects are built anew for each use.
 * Failures travel as ContentError, and the code after a ctx.fail() counts on it not returning.
 */
#include "engine/content/content_library.h"

#include "engine/content/entry_variants.h"
#include "engine/core/content_checks.h"
#include "engine/core/decode.h"
#include "engine/core/decode_json.h"
#include "engine/core/field_checks.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_sections.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

namespace engine {

namespace {

// buildObject() refuses a key that is not in this set, so a new object setting has to be added
// here as well as handled.
const std::set<std::string, std::less<>> kObjectKeys{
    "name",     "tag",        "layer",    "active", "position", "rotation", "scale",
    "template", "components", "children", "edit",   "remove",   "comment"};
// What an edit of an object below the entry may set.
const std::set<std::string, std::less<>> kEditKeys{
    "tag", "layer", "active", "position", "rotation", "scale", "children", "components", "comment"};
// Limits two things separately: children may sit 64 levels below their entry, and 64 templates may
// be under construction inside one another. Each template starts its own count of levels at 0.
constexpr int kMaxDepth = 64;
// Names become file names, "<name>.json"; longer ones cannot exist on any common file system.
constexpr std::size_t kMaxNameLength = 250;

// A name in a message: a runaway one would bury the rest.
std::string shortName(const std::string& name) {
    return name.size() <= 60 ? name : name.substr(0, 60) + "...";
}

std::string nameLengthProblem(const std::string& name) {
    if (name.size() <= kMaxNameLength) {
        return {};
    }
    return "the name '" + shortName(name) + "' is longer than " + std::to_string(kMaxNameLength) +
           " characters";
}

// Whether a content file is there; an unreadable path counts as missing rather than throwing.
bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Template-relative: "." is the root, "a/b" is below it.
GameObject* findBelow(GameObject& root, std::string_view path) {
    if (path == "." || path.empty()) {
        return &root;
    }
    if (path.substr(0, 2) == "./") {
        path.remove_prefix(2);
    }
    Transform* t = root.transform().find(path);
    return t ? &t->gameObject() : nullptr;
}

} // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path ContentLibrary::scenePath(const std::string& name) const {
    return root_ / "scenes" / (name + ".json");
}

std::shared_ptr<const nlohmann::json>
ContentLibrary::readJson(const std::filesystem::path& path) const {
    std::ifstream in(path);
    if (!in) {
        throw ContentError(path.string() + ": cannot be read");
    }
    std::stringstream text;
    text << in.rdbuf();
    JsonText parsed = parseJsonText(text.str());
    if (!parsed.error.empty()) {
        throw ContentError(path.string() + ": " + parsed.error);
    }
    return std::make_shared<const nlohmann::json>(std::move(parsed.value));
}

// Reads and stages in one go on the calling thread. The result still has to be given to commit()
// before its objects are in the world.
StagedScene ContentLibrary::stageScene(World& world, const std::string& name) {
    return stageScene(world, name, readSceneDocument(name));
}

// Uses no World and changes no member of the library. With `readShare` the file is read in chunks
// and the share read so far is stored in the atomic, so another thread can show progress.
std::shared_ptr<const nlohmann::json>
ContentLibrary::readSceneDocument(const std::string& name, std::atomic<float>* readShare) const {
    const auto path = scenePath(name);
    // Comes before the test for the file, whose message would print the whole name twice; this one
    // shortens it.
    if (std::string problem = nameLengthProblem(name); !problem.empty()) {
        throw ContentError("no scene: " + problem);
    }
    if (!fileExists(path)) {
        throw ContentError("no scene '" + name + "' (" + path.string() + ")");
    }
    if (!readShare) {
        return readJson(path);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ContentError(path.string() + ": cannot be read");
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::string text;
    char chunk[16384];
    // The last read usually falls short and fails, yet gcount() still reports its bytes. A file of
    // 20000 bytes gives 16384 and then 3616, for shares of 0.82 and 1, and the next read of 0
    // bytes ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (!error && size > 0) {
            readShare->store(
                std::min(1.0f, static_cast<float>(text.size()) / static_cast<float>(size)));
        }
    }
    JsonText parsed = parseJsonText(text);
    if (!parsed.error.empty()) {
        throw ContentError(path.string() + ": " + parsed.error);
    }
    // Also brings the share to 1 when the size was unknown and the loop stored nothing.
    readShare->store(1.0f);
    return std::make_shared<const nlohmann::json>(std::move(parsed.value));
}

// Runs all the steps at once. If one throws, the staging and the objects it holds are destroyed
// here, and there is nothing to commit.
StagedScene ContentLibrary::stageScene(World& world, const std::string& name,
                                       std::shared_ptr<const nlohmann::json> document) {
    std::unique_ptr<SceneStaging> staging = beginStaging(name, std::move(document));
    while (!staging->done()) {
        stageNext(world, *staging);
    }
    return std::move(staging->staged_);
}

// Prepares the staging and checks everything but the objects, so a bad scene setting is reported
// before any object is built. The document must not be null.
std::unique_ptr<SceneStaging>
ContentLibrary::beginStaging(const std::string& name,
                             std::shared_ptr<const nlohmann::json> document) {
    auto staging = std::make_unique<SceneStaging>();
    // findObject below keeps references to this and to roots_, so the SceneStaging has to stay at
    // its address. Handing the unique_ptr on is fine; moving its contents elsewhere ends the
    // lookups.
    StagedScene& staged = staging->staged_;
    staged.name = name;
    staged.file = scenePath(name).string();
    staged.document = std::move(document);
    const nlohmann::json& doc = *staged.document;

    LoadContext& ctx = staging->ctx_;
    ctx.file = staged.file;
    // checkAll() points checking_ at its list for the length of the check and sets it back to null
    // afterwards.
    ctx.problems = checking_;
    ctx.findTemplate = [this](std::string_view t) { return lookupTemplate(std::string(t)); };
    // Roots by name, made on the first reference: a scan per reference would be quadratic.
    ctx.findObject = [&staged, &roots = staging->roots_](std::string_view p) -> GameObject* {
        // Filled once, from the objects staged at that moment. A lookup made before the last entry
        // is built would leave later roots out, so lookups belong in the deferred step.
        if (roots.empty()) {
            for (const auto& o : staged.objects) {
                if (!o->transform().parent()) {
                    roots.emplace(o->name(), o.get());
                }
            }
        }
        const auto slash = p.find('/');
        // Each root stored under the name is tried in turn. For "Camp/Fire/Log" the part
        // "Fire/Log" is looked for below each root called Camp; for plain "Camp" the first one
        // found is the answer.
        auto [first, last] = roots.equal_range(std::string(p.substr(0, slash)));
        for (auto it = first; it != last; ++it) {
            if (slash == std::string_view::npos) {
                return it->second;
            }
            if (Transform* t = it->second->transform().find(p.substr(slash + 1))) {
                return &t->gameObject();
            }
        }
        return nullptr;
    };
    if (!doc.is_object()) {
        ctx.fail("a scene file holds an object with an \"objects\" list");
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "objects" || key == "comment") {
            continue;
        }
        LoadContext::FieldScope scope(ctx, key);
        // Decoded into a list that is thrown away, just to report a bad value with its place in
        // the file. stageNext() and commit() convert the same value later without a LoadContext.
        if (key == "layers") {
            std::vector<std::string> layers;
            decode(it.value(), layers, ctx);
            continue;
        }
        // A key that is neither handled above nor registered as a section is an error, so a
        // misspelt setting is not silently ignored.
        const SceneSection* section = SceneSections::instance().find(key);
        if (!section) {
            ctx.fail("unknown scene setting");
        }
        if (section->check) {
            section->check(it.value(), ctx);
        }
    }
    const auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        ctx.fail("a scene file holds an object with an \"objects\" list");
    }
    // Counts entries, not objects: one entry can make several through variants, templates and
    // children.
    staging->total_ = objects->size();
    return staging;
}

// Builds one entry a call, and the call that builds the last also runs the deferred work, when all
// the scene's objects exist. Three entries take three calls; an empty list takes one, which just
// finishes. Further calls do nothing.
void ContentLibrary::stageNext(World& world, SceneStaging& staging) {
    if (staging.finished_) {
        return;
    }
    StagedScene& staged = staging.staged_;
    const nlohmann::json& doc = *staged.document;
    LoadContext& ctx = staging.ctx_;
    // Layer names of this scene resolve its objects' "layer" entries; between the steps the
    // current scene keeps its own.
    const std::vector<std::string> previousLayers = world.layers().names();
    if (doc.contains("layers")) {
        world.layers().set(doc["layers"].get<std::vector<std::string>>());
    }
    try {
        const nlohmann::json& objects = doc["objects"];
        if (staging.next_ < staging.total_) {
            // A failure in the previous entry or its settings must not lend its path to this one's
            // messages.
            ctx.objectPath.clear();
            buildEntry(world, objects[staging.next_], staged.document, nullptr, staged.objects, ctx,
                       0);
            ++staging.next_;
        }
        if (staging.next_ == staging.total_) {
            ctx.runDeferred();
            staging.finished_ = true;
        }
    } catch (...) {
        // The world gets its own layer names back on failure too. next_ still points at the failed
        // entry and staged.objects may hold part of it, so such a staging is to be dropped, not
        // stepped again.
        world.layers().set(previousLayers);
        throw;
    }
    world.layers().set(previousLayers);
}

// Applies the layers, then the sections, then adopts the objects, so the scene's settings are in
// place when its objects enter the world. Sections run in sorted key order, not file order,
// because nlohmann::json sorts object keys. The object list is moved out, so a staged scene is
// good for one commit.
void ContentLibrary::commit(World& world, StagedScene& staged) {
    const nlohmann::json& doc = *staged.document;
    if (doc.contains("layers")) {
        world.layers().set(doc["layers"].get<std::vector<std::string>>());
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (const SceneSection* section = SceneSections::instance().find(it.key())) {
            if (section->apply) {
                section->apply(world, it.value());
            }
        }
    }
    world.adopt(std::move(staged.objects));
}

// Builds a plain entry directly, or expands one with variants and builds each result under the
// same parent. Scene entries and children both come through here.
void ContentLibrary::buildEntry(World& world, const nlohmann::json& entry,
                                const std::shared_ptr<const nlohmann::json>& document,
                                Transform* parent, std::vector<std::unique_ptr<GameObject>>& out,
                                LoadContext& ctx, int depth) {
    if (!hasVariants(entry)) {
        buildObject(world, entry, document, parent, out, ctx, depth);
        return;
    }
    const std::string parentPath = ctx.objectPath;
    const auto name = entry.find("name");
    // While the variants are expanded, errors carry the entry's name, or "variants" if it has
    // none.
    ctx.objectPath = parentPath + (parentPath.empty() ? "" : "/") +
                     (name != entry.end() && name->is_string() ? name->get<std::string>()
                                                               : std::string("variants"));
    auto made = variantEntries(entry, ctx);
    ctx.objectPath = parentPath;
    for (auto& one : made) {
        // Each made entry is its object's description, kept for copies of it.
        auto holder = std::make_shared<const nlohmann::json>(std::move(one));
        // The holder is passed as the document too, so the made entry stays alive as long as an
        // object or child built from it refers to it.
        buildObject(world, *holder, holder, parent, out, ctx, depth);
        ctx.objectPath = parentPath;
    }
}

// Adds the entry's object to `out`, followed by everything below it. The order of steps decides
// what wins: the template comes first, the entry's own settings go over it, then children are
// added, removals made and edits applied. An object that was removed can therefore no longer be
// edited.
void ContentLibrary::buildObject(World& world, const nlohmann::json& entry,
                                 const std::shared_ptr<const nlohmann::json>& document,
                                 Transform* parent, std::vector<std::unique_ptr<GameObject>>& out,
                                 LoadContext& ctx, int depth) {
    const std::string parentPath = ctx.objectPath;
    if (depth > kMaxDepth) {
        ctx.fail("objects nested too deep");
    }
    if (!entry.is_object()) {
        ctx.fail("an object entry must be a JSON object, got " + jsonKind(entry));
    }
    std::string name;
    if (auto n = entry.find("name"); n != entry.end()) {
        if (!n->is_string()) {
            ctx.fail("\"name\" must be a string");
        }
        name = n->get<std::string>();
    } else if (auto t = entry.find("template"); t != entry.end() && t->is_string()) {
        name = t->get<std::string>();
    } else {
        ctx.fail("an object needs a \"name\"");
    }
    ctx.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.component.clear();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if (!kObjectKeys.count(it.key())) {
            LoadContext::FieldScope scope(ctx, it.key());
            ctx.fail("unknown object setting");
        }
    }

    // From this index on, `out` holds what this entry made, with its own object first.
    // removeBelow() uses the index to leave earlier objects alone.
    const std::size_t first = out.size();
    const auto t = entry.find("template");
    if (t != entry.end()) {
        if (!t->is_string()) {
            ctx.fail("\"template\" must be a template name");
        }
        auto tmpl = loadTemplate(t->get<std::string>(), ctx);
        auto built = buildTemplate(world, *tmpl, ctx);
        // buildTemplate() puts the root first. It alone is renamed; the objects below keep the
        // names that paths in "remove" and "edit" rely on.
        built.front()->setName(name);
        for (auto& o : built) {
            out.push_back(std::move(o));
        }
    } else {
        out.push_back(world.createDetached(name));
    }
    // Refers to the object itself and not to its slot in the vector, so it stays valid when `out`
    // grows below.
    GameObject& object = *out[first];
    // Points at this entry but shares ownership of the whole document, which therefore lives as
    // long as the object does. clone() rebuilds from this description. For an object made from a
    // template it replaces the source set while the template was built.
    object.source = std::shared_ptr<const void>(document, &entry);
    if (parent) {
        object.transform().setParent(parent, false);
    }
    // With a template, component entries change the components it brought; without one, each entry
    // adds a component.
    applySettings(world, object, entry, ctx, t != entry.end());
    buildChildren(world, object, entry, document, out, ctx, depth);
    // Removals and edits reach any object below, from the template or the children list.
    if (auto v = entry.find("remove"); v != entry.end()) {
        removeBelow(object, *v, out, first, ctx);
    }
    if (auto v = entry.find("edit"); v != entry.end()) {
        editBelow(world, object, *v, document, out, ctx, depth);
    }
    ctx.objectPath = parentPath;
}

// Serves object entries and edits alike, so an edit can hang new children on an object that came
// from a template.
void ContentLibrary::buildChildren(World& world, GameObject& object, const nlohmann::json& entry,
                                   const std::shared_ptr<const nlohmann::json>& document,
                                   std::vector<std::unique_ptr<GameObject>>& out, LoadContext& ctx,
                                   int depth) {
    auto v = entry.find("children");
    if (v == entry.end()) {
        return;
    }
    if (!v->is_array()) {
        ctx.fail("\"children\" must be a list");
    }
    const std::string here = ctx.objectPath;
    for (const auto& child : *v) {
        ctx.objectPath = here;
        buildEntry(world, child, document, &object.transform(), out, ctx, depth + 1);
    }
    ctx.objectPath = here;
}

// Sets just what the entry mentions. A missing key leaves the current value, which is how a
// template's settings survive in the objects made from it. Position, rotation and scale are local
// to the parent.
void ContentLibrary::applySettings(World& world, GameObject& object, const nlohmann::json& entry,
                                   LoadContext& ctx, bool mergeByType) {
    if (auto v = entry.find("tag"); v != entry.end()) {
        LoadContext::FieldScope scope(ctx, "tag");
        std::string tag;
        decode(*v, tag, ctx);
        object.setTag(tag);
    }
    if (auto v = entry.find("layer"); v != entry.end()) {
        LoadContext::FieldScope scope(ctx, "layer");
        if (v->is_number_integer()) {
            // A number is brought into 0 to 31, so 40 becomes 31 and -2 becomes 0. A name must be
            // among the world's current layers, which stageNext() has switched to the scene's own.
            object.setLayer(static_cast<int>(std::clamp(v->get<long long>(), 0LL, 31LL)));
        } else if (v->is_string()) {
            const int index = world.layers().index(v->get<std::string>());
            if (index < 0) {
                ctx.fail("unknown layer '" + v->get<std::string>() + "'");
            }
            object.setLayer(index);
        } else {
            ctx.fail("expected a layer name");
        }
    }
    if (auto v = entry.find("active"); v != entry.end()) {
        LoadContext::FieldScope scope(ctx, "active");
        bool active = true;
        decode(*v, active, ctx);
        object.setActive(active);
    }
    if (auto v = entry.find("position"); v != entry.end()) {
        LoadContext::FieldScope scope(ctx, "position");
        Vec3 p;
        decode(*v, p, ctx);
        object.transform().setLocalPosition(p);
    }
    if (auto v = entry.find("rotation"); v != entry.end()) {
        LoadContext::FieldScope scope(ctx, "rotation");
        Quat q;
        decode(*v, q, ctx);
        object.transform().setLocalRotation(q);
    }
    if (auto v = entry.find("scale"); v != entry.end()) {
        LoadContext::FieldScope scope(ctx, "scale");
        Vec3 s{1.0f};
        // A single number scales all three axes alike: 2 means (2, 2, 2).
        if (v->is_number()) {
            float uniform = 1.0f;
            decode(*v, uniform, ctx);
            s = Vec3(uniform);
        } else {
            decode(*v, s, ctx);
        }
        object.transform().setLocalScale(s);
    }
    if (auto v = entry.find("components"); v != entry.end()) {
        applyComponents(object, *v, ctx, mergeByType);
    }
    // Later messages about this object should not name the last component handled.
    ctx.component.clear();
}

// Applies settings to objects below `root`, found by path. Paths are taken in sorted order, not
// file order, so "a" comes before "a/b" and children added by the first edit can be reached by the
// second. The path "." is refused, since the entry itself already holds the root's settings.
void ContentLibrary::editBelow(World& world, GameObject& root, const nlohmann::json& edits,
                               const std::shared_ptr<const nlohmann::json>& document,
                               std::vector<std::unique_ptr<GameObject>>& out, LoadContext& ctx,
                               int depth) {
    const std::string here = ctx.objectPath;
    if (!edits.is_object()) {
        LoadContext::FieldScope scope(ctx, "edit");
        ctx.fail("\"edit\" must map object paths to their settings");
    }
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        ctx.objectPath = here + "/" + it.key();
        GameObject* target = it.key() == "." ? nullptr : findBelow(root, it.key());
        if (!target) {
            ctx.fail("no object '" + it.key() + "' below to edit");
        }
        const nlohmann::json& settings = it.value();
        if (!settings.is_object()) {
            ctx.fail("an edit must be a JSON object, got " + jsonKind(settings));
        }
        for (auto key = settings.begin(); key != settings.end(); ++key) {
            if (!kEditKeys.count(key.key())) {
                LoadContext::FieldScope scope(ctx, key.key());
                ctx.fail("an edit cannot change this setting");
            }
        }
        // Components are merged by type whether or not a template is involved: an edit changes the
        // component that is there and adds one if the type is missing.
        applySettings(world, *target, settings, ctx, true);
        buildChildren(world, *target, settings, document, out, ctx, depth);
    }
    ctx.objectPath = here;
}

// Takes the listed objects, and what hangs below them, out of the tree and out of `out`. Paths are
// looked up one after another, so listing "a" and then "a/b" fails: by then "a" is gone. A path
// that finds nothing is an error, which catches entries left behind when a template changes.
void ContentLibrary::removeBelow(GameObject& root, const nlohmann::json& paths,
                                 std::vector<std::unique_ptr<GameObject>>& out, std::size_t first,
                                 LoadContext& ctx) {
    LoadContext::FieldScope scope(ctx, "remove");
    if (!paths.is_array()) {
        ctx.fail("\"remove\" must be a list of object paths");
    }
    for (const auto& p : paths) {
        if (!p.is_string()) {
            ctx.fail("expected an object path, got " + jsonKind(p));
        }
        const std::string path = p.get<std::string>();
        GameObject* gone = path == "." ? nullptr : findBelow(root, path);
        if (!gone) {
            ctx.fail("no object '" + path + "' below to remove");
        }
        // Cuts the link to the parent, which stays, before erase() destroys the object.
        gone->transform().setParent(nullptr, false);
        // The removed object and everything below it; references to them come out empty.
        auto below = [gone](const std::unique_ptr<GameObject>& o) {
            for (Transform* t = &o->transform(); t; t = t->parent()) {
                if (t == &gone->transform()) {
                    return true;
                }
            }
            return false;
        };
        out.erase(
            std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), below),
            out.end());
    }
}

// Adds or changes components from a list of entries. A field that an entry leaves out keeps its
// default in a new component, or its present value in a merged one.
void ContentLibrary::applyComponents(GameObject& object, const nlohmann::json& list,
                                     LoadContext& ctx, bool mergeByType) {
    if (!list.is_array()) {
        ctx.fail("\"components\" must be a list");
    }
    for (const auto& c : list) {
        ctx.component.clear();
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.fail("a component entry needs a \"type\"");
        }
        const std::string typeName = c["type"].get<std::string>();
        ctx.component = typeName;
        const TypeInfo* type = ComponentRegistry::instance().find(typeName);
        if (!type) {
            ctx.fail("unknown component type");
        }
        // A type can be registered without a create function; such a component cannot come from a
        // file, not even as a change to one already present.
        if (!type->create) {
            ctx.fail("this component type cannot be created from a file");
        }
        Component* target = mergeByType ? object.getComponent(typeName) : nullptr;
        if (!target) {
            target = &object.addComponent(type->create());
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || key == "comment") {
                continue;
            }
            LoadContext::FieldScope scope(ctx, key);
            // "enabled" belongs to the component itself and is not in the type's field list, so it
            // is handled before findField() would reject it. The observer hears of it like a
            // field.
            if (key == "enabled") {
                bool enabled = true;
                decode(it.value(), enabled, ctx);
                target->setEnabled(enabled);
                if (fieldObserver_) {
                    fieldObserver_(*target, key, it.value(), ctx);
                }
                continue;
            }
            const FieldInfo* field = type->findField(key);
            if (!field) {
                ctx.fail("unknown field");
            }
            // The value is stored first, then shown to the observer, then checked, so both see the
            // component with the new value in place.
            field->read(*target, it.value(), ctx);
            if (fieldObserver_) {
                fieldObserver_(*target, key, it.value(), ctx);
            }
            checkLoadedField(*field, it.value(), *target, ctx);
        }
    }
    ctx.component.clear();
}

// For callers without a LoadContext: a failure is logged here and comes back as null.
std::shared_ptr<const Template> ContentLibrary::findTemplate(const std::string& name) {
    LoadContext ctx;
    try {
        return loadTemplate(name, ctx);
    } catch (const ContentError& e) {
        log(e.what());
        return nullptr;
    }
}

std::shared_ptr<const Template> ContentLibrary::lookupTemplate(const std::string& name) {
    LoadContext quiet;
    try {
        return loadTemplate(name, quiet);
    } catch (const ContentError&) {
        return nullptr; // the caller reports it with its own location
    }
}

// Returns the shared parsed template, reading its file on the first request. A failed load stores
// nothing, so the next request tries the file again. Just the JSON is parsed here; mistakes in the
// object description come up in buildTemplate().
std::shared_ptr<const Template> ContentLibrary::loadTemplate(const std::string& name,
                                                             LoadContext& ctx) {
    if (auto it = templates_.find(name); it != templates_.end()) {
        return it->second;
    }
    // A template name is a plain file name, so "beasts/wolf" is refused and does not reach into a
    // subfolder.
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find("..") != std::string::npos) {
        ctx.fail("bad template name '" + shortName(name) + "'");
    }
    if (std::string problem = nameLengthProblem(name); !problem.empty()) {
        ctx.fail("bad template name: " + problem);
    }
    const auto path = root_ / "templates" / (name + ".json");
    if (!fileExists(path)) {
        ctx.fail("no template '" + name + "'");
    }
    auto tmpl = std::make_shared<Template>();
    tmpl->name = name;
    tmpl->file = path.string();
    tmpl->data = *readJson(path);
    templates_[name] = tmpl;
    return tmpl;
}

// Builds a fresh set of detached objects with the root first. The template gets its own object
// list and LoadContext: paths are resolved from its own root, messages name its file, and its
// references are settled before the objects go back to the caller.
std::vector<std::unique_ptr<GameObject>>
ContentLibrary::buildTemplate(World& world, const Template& tmpl, LoadContext& outer) {
    // Holds the names of the templates now being built, outermost first. If A contains B and B
    // contains A, the second A finds itself in [A, B]. The error goes to `outer`, the place that
    // asked for it.
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), tmpl.name) !=
        loadingTemplates_.end()) {
        outer.fail("template '" + tmpl.name + "' contains itself");
    }
    // Each template inside another is built on the stack; real ones go three or four deep.
    if (loadingTemplates_.size() >= static_cast<std::size_t>(kMaxDepth)) {
        outer.fail("templates nested more than " + std::to_string(kMaxDepth) + " deep");
    }
    loadingTemplates_.push_back(tmpl.name);
    std::vector<std::unique_ptr<GameObject>> objects;
    LoadContext ctx;
    ctx.file = tmpl.file;
    ctx.problems = checking_;
    ctx.findTemplate = [this](std::string_view t) { return lookupTemplate(std::string(t)); };
    // Looks in the local list, so it serves until runDeferred() below and must not be called after
    // this function returns.
    ctx.findObject = [&objects](std::string_view p) -> GameObject* {
        return objects.empty() ? nullptr : findBelow(*objects.front(), p);
    };
    try {
        // The copy keeps its own description, so copies of copies work.
        nlohmann::json entry = tmpl.data;
        // An unnamed template takes its own name. Without this buildObject() would fail, or use
        // the name of the template it is based on.
        if (entry.is_object() && !entry.contains("name")) {
            entry["name"] = tmpl.name;
        }
        auto holder = std::make_shared<const nlohmann::json>(std::move(entry));
        buildObject(world, *holder, holder, nullptr, objects, ctx, 0);
        ctx.runDeferred();
    } catch (...) {
        // Left on the list after a failure, the name would make the next build of this template
        // look like one that contains itself.
        loadingTemplates_.pop_back();
        throw;
    }
    loadingTemplates_.pop_back();
    return objects;
}

// Names and places a finished copy and hands it to the world. Position and rotation are set after
// the parent and replace those from the description, while its scale stays. Adoption comes last,
// so the objects enter the world already in place. Returns null for an empty list.
GameObject* ContentLibrary::addCopy(World& world, std::vector<std::unique_ptr<GameObject>> objects,
                                    const std::string& name, const Vec3& position,
                                    const Quat& rotation, Transform* parent) {
    if (objects.empty()) {
        return nullptr;
    }
    GameObject* root = objects.front().get();
    root->setName(name);
    if (parent) {
        root->transform().setParent(parent, false);
    }
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    world.adopt(std::move(objects));
    return root;
}

// Makes a copy of a template in the world. A ContentError is logged and gives null, with nothing
// adopted; other exceptions pass through.
GameObject* ContentLibrary::instantiate(World& world, const Template& tmpl, const Vec3& position,
                                        const Quat& rotation, Transform* parent) {
    LoadContext ctx;
    ctx.file = tmpl.file;
    try {
        auto objects = buildTemplate(world, tmpl, ctx);
        return addCopy(world, std::move(objects), tmpl.name + "(Clone)", position, rotation,
                       parent);
    } catch (const ContentError& e) {
        log(e.what());
        return nullptr;
    }
}

// Builds the copy from the description the original was loaded from, not from its present state,
// so what changed since loading is not carried over. The objects below are made again from the
// same description.
GameObject* ContentLibrary::clone(World& world, GameObject& original, const Vec3& position,
                                  const Quat& rotation, Transform* parent) {
    auto entry = std::static_pointer_cast<const nlohmann::json>(original.source);
    // Objects made in code have no source and cannot be copied this way.
    if (!entry) {
        log("Cannot copy '" + original.name() + "': it was not loaded from a file");
        return nullptr;
    }
    std::vector<std::unique_ptr<GameObject>> objects;
    LoadContext ctx;
    ctx.findTemplate = [this](std::string_view t) { return lookupTemplate(std::string(t)); };
    ctx.findObject = [&objects, &world](std::string_view p) -> GameObject* {
        if (!objects.empty()) {
            // A path is tried inside the copy first, so a reference to a child leads to the copy's
            // own child. What is not found there is looked up in the live world, where the
            // original's outside references lead.
            if (GameObject* inside = findBelow(*objects.front(), p); inside && p != ".") {
                return inside;
            }
        }
        return world.findByPath(p);
    };
    try {
        buildObject(world, *entry, entry, nullptr, objects, ctx, 0);
        ctx.runDeferred();
    } catch (const ContentError& e) {
        log(e.what());
        return nullptr;
    }
    return addCopy(world, std::move(objects), original.name() + "(Clone)", position, rotation,
                   parent);
}

std::vector<std::string> ContentLibrary::checkAll() {
    World scratch;
    return checkAll(scratch);
}

// Builds every scene and template without committing any, and lists what is wrong. A fault that
// throws ends its own file and is listed at once; milder ones are collected through checking_
// while loading goes on. `scratch` lends its layers and creates the objects, which are dropped
// again.
std::vector<std::string> ContentLibrary::checkAll(World& scratch) {
    std::vector<std::string> problems;
    std::vector<std::string> reported; // faults that let the file load
    checking_ = &reported;
    // Whatever escapes, later loads must not write into this call's list.
    struct StopChecking {
        std::vector<std::string>*& target;
        ~StopChecking() { target = nullptr; }
    } stop{checking_};
    auto list = [](const std::filesystem::path& dir) {
        std::vector<std::string> names;
        std::error_code error;
        if (std::filesystem::is_directory(dir, error)) {
            for (const auto& f : std::filesystem::directory_iterator(dir, error)) {
                if (f.path().extension() == ".json") {
                    names.push_back(f.path().stem().string());
                }
            }
        }
        // Directory order is unspecified; sorting gives the same report on each run.
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto scenes = list(root_ / "scenes");
    const auto templates = list(root_ / "templates");
    std::error_code error;
    // These early returns come after checking_ was set; `stop` resets it on the way out.
    if (!std::filesystem::is_directory(root_, error)) {
        return {root_.string() + ": no such content folder"};
    }
    if (scenes.empty() && templates.empty()) {
        return {root_.string() + ": the content folder holds no scenes or templates"};
    }
    for (const auto& name : scenes) {
        try {
            // The staged scene is destroyed at the end of the block, since the point is whether it
            // builds at all.
            StagedScene staged = stageScene(scratch, name);
        } catch (const ContentError& e) {
            problems.push_back(e.what());
        }
    }
    for (const auto& name : templates) {
        LoadContext ctx;
        ctx.problems = checking_;
        try {
            // Templates are built on their own as well, so one that no scene uses is still
            // checked.
            auto tmpl = loadTemplate(name, ctx);
            auto built = buildTemplate(scratch, *tmpl, ctx);
        } catch (const ContentError& e) {
            problems.push_back(e.what());
        }
    }
    // A template is built once for itself and once for every scene object made from it.
    std::set<std::string> seen;
    for (auto& r : reported) {
        // Equal texts are kept once, in the order they were first reported: a fault in a template
        // used by ten objects is listed a single time.
        if (seen.insert(r).second) {
            problems.push_back(std::move(r));
        }
    }
    // Checks registered by other code run last, such as the one for the build order, and are
    // skipped when the folder is missing or holds no scenes or templates.
    auto others = ContentChecks::instance().run(root_);
    problems.insert(problems.end(), others.begin(), others.end());
    return problems;
}

} // namespace engine
