/*
 * Turns the JSON text of an animator into an AnimatorController and keeps the results by name.
 * read() checks the document while it builds, resolving state and parameter names to indices, so
 * the Animator can index directly at run time. A content error throws Failure from whatever depth
 * it is found at; parseAnimatorController() turns that into an error text, so no half-read
 * controller gets out. The library reads a file on the first get() of its name and answers later
 * calls from its map, failures included.
 */
#include "engine/animation/animator_controller.h"

#include "engine/core/decode_json.h"
#include "engine/core/log.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

using nlohmann::json;

// The index is what transitions and defaultState store. Here -1 means no such state, but in
// AnimatorTransition::from it means any state, so callers must tell the two apart.
int AnimatorController::findState(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index also addresses the Animator's values_, which is filled in the order of `parameters`.
int AnimatorController::findParameter(std::string_view parameter) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameter) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

// Not derived from std::exception, so a handler for that type would not catch it.
struct Failure {
    std::string message;
};

// Puts the place in front, as in "transition 2: condition 0: ..."; an empty `where` stands for the
// top level. As it does not return, code after a failed check can rely on what was checked.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw Failure{where.empty() ? what : where + ": " + what};
}

// Makes a misspelt key an error, where it would otherwise leave a default in force unnoticed. `j`
// must be an object, since other values have no keys to give; the callers check that first.
void onlyKeys(const json& j, const std::string& where, std::initializer_list<const char*> keys) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) {
            known = known || it.key() == k;
        }
        if (!known) {
            fail(where, "unknown key '" + it.key() + "'");
        }
    }
}

float number(const json& j, const std::string& where, const char* key) {
    if (!j.is_number()) {
        fail(where, std::string("'") + key + "' must be a number");
    }
    return j.get<float>();
}

// Turns one JSON condition into a test on a parameter index. The parameters must already be in
// `c`, because the lookup and the choice of fitting tests both depend on them.
AnimatorCondition readCondition(const AnimatorController& c, const json& j,
                                const std::string& where) {
    if (!j.is_object() || !j.contains("param") || !j["param"].is_string()) {
        fail(where, "needs 'param': a parameter name");
    }
    onlyKeys(j, where, {"param", "equals", "notEquals", "greater", "less"});
    const std::string name = j["param"].get<std::string>();
    const int p = c.findParameter(name);
    if (p < 0) {
        fail(where, "no parameter '" + name + "'");
    }
    AnimatorCondition cond;
    cond.parameter = static_cast<std::size_t>(p);
    const ParameterType type = c.parameters[cond.parameter].type;
    const bool numeric = type == ParameterType::Int || type == ParameterType::Float;
    int tests = 0;
    if (j.contains("equals") || j.contains("notEquals")) {
        const bool eq = j.contains("equals");
        const json& v = eq ? j["equals"] : j["notEquals"];
        ++tests;
        if (type == ParameterType::Bool && v.is_boolean()) {
            // A bool needs only two tests, so notEquals folds into them: equals true and notEquals
            // false give IsTrue, equals false and notEquals true give IsFalse.
            cond.test = (v.get<bool>() == eq) ? ConditionTest::IsTrue : ConditionTest::IsFalse;
        } else if (numeric && v.is_number()) {
            cond.test = eq ? ConditionTest::Equals : ConditionTest::NotEquals;
            cond.value = v.get<float>();
        } else {
            // A trigger ends up here whatever the value, as it can only be tested by naming it
            // without a comparison.
            fail(where, "'" + name + "' cannot be compared with " + shortJson(v));
        }
    }
    for (const char* key : {"greater", "less"}) {
        if (j.contains(key)) {
            ++tests;
            if (!numeric) {
                fail(where, "'" + std::string(key) + "' needs a number parameter, '" + name +
                                "' is not one");
            }
            cond.test =
                std::string(key) == "greater" ? ConditionTest::Greater : ConditionTest::Less;
            cond.value = number(j[key], where, key);
        }
    }
    // A range must be written as two conditions: greater 1 and less 5 in a single one count as 2
    // tests and fail.
    if (tests > 1) {
        fail(where, "one test per condition");
    }
    // Without a test a bool or trigger keeps the default IsTrue, so {"param": "run"} asks whether
    // run is set. A number has no such plain reading.
    if (tests == 0 && numeric) {
        fail(where, "a number parameter needs equals, notEquals, greater or less");
    }
    return cond;
}

