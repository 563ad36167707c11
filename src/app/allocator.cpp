#include "app/allocator.h"

#include <cstdlib> // defines __GLIBC__ on glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void tuneAllocator() {
#if defined(__GLIBC__)
    // glibc gives threads arenas of their own (up to eight per core) and keeps what each has
    // freed. Ours are short-lived workers (skin painting, font baking, navigation tiles) plus a
    // software GL's rasterizer threads, which hardly allocate; two arenas hold about 3 MB less
    // with no measurable cost.
    mallopt(M_ARENA_MAX, 2);
    // A software GL frees and retakes its binned triangles many times a frame; handing the top
    // of the heap back each time costs page faults for nothing (it is all taken again within
    // milliseconds). Up to 8 MB stays put: about a fifth less system time, no higher peak.
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

} // namespace app
