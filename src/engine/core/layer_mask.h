#pragma once

#include <cstdint>

namespace engine {

// One bit per layer (0..31), shared by physics queries and camera culling.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

} // namespace engine
