#pragma once

#include <string>

namespace engine {

// Every registered component with its fields (type, default, allowed range, help) and
// operations, as `prowl --list-components` prints it for scene authors.
std::string componentReference();

} // namespace engine
