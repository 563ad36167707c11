/*
 * Turns a text and a seed into one damaged version of that text. The seed starts a generator whose
 * first draw chooses between overwriting bytes, cutting the end off and editing the parsed JSON
 * tree, and the later draws settle the details. They all come from that one generator, so adding
 * or reordering draws changes what a given seed produces. Tree edits that need text the JSON
 * library would not write put a placeholder string in the tree and swap it for the raw text after
 * the dump.
 */
#include "content_mutator.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace fuzz {

namespace {

using Rng = std::mt19937_64;
using json = nlohmann::json;

// Written into the JSON as a string, then replaced by raw text a JSON value cannot hold.
const std::string kMarker = "\"@@raw@@\"";

// n must be at least 1: with 0, n - 1 wraps round to the largest size_t.
std::size_t pick(Rng& rng, std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
}

// Every value of the document with the container that holds it.
struct Node {
    json* value;
    json* parent;
    std::string key; // in an object parent
    std::size_t index = 0;
};

// Depth first, each holder before what it holds, so the root comes first, with a null parent. The
// pointers reach into the document itself, so adding or removing values can leave them dangling.
void collect(json& j, json* parent, const std::string& key, std::size_t index,
             std::vector<Node>& out) {
    out.push_back({&j, parent, key, index});
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            collect(it.value(), &j, it.key(), 0, out);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            collect(j[i], &j, {}, i, out);
        }
    }
}

std::string hostileNumber(Rng& rng) {
    // Kept as text because a double cannot hold 1e400. 2147483648 and -2147483649 lie just outside
    // a 32-bit int.
    static const char* values[] = {"1e400",      "-1e400",   "2147483648", "-2147483649",
                                   "4294967296", "1e9",      "2147483647", "65536",
                                   "200",        "-1",       "0",          "1e-300",
                                   "1.5",        "-0.0",     "1e30",       "9223372036854775808",
                                   "99",         "\"lots\"", "null",       "true",
                                   "[]",         "{}",       "\"\""};
    return values[pick(rng, std::size(values))];
}

Mutation flipBytes(std::string text, Rng& rng) {
    const std::size_t flips = 1 + pick(rng, 4);
    for (std::size_t i = 0; i < flips && !text.empty(); ++i) {
        text[pick(rng, text.size())] = static_cast<char>(pick(rng, 256));
    }
    return {std::move(text), "byte flips"};
}

Mutation truncate(std::string text, Rng& rng) {
    text.resize(text.empty() ? 0 : pick(rng, text.size()));
    return {std::move(text), "cut at " + std::to_string(text.size())};
}

Mutation changeTree(const std::string& text, Rng& rng) {
    // With exceptions off, a failed parse comes back as a discarded value, and such text gets byte
    // flips instead.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        return flipBytes(text, rng);
    }
    std::vector<Node> nodes;
    collect(doc, nullptr, {}, 0, nodes);
    Node n = nodes[pick(rng, nodes.size())];
    std::string raw;
    std::string what;
    switch (pick(rng, 5)) {
    case 0: // delete
        if (n.parent && n.parent->is_object()) {
            n.parent->erase(n.key);
        } else if (n.parent) {
            n.parent->erase(n.index);
        }
        what = "removed a value";
        break;
    case 1: // duplicate, in place or many times over
        if (n.parent && n.parent->is_array()) {
            // Copied first, since push_back may move the array's items and leave n.value dangling.
            const json copy = *n.value;
            const std::size_t times = pick(rng, 4) == 0 ? 2000 : 1;
            for (std::size_t i = 0; i < times; ++i) {
                n.parent->push_back(copy);
            }
            what = "repeated a list item " + std::to_string(times) + " times";
        } else if (n.value->is_object() && !n.value->empty()) {
            (*n.value)["copy"] = n.value->begin().value();
            what = "copied a member";
        }
        break;
    case 2: // a hostile number (or not a number at all)
        raw = hostileNumber(rng);
        *n.value = "@@raw@@";
        what = "value became " + raw;
        break;
    case 3: { // deep nesting
        // One time in three 100000 levels, otherwise 1 to 400.
        const std::size_t depth = pick(rng, 3) == 0 ? 100000 : 1 + pick(rng, 400);
        raw = std::string(depth, '[') + "1" + std::string(depth, ']');
        *n.value = "@@raw@@";
        what = "value nested " + std::to_string(depth) + " deep";
        break;
    }
    default: // a long name
        raw = "\"" + std::string(200 + pick(rng, 200), 'n') + "\"";
        *n.value = "@@raw@@";
        what = "value became a long string";
        break;
    }
    std::string out = doc.dump();
    // The marker includes the quotes the dump puts round the placeholder, so they go too and 1e400
    // ends up as a bare number.
    if (const auto at = out.find(kMarker); at != std::string::npos) {
        out.replace(at, kMarker.size(), raw);
    }
    return {std::move(out), what};
}

} // namespace

Mutation mutate(const std::string& text, std::uint64_t seed) {
    Rng rng(seed);
    // Four of the six draws go to the tree edits.
    switch (pick(rng, 6)) {
    case 0:
        return flipBytes(text, rng);
    case 1:
        return truncate(text, rng);
    default:
        return changeTree(text, rng);
    }
}

} // namespace fuzz
