/*
 * Reads a JSON model description into a ModelDescription, or into one error message naming the
 * source and the place. loadModel() splits a reference and calls loadModelDescription(), which
 * reads the file and calls parseModelDescription(). That function runs the readers section by
 * section through one shared Reader, which holds the palette and the first error, and ends with
 * link(), which resolves parents and checks the required parts. The palette has to be read before
 * parts and skins, because their colours may name its entries. A failed step skips the later ones,
 * and no partly read model is returned.
 */
#include "engine/render/generate/model_description.h"

#include "engine/core/decode_json.h"
#include "engine/core/log.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

namespace engine {

using nlohmann::json;

namespace {

// The scheme as (part, required parent) pairs, parents first.
const std::vector<std::pair<std::string, std::string>>& scheme(Skeleton skeleton) {
    // Built on the first call and then shared. The biped list must be initialised before the
    // quadruped one, which starts as a copy of it.
    static const std::vector<std::pair<std::string, std::string>> biped = [] {
        std::vector<std::pair<std::string, std::string>> s{{"body", ""},      {"neck", "body"},
                                                           {"head", "neck"},  {"jaw", "head"},
                                                           {"ear_l", "head"}, {"ear_r", "head"}};
        // For example, "fl" adds leg_fl_upper under body and leg_fl_lower under leg_fl_upper. The
        // upper entry goes in first to keep parents ahead of children.
        for (const char* leg : {"fl", "fr", "bl", "br"}) {
            const std::string upper = std::string("leg_") + leg + "_upper";
            s.emplace_back(upper, "body");
            s.emplace_back(std::string("leg_") + leg + "_lower", upper);
        }
        return s;
    }();
    static const std::vector<std::pair<std::string, std::string>> quadruped = [] {
        auto s = biped;
        // The tail is a chain: tail_0 hangs under body, tail_1 under tail_0, and so on to tail_3.
        // With these four, a quadruped needs 18 parts and a biped 14.
        s.emplace_back("tail_0", "body");
        for (int i = 1; i < 4; ++i) {
            s.emplace_back("tail_" + std::to_string(i), "tail_" + std::to_string(i - 1));
        }
        return s;
    }();
    return skeleton == Skeleton::Biped ? biped : quadruped;
}

// Collects the first problem; every check after it is skipped by the callers.
struct Reader {
    // Put in front of each message, so an error tells which file or text it came from.
    std::string source;
    // Empty until the first failure; fail() does not overwrite it.
    std::string error;
    // Filled by parseModelDescription() while it reads the palette section; colour() looks names
    // up here.
    std::map<std::string, Vec4> palette;

    // Returns false so that a check can report and leave in one statement. With source "fox.json"
    // a message reads "fox.json: part 'jaw': missing 'size'"; an empty `where` is left out for
    // problems at the top level.
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) {
            error = source + ": " + (where.empty() ? "" : where + ": ") + what;
        }
        return false;
    }

    // Accepts JSON numbers, not numeric strings or booleans. `out` keeps its old value when the
    // check fails, so defaults survive.
    bool number(const json& j, const std::string& where, const char* key, float& out) {
        if (!j.is_number()) {
            return fail(where, std::string("'") + key + "' must be a number");
        }
        const double v = j.get<double>();
        if (!std::isfinite(v)) {
            return fail(where, std::string("'") + key + "' must be finite");
        }
        out = static_cast<float>(v);
        return true;
    }

    // Components are written as they are read, so a failure at the third leaves the first two
    // changed. Callers must give up on the value when this returns false.
    bool vec3(const json& j, const std::string& where, const char* key, Vec3& out) {
        if (!j.is_array() || j.size() != 3) {
            return fail(where, std::string("'") + key + "' must be an array of 3 numbers");
        }
        for (int i = 0; i < 3; ++i) {
            if (!number(j[i], where, key, out[i])) {
                return false;
            }
        }
        return true;
    }

