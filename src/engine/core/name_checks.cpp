/*
 * Keeps one process-wide map from kind to check; adding a kind again replaces its check, and find
 * returns null for an unknown one.
 */
#include "engine/core/name_checks.h"

namespace engine {

NameChecks& NameChecks::instance() {
    static NameChecks checks;
    return checks;
}

void NameChecks::add(std::string kind, Check check) {
    checks_[std::move(kind)] = std::move(check);
}

const NameChecks::Check* NameChecks::find(std::string_view kind) const {
    auto it = checks_.find(kind);
    return it == checks_.end() ? nullptr : &it->second;
}

} // namespace engine
