#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace fuzz {

// One seeded change to a content file's text: byte flips, cuts, removed or repeated JSON
// values, numbers swapped for hostile ones, values buried in deep nesting. The same seed and
// text give the same result.
struct Mutation {
    std::string text;
    std::string what; // for the failure message
};
Mutation mutate(const std::string& text, std::uint64_t seed);

} // namespace fuzz