    // A string of seven characters that starts with '#' is taken as a hex colour, and another
    // string as a palette name. Arrays may have three or four components.
    bool colour(const json& j, const std::string& where, const char* key, Vec4& out) {
        if (j.is_string()) {
            const auto name = j.get<std::string>();
            if (name.size() == 7 && name[0] == '#') {
                unsigned value = 0;
                std::istringstream in(name.substr(1));
                in >> std::hex >> value;
                // Reading must use up the whole text: "#12zz34" stops at the first z, so the end
                // is not reached and the colour is rejected.
                if (in.fail() || !in.eof()) {
                    return fail(where, "colour '" + name + "' is not #rrggbb");
                }
                // Two hex digits per channel, red in the highest byte: #ff8000 gives (1, 0.502, 0,
                // 1). Hex colours are always opaque.
                out = {((value >> 16) & 0xffU) / 255.0f, ((value >> 8) & 0xffU) / 255.0f,
                       (value & 0xffU) / 255.0f, 1.0f};
                return true;
            }
            const auto it = palette.find(name);
            if (it == palette.end()) {
                return fail(where, "colour '" + name + "' is not in the palette");
            }
            out = it->second;
            return true;
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
            return fail(where, std::string("'") + key +
                                   "' must be [r, g, b], [r, g, b, a], #rrggbb or a palette name");
        }
        // Starting from ones makes a three-component colour opaque, since the loop then leaves
        // alpha alone.
        out = Vec4{1.0f};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!number(j[i], where, key, out[static_cast<int>(i)])) {
                return false;
            }
            // Checked here because number() accepts negative values and values above 1.
            if (out[static_cast<int>(i)] < 0.0f || out[static_cast<int>(i)] > 1.0f) {
                return fail(where, std::string("'") + key + "' components must be in 0..1");
            }
        }
        return true;
    }

    // Turns a misspelt optional key into an error; without this it would be ignored and the
    // default used silently. `j` is expected to be an object, which callers check first.
    bool onlyKeys(const json& j, const std::string& where, const std::set<std::string>& allowed) {
        for (const auto& item : j.items()) {
            if (!allowed.contains(item.key())) {
                return fail(where, "unknown field '" + item.key() + "'");
            }
        }
        return true;
    }

    // `out` is written before the range check, so after a failure it may hold the rejected value.
    bool positive(const json& j, const std::string& where, const char* key, float& out) {
        if (!number(j, where, key, out)) {
            return false;
        }
        if (out <= 0.0f) {
            return fail(where, std::string("'") + key + "' must be above 0");
        }
        return true;
    }
};

bool readShape(Reader& r, const json& j, const std::string& where, PartShape& out) {
    static const std::map<std::string, PartShape> shapes{{"box", PartShape::Box},
                                                         {"sphere", PartShape::Sphere},
                                                         {"capsule", PartShape::Capsule},
                                                         {"cylinder", PartShape::Cylinder},
                                                         {"cone", PartShape::Cone}};
    // A value that is not a string becomes an empty name, which is not in the table and so ends in
    // the same error; the message then shows the JSON value itself.
    const std::string name = j.is_string() ? j.get<std::string>() : std::string{};
    const auto it = shapes.find(name);
    if (it == shapes.end()) {
        return r.fail(where, "unknown shape '" + (j.is_string() ? name : shortJson(j)) +
                                 "'; expected box, sphere, capsule, cylinder or cone");
    }
    out = it->second;
    return true;
}

// An axis is stored as a component index and a sign: "-y" becomes index 1 and sign -1.
bool readAxis(Reader& r, const json& j, const std::string& where, PartDescription& p) {
    static const std::map<std::string, std::pair<int, float>> axes{
        {"x", {0, 1.0f}},   {"y", {1, 1.0f}},   {"z", {2, 1.0f}},
        {"-x", {0, -1.0f}}, {"-y", {1, -1.0f}}, {"-z", {2, -1.0f}}};
    const auto it = j.is_string() ? axes.find(j.get<std::string>()) : axes.end();
    if (it == axes.end()) {
        return r.fail(where, "'axis' must be one of x, y, z, -x, -y, -z");
    }
    p.axis = it->second.first;
    p.axisSign = it->second.second;
    return true;
}

