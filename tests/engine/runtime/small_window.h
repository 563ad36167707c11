#pragma once

#include "engine/runtime/runtime.h"

// A runtime with a small window through SDL's offscreen driver: enough for events to be pumped
// and frames drawn, cheap to draw.
inline engine::RuntimeOptions smallWindow() {
    engine::RuntimeOptions options;
    options.window = true;
    options.width = 320;
    options.height = 180;
    return options;
}
