// The library headers most of the code includes; the build precompiles them once per tree.
#pragma once

#include "engine/core/math.h"

#include <nlohmann/json.hpp>