// Reads one part on its own. Whether the parent exists, and whether the name is unique, can be
// judged only against the other parts, so link() does that later.
bool readPart(Reader& r, const json& j, std::size_t index, PartDescription& p) {
    // Messages use the position in the array until the name is known, then switch to the name.
    std::string where = "part #" + std::to_string(index);
    if (!j.is_object()) {
        return r.fail(where, "must be an object");
    }
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        return r.fail(where, "missing 'name'");
    }
    p.name = j["name"].get<std::string>();
    where = "part '" + p.name + "'";
    // Runs before the fields are read, so an unknown key is reported ahead of a bad value in a
    // known one.
    if (!r.onlyKeys(j, where,
                    {"name", "parent", "shape", "size", "offset", "rotation", "centre", "axis",
                     "colour", "material"})) {
        return false;
    }
    // A part without this key keeps the field's default; link() treats an empty parent as the
    // root.
    if (j.contains("parent")) {
        if (!j["parent"].is_string()) {
            return r.fail(where, "'parent' must be a part name");
        }
        p.parent = j["parent"].get<std::string>();
    }
    if (!j.contains("shape")) {
        return r.fail(where, "missing 'shape'");
    }
    if (!readShape(r, j["shape"], where, p.shape)) {
        return false;
    }
    if (!j.contains("size")) {
        return r.fail(where, "missing 'size'");
    }
    if (!r.vec3(j["size"], where, "size", p.size)) {
        return false;
    }
    // vec3() accepts zero and negative numbers, which offsets and centres need, so the size is
    // limited separately.
    if (p.size.x <= 0.0f || p.size.y <= 0.0f || p.size.z <= 0.0f) {
        return r.fail(where, "'size' must be above 0 on every axis");
    }
    // The pattern for optional fields from here on: an absent key keeps the default, while a key
    // that is present but malformed fails the whole part.
    if (j.contains("offset") && !r.vec3(j["offset"], where, "offset", p.offset)) {
        return false;
    }
    if (j.contains("rotation") && !r.vec3(j["rotation"], where, "rotation", p.rotation)) {
        return false;
    }
    if (j.contains("centre") && !r.vec3(j["centre"], where, "centre", p.centre)) {
        return false;
    }
    if (j.contains("axis") && !readAxis(r, j["axis"], where, p)) {
        return false;
    }
    // A palette name is replaced by its colour here, so the finished part does not refer to the
    // palette.
    if (j.contains("colour") && !r.colour(j["colour"], where, "colour", p.colour)) {
        return false;
    }
    if (j.contains("material")) {
        if (!j["material"].is_string()) {
            return r.fail(where, "'material' must be a string");
        }
        p.material = j["material"].get<std::string>();
    }
    return true;
}

// Skins are appended in file order. The list is optional, but one bad entry fails the model.
bool readSkins(Reader& r, const json& j, ModelDescription& m) {
    if (!j.is_array()) {
        return r.fail("", "'skins' must be an array");
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json& s = j[i];
        std::string where = "skin #" + std::to_string(i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            return r.fail(where, "must be an object with a 'name'");
        }
        SkinDescription skin;
        skin.name = s["name"].get<std::string>();
        where = "skin '" + skin.name + "'";
        if (!r.onlyKeys(s, where, {"name", "pattern", "base", "mark", "seed"})) {
            return false;
        }
        // The type is checked first because value() below throws when the key exists with another
        // type.
        if (s.contains("pattern") && !s["pattern"].is_string()) {
            return r.fail(where, "'pattern' must be a string");
        }
        // An absent pattern becomes "solid", which then passes through the same check as a written
        // one.
        skin.pattern = s.value("pattern", std::string("solid"));
        static const std::set<std::string> patterns{"rosettes", "spots", "solid", "gradient"};
        if (!patterns.contains(skin.pattern)) {
            return r.fail(where, "unknown pattern '" + skin.pattern +
                                     "'; expected rosettes, spots, solid or gradient");
        }
        if (s.contains("base") && !r.colour(s["base"], where, "base", skin.base)) {
            return false;
        }
        if (s.contains("mark") && !r.colour(s["mark"], where, "mark", skin.mark)) {
            return false;
        }
        if (s.contains("seed")) {
            // Negative and fractional numbers are refused, and so is 7.0, which the JSON library
            // stores as floating point.
            if (!s["seed"].is_number_unsigned()) {
                return r.fail(where, "'seed' must be a whole number");
            }
            skin.seed = s["seed"].get<std::uint32_t>();
        }
        m.skins.push_back(std::move(skin));
    }
    return true;
}

// The object's keys are the variant names. A variant may give either factor, both or neither; what
// it leaves out keeps the default of ModelVariant.
bool readVariants(Reader& r, const json& j, ModelDescription& m) {
    if (!j.is_object()) {
        return r.fail("", "'variants' must be an object of name: {scale, headScale}");
    }
    for (const auto& item : j.items()) {
        const std::string where = "variant '" + item.key() + "'";
        if (!item.value().is_object()) {
            return r.fail(where, "must be an object");
        }
        if (!r.onlyKeys(item.value(), where, {"scale", "headScale"})) {
            return false;
        }
        ModelVariant v;
        // The first test guards the second: indexing a const JSON object with an absent key is not
        // allowed.
        if (item.value().contains("scale") &&
            !r.positive(item.value()["scale"], where, "scale", v.scale)) {
            return false;
        }
        if (item.value().contains("headScale") &&
            !r.positive(item.value()["headScale"], where, "headScale", v.headScale)) {
            return false;
        }
        m.variants.emplace(item.key(), v);
    }
    return true;
}

