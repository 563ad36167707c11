#pragma once

namespace app {

// Process-wide allocator settings; call first thing in main, before any thread starts.
void tuneAllocator();

} // namespace app
