#pragma once

#include "engine/core/load_context.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace engine {

// An object entry with "variants": [{...}, ...] stands for one object per variant: the entry
// without its variants, with each variant's settings laid over it. A variant's plain settings
// replace the entry's; its components set fields on the entry's component of the same type or
// are added; its children are added after the entry's; its "edit" settings are laid over the
// entry's edit of the same path; its "remove" paths join the entry's.
//
bool hasVariants(const nlohmann::json& entry);
// One made entry per variant of an entry that has them.
std::vector<nlohmann::json> variantEntries(const nlohmann::json& entry, LoadContext& ctx);

// Lays `over` on `base` with the rules above (the merge of one variant).
void layOver(nlohmann::json& base, const nlohmann::json& over, LoadContext& ctx);

} // namespace engine
