#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultValue = 0.0f; // bools and triggers as 0 / 1
};

enum class ConditionTest { IsTrue, IsFalse, Equals, NotEquals, Greater, Less };

struct AnimatorCondition {
    std::size_t parameter = 0; // index into AnimatorController::parameters
    ConditionTest test = ConditionTest::IsTrue;
    float value = 0.0f;
};

struct AnimatorStateDescription {
    std::string name;
    std::string clip;
    float speed = 1.0f;
    bool loop = true; // otherwise the last frame holds
};

// A transition fires when all its conditions hold and, with an exit time, once the source
// state's normalised time has reached it (each loop, for looping states).
struct AnimatorTransition {
    int from = -1; // state index; -1 is any state
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    std::optional<float> exitTime;
    float duration = 0.25f; // seconds of cross-fade
    bool canTransitionToSelf = false;
};

// A state machine over the clips of one clip set (content/models/animators/<name>.json):
//   {"clips": "big_cat", "defaultState": "Idle",
//    "parameters": {"run": false, "speed": 0.0, "hits": 0, "attack": "trigger"},
//    "states": {"Idle": {"clip": "Idle", "speed": 1, "loop": true}, ...},
//    "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"param": "run"}],
//                     "duration": 0.2}, {"from": "Any", "to": "Hurt", ...}]}
// A condition is {"param": p} (a bool true, a trigger set) or with one of "equals",
// "notEquals", "greater", "less" and a value; "exitTime" is normalised time.
struct AnimatorController {
    std::string name;
    std::string source;
    std::string clipSet;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateDescription> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int findState(std::string_view state) const;
    int findParameter(std::string_view parameter) const;
};

struct AnimatorControllerLoadResult {
    std::shared_ptr<const AnimatorController> controller;
    std::string error; // "<file>: transition 2: ..." when empty
    explicit operator bool() const { return controller != nullptr; }
};

AnimatorControllerLoadResult parseAnimatorController(std::string_view jsonText,
                                                     const std::string& source);

// Controllers by name, read once from a content folder's models/animators; failures are logged
// once and read as missing. Animators find the one their world provides as a service.
class AnimatorControllerLibrary {
public:
    explicit AnimatorControllerLibrary(const std::filesystem::path& contentRoot);
    std::shared_ptr<const AnimatorController> get(std::string_view name);
    void add(std::shared_ptr<const AnimatorController> controller);

private:
    std::string folder_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

} // namespace engine
