#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Cheap CPU particles drawn as camera-facing dots: falling snow in a box round the object,
// bursts of hit sparks, drifting dust. `kind` ("snow", "sparks", "dust") fills in every field the
// scene file does not set itself, whatever order the file lists them in. Time is scaled game time,
// so a paused game freezes them; the motion has its own random source and leaves the game's alone.
class ParticleEmitter : public Component {
public:
    void awake() override;
    void update() override;

    // Takes the kind's values for every field not set from a file yet; unknown kinds are logged.
    void setKind(const std::string& kind);
    void play() { playing_ = true; }
    // Particles a second while playing (negative counts as 0).
    void setRate(float rate) { rate_ = rate > 0.0f ? rate : 0.0f; }
    void stop() { playing_ = false; }
    // Adds `count` particles at once (a hit).
    void emit(int count);
    void clear() { particles_.clear(); }
    std::size_t aliveCount() const { return particles_.size(); }
    // Advances by `dt` seconds; update() calls it with the frame time.
    void simulate(float dt);
    void appendTo(std::vector<Particle>& out) const;

    std::string kind_;
    float rate_ = 10.0f; // per second while playing
    int burst_ = 0;      // emitted once when it wakes
    float lifetime_ = 2.0f;
    float speed_ = 1.0f;
    float spread_ = 1.0f; // 0 straight along the object's up, 1 any direction
    float size_ = 0.1f;
    Vec4 colour_{1.0f};
    Vec3 gravity_{0.0f};
    Vec3 area_{0.0f}; // half extents of the box particles start in
    int maxParticles_ = 500;
    bool playing_ = true;
    bool fade_ = true;
    bool additive_ = false;
    unsigned fileFields_ = 0; // bits of the fields a scene file set

private:
    struct Live {
        Vec3 position;
        Vec3 velocity;
        float age;
        float life;
    };
    float random01();
    void spawn();

    bool kindApplied_ = false;
    std::vector<Live> particles_;
    float pending_ = 0.0f;
    std::uint32_t seed_ = 0x9e3779b9u;
};

} // namespace engine
