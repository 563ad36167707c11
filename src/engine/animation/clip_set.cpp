/*
 * Turns clip set JSON into shared, read-only clips and keeps them by name. Text passes from
 * parseClipSet through readClip, readTrack and readKeys, each level checking its part before
 * storing it, and one Reader carries the first error back up. A result therefore holds either a
 * complete set or a message. ClipLibrary fills its map through get(), which loads on the spot, or
 * warm(), which loads through a LoadWork; both also keep failures, as null entries, so a bad file
 * is not read again.
 */
#include "engine/animation/clip_set.h"

#include "engine/core/decode_json.h"
#include "engine/core/load_work.h"
#include "engine/core/log.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

using nlohmann::json;

std::shared_ptr<const AnimationClip> ClipSet::find(std::string_view clip) const {
    auto it = clips.find(clip);
    return it == clips.end() ? nullptr : it->second;
}

namespace {

// Keeps the first problem with its place; later checks are skipped by the callers.
struct Reader {
    std::string source;
    std::string error;

    // Returns false in every case, so a reader can report and give up in one statement. An empty
    // `where` drops the middle part, giving "file: what".
    bool fail(const std::string& where, const std::string& what) {
        if (error.empty()) {
            error = source + ": " + where + (where.empty() ? "" : ": ") + what;
        }
        return false;
    }
};

// Writes into `out` as it goes, so a false return can leave the first elements changed. `out`
// needs room for maxSize floats.
bool readVector(const json& j, std::size_t minSize, std::size_t maxSize, float* out) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) {
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

// Appends each checked key to both lists of `out`, keeping times[i] paired with values[i]. `value`
// decodes the second element of a key and returns false if it is malformed. Keys before a bad one
// stay in `out`, so the caller has to drop the track on failure.
template <class V, class F>
bool readKeys(Reader& r, const json& list, const std::string& where, float length, Keys<V>& out,
              F&& value) {
    if (!list.is_array() || list.empty()) {
        return r.fail(where, "must be a non-empty list of [time, value] keys");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& key = list[i];
        const std::string at = where + " key " + std::to_string(i);
        if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
            return r.fail(at, "must be [time, value]");
        }
        const float t = key[0].get<float>();
        // The small tolerance lets a rounded last key through: with length 1.0, a key at 1.00005
        // passes and is stored as it is, while 1.001 is refused.
        if (t < 0.0f || t > length + 1e-4f) {
            return r.fail(at,
                          "time " + std::to_string(t) + " is outside 0.." + std::to_string(length));
        }
        // Equal times are refused too: 0, 0.5, 0.5 fails at key 2.
        if (!out.times.empty() && t <= out.times.back()) {
            return r.fail(at, "times must ascend");
        }
        V v{};
        if (!value(key[1], v)) {
            return r.fail(at, "has a malformed value");
        }
        out.times.push_back(t);
        out.values.push_back(v);
    }
    return true;
}

bool readTrack(Reader& r, const std::string& where, const json& j, float length, ClipTrack& track) {
    if (!j.is_object()) {
        return r.fail(where, "must be an object of rotation, position and scale keys");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string at = where + ": " + it.key();
        bool ok = true;
        if (it.key() == "rotation") {
            ok = readKeys(r, it.value(), at, length, track.rotation, [](const json& v, Quat& q) {
                float f[4] = {0, 0, 0, 0};
                // The element count picks the form: four numbers are a quaternion, three are Euler
                // degrees. A four-element list with a non-number fails here and again below, where
                // the size must be 3.
                if (v.is_array() && v.size() == 4 && readVector(v, 4, 4, f)) {
                    // The file puts w last but the Quat constructor takes it first, so [0, 0, 0,
                    // 1] becomes Quat(1, 0, 0, 0), no rotation. Normalizing lets files hold
                    // rounded components.
                    q = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
                    return true;
                }
                if (readVector(v, 3, 3, f)) {
                    q = eulerDegrees(Vec3(f[0], f[1], f[2]));
                    return true;
                }
                return false;
            });
        } else if (it.key() == "position" || it.key() == "scale") {
            auto& keys = it.key() == "position" ? track.position : track.scale;
            // Passing &out.x has readVector fill x, y and z as three consecutive floats.
            ok = readKeys(r, it.value(), at, length, keys,
                          [](const json& v, Vec3& out) { return readVector(v, 3, 3, &out.x); });
        } else {
            return r.fail(at, "unknown key (expected rotation, position or scale)");
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Fills `clip` step by step and may leave it half filled on failure; parseClipSet adds it to the
// set only after a true return.
bool readClip(Reader& r, const std::string& name, const json& j, AnimationClip& clip) {
    const std::string where = "clip '" + name + "'";
    if (!j.is_object()) {
        return r.fail(where, "must be an object");
    }
    clip.name = name;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key != "length" && key != "wrapMode" && key != "space" && key != "tracks") {
            return r.fail(where, "unknown key '" + key + "'");
        }
    }
    // Length is settled before the tracks, because readKeys checks every key time against it.
    if (!j.contains("length") || !j["length"].is_number() || j["length"].get<float>() <= 0.0f) {
        return r.fail(where, "needs a positive 'length' in seconds");
    }
    clip.length = j["length"].get<float>();
    if (j.contains("wrapMode")) {
        if (!j["wrapMode"].is_string() ||
            !parseWrapMode(j["wrapMode"].get<std::string>(), clip.wrapMode)) {
            return r.fail(where, "'wrapMode' must be Default, Once, Clamp, Loop, PingPong or "
                                 "ClampForever");
        }
    }
    if (j.contains("space")) {
        const json& s = j["space"];
        // Comparing the JSON value directly also covers wrong types: a number equals neither
        // string and ends in the error branch. Without 'space' the clip keeps its default.
        if (s == "rest") {
            clip.relativeToRest = true;
        } else if (s == "local") {
            clip.relativeToRest = false;
        } else {
            return r.fail(where, "'space' must be \"rest\" or \"local\"");
        }
    }
    if (!j.contains("tracks") || !j["tracks"].is_object()) {
        return r.fail(where, "needs 'tracks': an object of part paths");
    }
    for (auto it = j["tracks"].begin(); it != j["tracks"].end(); ++it) {
        ClipTrack track;
        // "." is stored as the empty path, while error messages still show the key as written.
        track.path = it.key() == "." ? std::string() : it.key();
        if (!readTrack(r, where + ": track '" + it.key() + "'", it.value(), clip.length, track)) {
            return false;
        }
        clip.tracks.push_back(std::move(track));
    }
    return true;
}

} // namespace

