/*
 * Moves an object vertically onto the terrain, through the scene operation or after each frame
 * when follow is set.
 */
#include "engine/runtime/ground_snap.h"

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/runtime/terrain.h"

namespace engine {

PROWL_COMPONENT(GroundSnap) {
    t.field("offset", &GroundSnap::offset_)
        .help("Metres above the terrain the object is put at when it wakes.")
        .field("follow", &GroundSnap::follow_)
        .help("Keeps it on the ground after every frame's moves.")
        .op("Snap", &GroundSnap::snap);
}

void GroundSnap::lateUpdate() {
    if (follow_) {
        snap();
    }
}

void GroundSnap::snap() {
    Vec3 p = transform().position();
    // The last argument is the present height less the offset; if it comes back unchanged, y stays
    // as it was.
    p.y = Terrain::groundHeight(world(), p.x, p.z, p.y - offset_) + offset_;
    transform().setPosition(p);
}

} // namespace engine
