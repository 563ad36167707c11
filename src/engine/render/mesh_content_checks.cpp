/*
 * Reports mesh names in the scene and template JSON files for which generateNamedMesh() gives no
 * usable mesh. Each file is walked value by value; an object whose "type" is a listed component
 * has its mesh field checked, and a bad name adds one line to the problem list. One checker serves
 * all the files, so its memory of names already tried is shared between them.
 */
#include "engine/core/content_checks.h"
#include "engine/core/decode_json.h"
#include "engine/render/mesh_library.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {

namespace {

// The components whose fields name meshes, and those fields.
const std::map<std::string, std::string, std::less<>>& meshFields() {
    static const std::map<std::string, std::string, std::less<>> fields{
        {"MeshRenderer", "mesh"}, {"InstancedProps", "mesh"}, {"PropScatter", "meshes"}};
    return fields;
}

class MeshNameCheck {
public:
    explicit MeshNameCheck(std::vector<std::string>& problems) : problems_(problems) {}

    void file(const std::filesystem::path& path) {
        std::string text;
        if (!readTextFile(path, text)) {
            return; // the scene and template checks report unreadable files
        }
        const JsonText parsed = parseJsonText(text);
        if (parsed.error.empty()) {
            walk(parsed.value, path.string(), path.stem().string());
        }
    }

private:
    // `object` is the nearest enclosing "name", used in the message. It starts as the file's stem,
    // so a problem under nameless objects still says where it is.
    void walk(const nlohmann::json& j, const std::string& file, const std::string& object) {
        if (j.is_array()) {
            for (const auto& item : j) {
                walk(item, file, object);
            }
            return;
        }
        if (!j.is_object()) {
            return;
        }
        const auto name = j.find("name");
        const std::string here =
            name != j.end() && name->is_string() ? name->get<std::string>() : object;
        const auto type = j.find("type");
        if (type != j.end() && type->is_string()) {
            const auto field = meshFields().find(type->get<std::string>());
            if (field != meshFields().end()) {
                if (const auto value = j.find(field->second); value != j.end()) {
                    checkNames(*value, file, here, field->first);
                }
            }
        }
        // Goes into every member, whether or not the type matched, because components can sit at
        // any depth.
        for (const auto& [key, value] : j.items()) {
            walk(value, file, here);
        }
    }

    void checkNames(const nlohmann::json& value, const std::string& file, const std::string& object,
                    const std::string& component) {
        // A field may hold one name or an array of them; arrays are opened item by item.
        if (value.is_array()) {
            for (const auto& item : value) {
                checkNames(item, file, object, component);
            }
            return;
        }
        if (!value.is_string() || known(value.get<std::string>())) {
            return; // a field of the wrong kind is the scene check's to report
        }
        problems_.push_back(file + ": object '" + object + "': component '" + component +
                            "': no mesh named '" + value.get<std::string>() + "'");
    }

    // Built as the game would build it, once per name.
    bool known(const std::string& mesh) {
        if (const auto it = seen_.find(mesh); it != seen_.end()) {
            return it->second;
        }
        const std::optional<MeshData> made = generateNamedMesh(mesh);
        // An empty mesh counts as unknown. Failures are remembered too, so a bad name used twice
        // is built once but reported at both places.
        return seen_[mesh] = made && !made->empty();
    }

    // Owned by the caller, so the list must outlive the checker.
    std::vector<std::string>& problems_;
    std::map<std::string, bool, std::less<>> seen_;
};

// Every mesh a scene or template names can be made.
std::vector<std::string> checkMeshNames(const std::filesystem::path& root) {
    std::vector<std::string> problems;
    MeshNameCheck check(problems);
    for (const char* folder : {"scenes", "templates"}) {
        for (const auto& path : jsonFilesIn(root / folder)) {
            check.file(path);
        }
    }
    return problems;
}

// The comma expression is there for its side effect: add() runs during static initialisation, and
// the value itself is not used.
[[maybe_unused]] const bool registered =
    (ContentChecks::instance().add("mesh names", checkMeshNames), true);

} // namespace

} // namespace engine
