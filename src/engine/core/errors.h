#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Thrown where a behaviour uses a scene reference that is not set or no longer exists. The world
// catches it around each callback and each sequence step, logs its one line and carries on: the
// current callback ends there, the next frame runs as usual.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A scene or template file that cannot be loaded; the message names file, object, component and
// field.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
