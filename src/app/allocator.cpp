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
#endif
}

} // namespace app