// Works in two passes. The first turns parent names into indices and insists on unique names and
// one root; the second compares the parts with the scheme of the skeleton.
bool link(Reader& r, ModelDescription& m) {
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < m.parts.size(); ++i) {
        PartDescription& p = m.parts[i];
        const std::string where = "part '" + p.name + "'";
        // Names must be unique because parents and scheme entries are found by name.
        if (seen.contains(p.name)) {
            return r.fail(where, "is listed twice");
        }
        if (p.parent.empty()) {
            // Part 0 must itself be without a parent, since `seen` is still empty when it is
            // checked, so the root is always first.
            if (i != 0) {
                return r.fail(where, "has no parent; only the first part (body) is the root");
            }
        } else {
            // `seen` holds just the parts before this one. A parent's index is therefore lower
            // than its child's, which rules out cycles and lets a single forward pass handle
            // parents first. Listing head before neck fails here even though neck follows.
            const auto it = seen.find(p.parent);
            if (it == seen.end()) {
                return r.fail(where, "parent '" + p.parent + "' is not listed before it");
            }
            p.parentIndex = it->second;
        }
        // Added after the parent look-up, so a part that names itself as parent is refused.
        seen.emplace(p.name, static_cast<int>(i));
    }
    // Looks up the scheme's names alone, so a model may add further parts, such as a horn under
    // head, provided they pass the first pass.
    for (const auto& [name, parent] : scheme(m.skeleton)) {
        const int index = m.findPart(name);
        if (index < 0) {
            return r.fail("part '" + name + "'",
                          "is missing; every model has the full part scheme");
        }
        // Scheme parts must hang directly under the given parent; an extra part placed between
        // neck and head would fail. The empty parent in the scheme stands for the root, which
        // makes body the first part.
        if (m.parts[static_cast<std::size_t>(index)].parent != parent) {
            return r.fail("part '" + name + "'",
                          parent.empty()
                              ? "must be the root"
                              : "must hang under '" + parent + "', not '" +
                                    m.parts[static_cast<std::size_t>(index)].parent + "'");
        }
    }
    return true;
}

} // namespace

