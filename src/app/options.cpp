/*
 * Turns the argument list into filled options, or into one message that says why it cannot be
 * used. A single pass reads the arguments from left to right, and a flag with a value also
 * consumes the argument after it. Values are checked as they are read, but the rules between flags
 * wait until the pass is over, so the order of the flags does not matter to them. The first
 * failure ends the parse, and the caller must look at the error first, because the options may be
 * half filled by then.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>

namespace app {

namespace {

// Succeeds only when the whole text is the number: "12" passes, "12x" and "" do not. The type of
// out sets the range and the sign, so "-1" is refused for an unsigned seed. On failure out may
// already have been written, so callers must not use it then.
template <class T> bool parseNumber(const std::string& text, T& out) {
    if (text.empty()) {
        return false;
    }
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        out = static_cast<T>(std::strtod(text.c_str(), &end));
        return end == text.c_str() + text.size();
    } else {
        // Unlike strtod, from_chars skips no leading spaces and accepts no plus sign, so " 5" and
        // "+5" fail here.
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && ptr == text.data() + text.size();
    }
}

// A --set value spelled as a whole number ("-12", "0042") that an int cannot hold: stored, it would
// turn into text that reads as 0.
bool wholeNumberOutOfRange(const std::string& text) {
    // Index of the first digit: 1 after a minus sign, otherwise 0. A lone "-" or an empty text has
    // nothing from there on and counts as text, not as a number.
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits ||
        text.find_first_not_of("0123456789", digits) != std::string::npos) {
        return false;
    }
    std::int32_t number = 0;
    // Only digits are left at this point, so the parse can fail for range alone: "2147483648"
    // gives true, while "-2147483648" and "0042" fit and give false.
    return !parseNumber(text, number);
}

// A flag that would change what a replay must take from its recording.
const char* replayClash(const Options& o) {
    // Names the first clashing flag in the order tested, or nullptr when there is none. --frames,
    // --content and --headless are not tested, because they may accompany a replay.
    if (o.replay.empty()) {
        return nullptr;
    }
    if (!o.record.empty()) {
        return "--record";
    }
    if (o.autoplay) {
        return "--autoplay";
    }
    // The scene and the seed have defaults that could also be typed by hand, so separate flags
    // remember whether they were given.
    if (o.sceneGiven) {
        return "--scene";
    }
    if (o.seedGiven) {
        return "--seed";
    }
    if (o.frameTime) {
        return "--frame-time";
    }
    if (!o.sets.empty()) {
        return "--set";
    }
    if (!o.settingsPath.empty()) {
        return "--settings";
    }
    return nullptr;
}

} // namespace

// The text is kept by hand beside the parser: a new flag, a changed default or a changed limit
// (such as quest 18) has to be edited here as well.
std::string usage() {
    return "Usage: prowl [options]\n"
           "  --headless            no window, no audio (tests, benchmarks, bots)\n"
           "  --scene NAME          first scene to open (default MainMenu)\n"
           "  --frames N            run N frames, then exit 0\n"
           "  --frame-time S        advance every frame by S seconds instead of the clock\n"
           "  --seed N              seed of the game's random source\n"
           "  --settings PATH       stored settings database (default: the user's data folder)\n"
           "  --set KEY=VALUE       write a stored setting before the first scene (repeatable);\n"
           "                        a whole number is stored as an int, anything else as text\n"
           "  --screenshot PATH     write the last drawn frame to PATH as PNG\n"
           "  --size WxH            window size (default 1280x720)\n"
           "  --fullscreen          start full screen\n"
           "  --offline-ok          keep playing while the device is offline (no pause notice)\n"
           "  --front-door          with --autoplay: from the consent screen through the menu\n"
           "                        and the loading screen into the level\n"
           "  --timing              log the start-up's stages as a table once the first scene\n"
           "                        has taken input\n"
           "  --content DIR         content folder: scenes, templates, models, clips and\n"
           "                        animators (default: the game's content/)\n"
           "  --check-content       validate every scene and template, then exit\n"
           "  --list-components     print every component's fields (type, default, range,\n"
           "                        help) and operations, then exit\n"
           "  --record FILE         record the session to FILE as it is played\n"
           "  --replay FILE         play a recording again (its seed, scene, screen, settings,\n"
           "                        frame times and input only; the save is not touched) and\n"
           "                        check the game matches it frame by frame: exit 0 when it\n"
           "                        does, 1 naming the first frame that differs\n"
           "  --autoplay            the game plays itself through its inputs, quest after quest,\n"
           "                        then free roam; exit 0 only when every quest succeeded\n"
           "  --quests A-B          with --autoplay: play career quests A to B (or just A); 18 is\n"
           "                        free roam. The store starts at quest A with the tutorial done\n"
           "  --report PATH         with --autoplay: write a JSON summary; each quest that does "
           "not\n"
           "                        succeed leaves its last log lines and a screenshot beside it\n"
           "  --free-roam S         with --autoplay: game seconds of free roam after the career\n"
           "  --die-once            with --autoplay: lose the first quest once on purpose, then\n"
           "                        play it again from the game-over panel's RESTART\n"
           "  --help                this text\n"
           "Keys while playing: F12 screenshot, F11 full screen, F3 collider view, Esc back,\n"
           "  F9 save the whole session so far as a recording next to the settings file; a\n"
           "  windowed --replay of it runs ahead undrawn to 5 minutes before the F9, then plays\n"
           "  in real time.\n";
}

// A repeated flag overwrites its earlier value, except --set, which adds a pair each time and
// keeps their order.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Stores the message in r and returns a copy of r, so "return fail(...)" leaves the parser
    // with the error set.
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the next argument, so the loop does not read the value as a flag. It takes
        // whatever stands there, even a text starting with "--", and returns false without
        // touching out when nothing is left.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--list-components") {
            o.listComponents = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--offline-ok") {
            o.offlineOk = true;
        } else if (a == "--front-door") {
            o.frontDoor = true;
        } else if (a == "--timing") {
            o.timing = true;
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) {
                return fail("--scene needs a scene name");
            }
            o.sceneGiven = true;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 0) {
                return fail("--frames needs a whole number of frames, 0 or more");
            }
            o.frames = n;
        } else if (a == "--frame-time") {
            float s = 0.0f;
            // Written as a negated range so that NaN, which strtod reads from "nan", is refused
            // too: every comparison with NaN is false.
            if (!value(v) || !parseNumber(v, s) || !(s > 0.0f && s <= 1.0f)) {
                return fail("--frame-time needs seconds between 0 and 1, e.g. 0.016");
            }
            o.frameTime = s;
        } else if (a == "--seed") {
            if (!value(v) || !parseNumber(v, o.seed)) {
                return fail("--seed needs a whole number");
            }
            o.seedGiven = true;
        } else if (a == "--settings") {
            // An empty path means "not given" in the options, so an explicit empty one is refused
            // rather than taken for the default.
            if (!value(o.settingsPath) || o.settingsPath.empty()) {
                return fail("--settings needs a file path");
            }
        } else if (a == "--set") {
            // Splits at the first "=", so "A=B=C" stores "B=C" under "A". An empty key is refused,
            // an empty value is allowed.
            const auto eq = value(v) ? v.find('=') : std::string::npos;
            if (eq == std::string::npos || eq == 0) {
                return fail("--set needs KEY=VALUE");
            }
            if (wholeNumberOutOfRange(v.substr(eq + 1))) {
                return fail("--set " + v + ": a whole number must be between -2147483648 and " +
                            "2147483647");
            }
            o.sets.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) {
                return fail("--screenshot needs a file path");
            }
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) {
                return fail("--record needs a file path");
            }
        } else if (a == "--replay") {
            if (!value(o.replay) || o.replay.empty()) {
                return fail("--replay needs a recording file");
            }
        } else if (a == "--content") {
            if (!value(o.contentRoot) || o.contentRoot.empty()) {
                return fail("--content needs a folder");
            }
        } else if (a == "--size") {
            // For "1280x720" the "x" is at 4, giving "1280" and "720". The limits are tested last,
            // after both halves have parsed, and the || chain stops at the first failure.
            const auto x = value(v) ? v.find('x') : std::string::npos;
            if (x == std::string::npos || !parseNumber(v.substr(0, x), o.width) ||
                !parseNumber(v.substr(x + 1), o.height) || o.width < 160 || o.height < 120 ||
                o.width > 16384 || o.height > 16384) {
                return fail("--size needs WIDTHxHEIGHT, e.g. 1280x720");
            }
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--quests") {
            int first = 0, last = 0;
            bool ok = value(v);
            if (ok) {
                // Without a dash, substr(0, npos) is the whole text and last is read from it as
                // well, so "5" means 5 to 5. "2-7" gives 2 and 7, while "-3" and "3-" leave an
                // empty half that does not parse.
                const auto dash = v.find('-');
                ok = parseNumber(v.substr(0, dash), first) &&
                     parseNumber(dash == std::string::npos ? v : v.substr(dash + 1), last);
            }
            if (!ok || first < 0 || last < first || last > 18) {
                return fail("--quests needs A-B or A, quests 0 to 18, e.g. --quests 2-7");
            }
            o.firstQuest = first;
            o.lastQuest = last;
        } else if (a == "--report") {
            if (!value(o.report) || o.report.empty()) {
                return fail("--report needs a file path");
            }
        } else if (a == "--die-once") {
            o.dieOnce = true;
        } else if (a == "--free-roam") {
            double s = 0.0;
            if (!value(v) || !parseNumber(v, s) || s < 0.0) {
                return fail("--free-roam needs game seconds, 0 or more");
            }
            o.freeRoamSeconds = s;
        } else {
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    // From here on the rules between flags are checked, now that it is known which ones were
    // given.
    if (const char* clash = replayClash(o)) {
        return fail(std::string("--replay takes the session from the recording: leave out ") +
                    clash);
    }
    // The optionals are tested for being set, not for their value, so "--quests 0" and
    // "--free-roam 0" count as given. These flags cannot join a replay either, since --autoplay
    // clashes with it.
    if (!o.autoplay && (o.firstQuest || !o.report.empty() || o.freeRoamSeconds || o.dieOnce)) {
        return fail("--quests, --report, --free-roam and --die-once go with --autoplay");
    }
    // A range of quests and the walk through the front door exclude each other.
    if (o.frontDoor && (!o.autoplay || o.firstQuest)) {
        return fail("--front-door goes with --autoplay and without --quests");
    }
    if (o.headless && !o.screenshot.empty()) {
        return fail("--screenshot needs a drawn frame: leave out --headless");
    }
    return r;
}

} // namespace app