ClipSetLoadResult parseClipSet(std::string_view text, const std::string& source) {
    Reader r{source, {}};
    ClipSetLoadResult result;
    const JsonText parsed = parseJsonText(text);
    if (!parsed.error.empty()) {
        result.error = source + ": " + parsed.error;
        return result;
    }
    const json& root = parsed.value;
    if (!root.is_object()) {
        result.error = source + ": a clip set must be a JSON object";
        return result;
    }
    auto set = std::make_shared<ClipSet>();
    set->source = source;
    // The stem becomes the lookup name in ClipLibrary::add: "clips/bird.json" gives "bird".
    set->name = std::filesystem::path(source).stem().string();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "models" && it.key() != "clips") {
            // The loop runs on after a failure, but Reader keeps the first message. The steps
            // below test r.error before doing any work.
            r.fail("", "unknown key '" + it.key() + "' (expected models, clips)");
        }
    }
    if (r.error.empty() && root.contains("models")) {
        const json& m = root["models"];
        if (!m.is_array()) {
            r.fail("", "'models' must be a list of model kinds");
        } else {
            for (const auto& kind : m) {
                if (!kind.is_string()) {
                    r.fail("", "'models' must be a list of model kinds");
                    break;
                }
                set->models.push_back(kind.get<std::string>());
            }
        }
    }
    if (r.error.empty() && (!root.contains("clips") || !root["clips"].is_object())) {
        r.fail("", "needs 'clips': an object of clips by name");
    }
    if (r.error.empty()) {
        for (auto it = root["clips"].begin(); it != root["clips"].end(); ++it) {
            auto clip = std::make_shared<AnimationClip>();
            if (!readClip(r, it.key(), it.value(), *clip)) {
                break;
            }
            set->clips.emplace(it.key(), std::move(clip));
        }
    }
    // The set is handed over only when nothing failed, so one bad clip rejects the whole file.
    if (!r.error.empty()) {
        result.error = r.error;
        return result;
    }
    result.set = std::move(set);
    return result;
}

ClipSetLoadResult loadClipSetFile(const std::string& path) {
    // Binary mode passes the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ClipSetLoadResult result;
        result.error = path + ": cannot be read";
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseClipSet(text.str(), path);
}

ClipLibrary::ClipLibrary(const std::filesystem::path& contentRoot)
    : folder_((contentRoot / "models" / "clips").string()) {}

std::shared_ptr<const ClipSet> ClipLibrary::get(std::string_view name) {
    // A null entry counts as found, which is why a failed or refused name is logged once and then
    // quietly returns null.
    if (auto it = sets_.find(name); it != sets_.end()) {
        return it->second;
    }
    std::shared_ptr<const ClipSet> set;
    // A name must be a single file name directly inside folder_, so separators are refused before
    // a path is built.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "..") {
        log("Clip set '" + std::string(name) + "' is not a valid name");
    } else {
        auto result = loadClipSetFile(folder_ + "/" + std::string(name) + ".json");
        if (result) {
            set = result.set;
        } else {
            log("Clip set '" + std::string(name) + "' not loaded: " + result.error);
        }
    }
    sets_.emplace(std::string(name), set);
    return set;
}

void ClipLibrary::warm(LoadWork& work, const std::string& name) {
    // Names get() refuses are left to it, to say so where they are used.
    if (sets_.count(name) != 0 || name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name == ".." || !work.firstAsk("clips:" + name)) {
        return;
    }
    // Both callables share this result: the first fills it, the second reads it. Only the second
    // touches sets_, and it captures `this`, so the library must outlive the queued work.
    auto result = std::make_shared<ClipSetLoadResult>();
    const std::string path = folder_ + "/" + name + ".json";
    work.onWorker(
        "clips", [result, path] { *result = loadClipSetFile(path); },
        [this, result, name](LoadWork&) {
            // get() or add() may have stored the name in the meantime; that entry wins and this
            // result is dropped without a log line.
            if (sets_.count(name) != 0) {
                return;
            }
            if (!*result) {
                log("Clip set '" + name + "' not loaded: " + result->error);
            }
            sets_.emplace(name, *result ? result->set : nullptr);
        });
}

void ClipLibrary::add(std::shared_ptr<const ClipSet> set) {
    if (set) {
        // std::move is only a cast here, so set->name is still readable as the key; the pointer is
        // emptied inside the assignment. An existing entry, null included, is replaced, while
        // holders of the old set keep it alive.
        sets_[set->name] = std::move(set);
    }
}

} // namespace engine