// The order of the sections matters: parameters and states are read before defaultState and
// transitions, which refer to them by name. The first problem found ends the reading.
std::shared_ptr<AnimatorController> read(const json& root, const std::string& source) {
    if (!root.is_object()) {
        fail("", "an animator must be a JSON object");
    }
    onlyKeys(root, "", {"clips", "defaultState", "parameters", "states", "transitions"});
    auto c = std::make_shared<AnimatorController>();
    c->source = source;
    // The file name without folder and extension, so animators/cat.json gives "cat". add() files a
    // controller under this name.
    c->name = std::filesystem::path(source).stem().string();
    if (root.contains("clips")) {
        if (!root["clips"].is_string()) {
            fail("", "'clips' must name a clip set");
        }
        c->clipSet = root["clips"].get<std::string>();
    }
    if (root.contains("parameters")) {
        const json& ps = root["parameters"];
        if (!ps.is_object()) {
            fail("", "'parameters' must be an object of names and default values");
        }
        // nlohmann::json keeps object keys sorted, so indices follow the names and not the order
        // in the file: run, hits and attack become attack 0, hits 1 and run 2.
        for (auto it = ps.begin(); it != ps.end(); ++it) {
            AnimatorParameter p;
            p.name = it.key();
            const json& v = it.value();
            // The spelling of the default picks the type: 0 makes an Int and 0.0 a Float. The test
            // for whole numbers has to come before is_number(), which is true for them as well.
            if (v.is_boolean()) {
                p.type = ParameterType::Bool;
                p.defaultValue = v.get<bool>() ? 1.0f : 0.0f;
            } else if (v.is_number_integer()) {
                p.type = ParameterType::Int;
                p.defaultValue = v.get<float>();
            } else if (v.is_number()) {
                p.type = ParameterType::Float;
                p.defaultValue = v.get<float>();
            } else if (v == "trigger") {
                // The default value stays 0, so a trigger starts unset. Other strings go on to the
                // error below.
                p.type = ParameterType::Trigger;
            } else {
                fail("parameter '" + p.name + "'",
                     "must be true/false, a whole number, a number or \"trigger\"");
            }
            c->parameters.push_back(std::move(p));
        }
    }
    // An empty set is refused too, because the Animator needs a state to enter on its first tick.
    if (!root.contains("states") || !root["states"].is_object() || root["states"].empty()) {
        fail("", "needs 'states': an object of states by name");
    }
    for (auto it = root["states"].begin(); it != root["states"].end(); ++it) {
        const std::string where = "state '" + it.key() + "'";
        const json& s = it.value();
        if (!s.is_object()) {
            fail(where, "must be an object");
        }
        onlyKeys(s, where, {"clip", "speed", "loop"});
        AnimatorStateDescription d;
        d.name = it.key();
        // A state plays the clip of its own name unless 'clip' names another. Whether the clip
        // exists is not known here; the Animator reports a missing one when it loads.
        d.clip = it.key();
        if (s.contains("clip")) {
            if (!s["clip"].is_string()) {
                fail(where, "'clip' must be a clip name");
            }
            d.clip = s["clip"].get<std::string>();
        }
        if (s.contains("speed")) {
            d.speed = number(s["speed"], where, "speed");
        }
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) {
                fail(where, "'loop' must be true or false");
            }
            d.loop = s["loop"].get<bool>();
        }
        c->states.push_back(std::move(d));
    }
    if (!root.contains("defaultState") || !root["defaultState"].is_string()) {
        fail("", "needs 'defaultState': a state name");
    }
    c->defaultState = c->findState(root["defaultState"].get<std::string>());
    if (c->defaultState < 0) {
        fail("", "'defaultState' names no state");
    }
    if (root.contains("transitions")) {
        const json& ts = root["transitions"];
        if (!ts.is_array()) {
            fail("", "'transitions' must be a list");
        }
        // A list, unlike states and parameters, because order counts: the Animator takes the first
        // transition that fits.
        for (std::size_t i = 0; i < ts.size(); ++i) {
            const std::string where = "transition " + std::to_string(i);
            const json& t = ts[i];
            if (!t.is_object()) {
                fail(where, "must be an object");
            }
            onlyKeys(t, where,
                     {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"});
            AnimatorTransition tr;
            if (!t.contains("from") || !t["from"].is_string() || !t.contains("to") ||
                !t["to"].is_string()) {
                fail(where, "needs 'from' (a state or \"Any\") and 'to' (a state)");
            }
            const std::string from = t["from"].get<std::string>();
            // "Any" is a reserved word here and becomes -1 without a lookup, so a state of that
            // name cannot be chosen as a source. The next check lets this -1 through and rejects
            // the one findState() gives for an unknown name.
            tr.from = from == "Any" ? -1 : c->findState(from);
            if (from != "Any" && tr.from < 0) {
                fail(where, "'from' names no state: '" + from + "'");
            }
            tr.to = c->findState(t["to"].get<std::string>());
            if (tr.to < 0) {
                fail(where, "'to' names no state: '" + t["to"].get<std::string>() + "'");
            }
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array()) {
                    fail(where, "'conditions' must be a list");
                }
                for (std::size_t k = 0; k < t["conditions"].size(); ++k) {
                    tr.conditions.push_back(readCondition(
                        *c, t["conditions"][k], where + ": condition " + std::to_string(k)));
                }
            }
            // Left out, the optional stays empty and the exit time check passes at once; a written
            // 0 is a real exit time.
            if (t.contains("exitTime")) {
                tr.exitTime = number(t["exitTime"], where, "exitTime");
            }
            if (t.contains("duration")) {
                tr.duration = number(t["duration"], where, "duration");
                // 0 is allowed and switches without a fade.
                if (tr.duration < 0.0f) {
                    fail(where, "'duration' cannot be negative");
                }
            }
            if (t.contains("canTransitionToSelf")) {
                if (!t["canTransitionToSelf"].is_boolean()) {
                    fail(where, "'canTransitionToSelf' must be true or false");
                }
                tr.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
            }
            if (tr.conditions.empty() && !tr.exitTime) {
                fail(where, "needs conditions or an exit time, or it would fire every frame");
            }
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

} // namespace

// The result holds either a controller or an error that starts with `source`.
AnimatorControllerLoadResult parseAnimatorController(std::string_view text,
                                                     const std::string& source) {
    AnimatorControllerLoadResult result;
    const JsonText parsed = parseJsonText(text);
    if (!parsed.error.empty()) {
        result.error = source + ": " + parsed.error;
        return result;
    }
    const json& root = parsed.value;
    // Only Failure is caught, so read() has to test the type of a value before taking it out. An
    // exception from the JSON library would go on to the caller.
    try {
        result.controller = read(root, source);
    } catch (const Failure& f) {
        result.error = source + ": " + f.message;
    }
    return result;
}

// Only builds the path; the folder is not touched before get().
AnimatorControllerLibrary::AnimatorControllerLibrary(const std::filesystem::path& contentRoot)
    : folder_((contentRoot / "models" / "animators").string()) {}

// A null entry counts as found: a name that failed gives null again without a second read or log
// line.
std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::get(std::string_view name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) {
        return it->second;
    }
    std::shared_ptr<const AnimatorController> found;
    const std::string path = folder_ + "/" + std::string(name) + ".json";
    // A name stands for a file directly in folder_; with a slash or backslash it could point into
    // another folder.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) {
        log("Animator '" + std::string(name) + "' is not a valid name");
    } else if (std::ifstream in(path, std::ios::binary); !in) {
        log("Animator '" + std::string(name) + "' not loaded: " + path + ": cannot be read");
    } else {
        // `in` was opened in the condition above and is still in scope in this branch.
        std::ostringstream text;
        text << in.rdbuf();
        auto result = parseAnimatorController(text.str(), path);
        if (result) {
            found = result.controller;
        } else {
            log("Animator '" + std::string(name) + "' not loaded: " + result.error);
        }
    }
    // Stored even when null, which is what keeps a failure from being tried again. Later changes
    // to the file are not picked up.
    controllers_.emplace(std::string(name), found);
    return found;
}

// Replaces an entry of the same name, a remembered failure included. Animators that already hold
// the former controller keep it until they load again.
void AnimatorControllerLibrary::add(std::shared_ptr<const AnimatorController> controller) {
    if (controller) {
        // std::move by itself moves nothing: the name is read before the assignment empties
        // `controller`.
        controllers_[controller->name] = std::move(controller);
    }
}

} // namespace engine