// A linear search that returns -1 when the name is absent, so the result must be checked before it
// is used as an index.
int ModelDescription::findPart(std::string_view name) const {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Leaves this model unchanged and returns a scaled copy, or nullopt for an unknown name.
std::optional<ModelDescription> ModelDescription::withVariant(std::string_view variant) const {
    const auto it = variants.find(std::string(variant));
    if (it == variants.end()) {
        return std::nullopt;
    }
    ModelDescription copy = *this;
    // Factors multiply what the model already has: scale 1.5 with a variant of 0.5 gives 0.75. The
    // copy keeps its variants, so applying another one multiplies again.
    copy.scale *= it->second.scale;
    copy.headScale *= it->second.headScale;
    return copy;
}

// Returns the scheme's names in the same parents-first order. Both lists are built on the first
// call, and the references stay good until the program ends.
const std::vector<std::string>& requiredParts(Skeleton skeleton) {
    static const auto names = [](Skeleton s) {
        std::vector<std::string> out;
        for (const auto& entry : scheme(s)) {
            out.push_back(entry.first);
        }
        return out;
    };
    static const std::vector<std::string> quadruped = names(Skeleton::Quadruped);
    static const std::vector<std::string> biped = names(Skeleton::Biped);
    return skeleton == Skeleton::Biped ? biped : quadruped;
}

// `ok` carries the state through the sections: once it is false the remaining blocks are skipped
// and the first error is returned. This function does not log; loadModelDescription() does.
ModelLoadResult parseModelDescription(std::string_view text, const std::string& source) {
    Reader r{source, {}, {}};
    ModelLoadResult result;
    const JsonText parsed = parseJsonText(text);
    // Syntax errors go straight into the result, as there is no document to read further.
    if (!parsed.error.empty()) {
        result.error = source + ": " + parsed.error;
        return result;
    }
    const json& root = parsed.value;
    if (!root.is_object()) {
        result.error = source + ": the model must be a JSON object";
        return result;
    }
    ModelDescription m;
    m.source = source;
    // The default kind is the file name without folder and extension, "fox" for "models/fox.json";
    // a "kind" key replaces it below.
    m.kind = std::filesystem::path(source).stem().string();
    auto ok = r.onlyKeys(root, "",
                         {"kind", "skeleton", "scale", "headScale", "shading", "palette", "parts",
                          "skins", "variants"});
    if (ok && root.contains("kind")) {
        if (!root["kind"].is_string()) {
            ok = r.fail("", "'kind' must be a string");
        } else {
            m.kind = root["kind"].get<std::string>();
        }
    }
    if (ok && root.contains("skeleton")) {
        // A value that is not a string becomes empty and falls into the same error as an unknown
        // word.
        const std::string s =
            root["skeleton"].is_string() ? root["skeleton"].get<std::string>() : "";
        if (s == "quadruped" || s == "biped") {
            m.skeleton = s == "biped" ? Skeleton::Biped : Skeleton::Quadruped;
        } else {
            ok = r.fail("", "'skeleton' must be \"quadruped\" or \"biped\"");
        }
    }
    if (ok && root.contains("scale")) {
        ok = r.positive(root["scale"], "", "scale", m.scale);
    }
    if (ok && root.contains("headScale")) {
        ok = r.positive(root["headScale"], "", "headScale", m.headScale);
    }
    if (ok && root.contains("shading")) {
        const std::string s = root["shading"].is_string() ? root["shading"].get<std::string>() : "";
        if (s == "flat" || s == "smooth") {
            m.shading = s == "smooth" ? Shading::Smooth : Shading::Flat;
        } else {
            ok = r.fail("", "'shading' must be \"flat\" or \"smooth\"");
        }
    }
    // Must stay ahead of parts and skins, whose colours are resolved as they are read.
    if (ok && root.contains("palette")) {
        if (!root["palette"].is_object()) {
            ok = r.fail("", "'palette' must be an object of name: colour");
        } else {
            for (const auto& item : root["palette"].items()) {
                Vec4 c;
                // An entry may name another palette entry already stored. The JSON library walks
                // keys in sorted order, so "belly" can refer to "amber" but not the other way
                // round, whatever their order in the file.
                ok = r.colour(item.value(), "palette '" + item.key() + "'", "colour", c);
                if (!ok) {
                    break;
                }
                r.palette[item.key()] = c;
            }
        }
    }
    // Parts are the one required section; the other top-level keys may be absent.
    if (ok && (!root.contains("parts") || !root["parts"].is_array() || root["parts"].empty())) {
        ok = r.fail("", "'parts' must be a non-empty array");
    }
    if (ok) {
        const json& parts = root["parts"];
        // The loop stops at the first bad part. That part is still pushed, which does no harm
        // because the model is dropped on failure.
        for (std::size_t i = 0; i < parts.size() && ok; ++i) {
            PartDescription p;
            ok = readPart(r, parts[i], i, p);
            m.parts.push_back(std::move(p));
        }
    }
    if (ok && root.contains("skins")) {
        ok = readSkins(r, root["skins"], m);
    }
    if (ok && root.contains("variants")) {
        ok = readVariants(r, root["variants"], m);
    }
    // Comes last because it needs the full list of parts and the skeleton.
    if (ok) {
        ok = link(r, m);
    }
    if (!ok) {
        result.error = r.error;
        return result;
    }
    result.model = std::move(m);
    return result;
}

// Opening and parsing failures both arrive in `result` and are logged once at the end, so callers
// need not log them again.
ModelLoadResult loadModelDescription(const std::string& path) {
    // Binary mode hands the bytes to the parser without line-ending translation.
    std::ifstream in(path, std::ios::binary);
    ModelLoadResult result;
    if (!in) {
        result.error = path + ": cannot open the model file";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        result = parseModelDescription(text.str(), path);
    }
    if (!result) {
        log("Model not loaded: " + result.error);
    }
    return result;
}

// A reference is a kind with an optional variant: "fox:cub" loads models/fox.json and applies
// "cub", while "fox" loads the model as written. The split is at the first colon, so "fox:a:b"
// asks for the variant "a:b".
ModelLoadResult loadModel(std::string_view reference, const std::string& contentDir) {
    const std::string ref(reference);
    const auto colon = ref.find(':');
    // Without a colon find() gives npos, and the substring is then the whole reference.
    const std::string kind = ref.substr(0, colon);
    ModelLoadResult result = loadModelDescription(contentDir + "/models/" + kind + ".json");
    // A failed load has already been logged, so it is passed on as it is.
    if (!result || colon == std::string::npos) {
        return result;
    }
    const std::string variant = ref.substr(colon + 1);
    auto changed = result.model->withVariant(variant);
    // The base model loaded but the variant is unknown. A fresh result is returned so that the
    // caller gets an error and not the unscaled model.
    if (!changed) {
        ModelLoadResult missing;
        missing.error = result.model->source + ": no variant '" + variant + "'";
        log("Model not loaded: " + missing.error);
        return missing;
    }
    result.model = std::move(changed);
    return result;
}

} // namespace engine
