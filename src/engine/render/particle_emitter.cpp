/*
 * Registers the emitter's loadable fields and runs its particles on the CPU. While a scene loads,
 * tracked properties record a bit in fileFields_, and setKind() fills in just the fields whose bit
 * is clear. awake() seeds the random source and gives the first burst; update() then passes the
 * frame time to simulate(), which moves, ages and drops particles before emitting new ones. New
 * particles go through spawn(), which enforces maxParticles_, and appendTo() turns the living ones
 * into drawable particles.
 */
#include "engine/render/particle_emitter.h"

#include "engine/core/log.h"
#include "engine/core/name_checks.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A set bit means the scene file has claimed the field, so a kind must leave it alone. A new field
// of this sort needs a bit here, a column in KindDefaults, a tracked property and a pick in
// setKind().
enum FieldBit : unsigned {
    kRate = 1u << 0,
    kLifetime = 1u << 1,
    kSpeed = 1u << 2,
    kSpread = 1u << 3,
    kSize = 1u << 4,
    kColour = 1u << 5,
    kGravity = 1u << 6,
    kArea = 1u << 7,
    kAdditive = 1u << 8,
};

template <class M> auto tracked(M ParticleEmitter::*member, unsigned bit) {
    return [member, bit](ParticleEmitter& e, const nlohmann::json& j, LoadContext& ctx) {
        decode(j, e.*member, ctx);
        e.fileFields_ |= bit;
    };
}

} // namespace

PROWL_COMPONENT(ParticleEmitter) {
    // The setter runs setKind() as the key is read. With kind snow and rate 50 in the file, a rate
    // read earlier is shielded by its bit, and one read later overwrites the 120 from the table.
    t.property("kind",
               [](ParticleEmitter& e, const nlohmann::json& j, LoadContext& ctx) {
                   std::string kind;
                   decode(j, kind, ctx);
                   e.setKind(kind);
               })
        .shows(&ParticleEmitter::kind_)
        .names("particle kind")
        .help("Starting values for the rest: snow, sparks or dust.")
        .property("rate", tracked(&ParticleEmitter::rate_, kRate))
        .shows(&ParticleEmitter::rate_)
        .atLeast(0)
        .help("Particles emitted per second while playing.")
        .field("burst", &ParticleEmitter::burst_)
        .range(0, 100000)
        .clampOnLoad()
        .help("Particles emitted at once when the emitter starts.")
        .property("lifetime", tracked(&ParticleEmitter::lifetime_, kLifetime))
        .shows(&ParticleEmitter::lifetime_)
        .atLeast(0)
        .help("Seconds a particle lives, give or take a quarter.")
        .property("speed", tracked(&ParticleEmitter::speed_, kSpeed))
        .shows(&ParticleEmitter::speed_)
        .property("spread", tracked(&ParticleEmitter::spread_, kSpread))
        .shows(&ParticleEmitter::spread_)
        .range(0, 1)
        .help("0 emits straight up the object's axis, 1 in every direction.")
        .property("size", tracked(&ParticleEmitter::size_, kSize))
        .shows(&ParticleEmitter::size_)
        .atLeast(0)
        .property("colour", tracked(&ParticleEmitter::colour_, kColour))
        .shows(&ParticleEmitter::colour_)
        .property("gravity", tracked(&ParticleEmitter::gravity_, kGravity))
        .shows(&ParticleEmitter::gravity_)
        .property("area", tracked(&ParticleEmitter::area_, kArea))
        .shows(&ParticleEmitter::area_)
        .field("maxParticles", &ParticleEmitter::maxParticles_)
        .range(0, 100000)
        .clampOnLoad()
        .help("Most particles alive at once. More would not fit in memory.")
        .field("playing", &ParticleEmitter::playing_)
        .field("fade", &ParticleEmitter::fade_)
        .property("additive", tracked(&ParticleEmitter::additive_, kAdditive))
        .shows(&ParticleEmitter::additive_)
        .op("Play", &ParticleEmitter::play)
        .op("Stop", &ParticleEmitter::stop)
        .op("Emit", &ParticleEmitter::emit)
        .op("SetRate", &ParticleEmitter::setRate);
}

namespace {

struct KindDefaults {
    const char* name;
    float rate, lifetime, speed, spread, size;
    Vec4 colour;
    Vec3 gravity, area;
    bool playing, additive;
};

const KindDefaults kKinds[] = {
    // Snow falls through a wide box round the object (put it above the player).
    // A negative speed throws along -up: a steady fall with a little drift.
    {"snow",
     120.0f,
     8.0f,
     -1.2f,
     0.25f,
     0.08f,
     {1, 1, 1, 0.9f},
     {0, 0, 0},
     {25, 2, 25},
     true,
     false},
    // Sparks: nothing steady, a burst on Emit, thrown out and pulled down.
    {"sparks",
     0.0f,
     0.45f,
     5.0f,
     1.0f,
     0.06f,
     {1, 0.8f, 0.35f, 1},
     {0, -9.8f, 0},
     {0, 0, 0},
     true,
     true},
    // Dust: a slow puff that drifts up and fades.
    {"dust",
     8.0f,
     1.6f,
     0.4f,
     1.0f,
     0.35f,
     {0.75f, 0.72f, 0.68f, 0.45f},
     {0, 0.15f, 0},
     {0.4f, 0.05f, 0.4f},
     true,
     false},
};

// An empty result means the name is known. Otherwise the message lists the table's names, as in:
// no particle kind 'rain' (snow, sparks, dust).
std::string checkKindName(std::string_view kind, GameObject&) {
    std::string known;
    for (const KindDefaults& candidate : kKinds) {
        if (kind == candidate.name) {
            return {};
        }
        known += (known.empty() ? "" : ", ") + std::string(candidate.name);
    }
    return "no particle kind '" + std::string(kind) + "' (" + known + ")";
}

[[maybe_unused]] const bool kindCheckRegistered =
    (NameChecks::instance().add("particle kind", checkKindName), true);

} // namespace

void ParticleEmitter::setKind(const std::string& kind) {
    const KindDefaults* k = nullptr;
    for (const KindDefaults& candidate : kKinds) {
        if (kind == candidate.name) {
            k = &candidate;
        }
    }
    // Stored and marked as applied even when the name is unknown, so awake() does not look it up
    // and log it a second time.
    kind_ = kind;
    kindApplied_ = true;
    if (k == nullptr) {
        log("ParticleEmitter: no kind '" + kind + "'");
        return;
    }
    // Values set in code, such as by setRate(), carry no bit, so a later setKind() replaces them.
    const auto pick = [this](auto& field, unsigned bit, const auto& value) {
        if ((fileFields_ & bit) == 0) {
            field = value;
        }
    };
    pick(rate_, kRate, k->rate);
    pick(lifetime_, kLifetime, k->lifetime);
    pick(speed_, kSpeed, k->speed);
    pick(spread_, kSpread, k->spread);
    pick(size_, kSize, k->size);
    pick(colour_, kColour, k->colour);
    pick(gravity_, kGravity, k->gravity);
    pick(area_, kArea, k->area);
    pick(additive_, kAdditive, k->additive);
}

void ParticleEmitter::awake() {
    // Different emitters must not move in step, so each object seeds its own; by creation order,
    // not address, so a replay draws the same snow as the session it replays.
    seed_ ^= static_cast<std::uint32_t>((gameObject().serial() * 0x9E3779B97F4A7C15ull) >> 32);
    // This does happen: for serial 1 the shifted product is 0x9E3779B9, the same as the starting
    // seed, and the XOR gives 0.
    if (seed_ == 0) {
        seed_ = 1; // xorshift stays at zero
    }
    // Covers a kind_ assigned directly, without setKind(). It has to come before the snow fill
    // below, which uses the rate and lifetime it sets.
    if (!kind_.empty() && !kindApplied_) {
        setKind(kind_);
    }
    if (kind_ == "snow") {
        // Start with a full sky rather than an empty one filling up.
        for (int i = 0; i < static_cast<int>(rate_ * lifetime_ * 0.5f); ++i) {
            spawn();
            // A cap of 0 or less lets spawn() add nothing, and back() on an empty vector is
            // undefined.
            if (particles_.empty()) {
                break;
            }
            Live& p = particles_.back();
            // A random age moves the flake on along its path. The table's 120 a second for 8
            // seconds gives 480 flakes, just under the default cap of 500.
            p.age = random01() * p.life;
            p.position += p.velocity * p.age;
        }
    }
    emit(burst_);
}

void ParticleEmitter::update() {
    simulate(world().time().deltaTime);
}

float ParticleEmitter::random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::spawn() {
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles_, 0)) {
        return;
    }
    const Transform& t = transform();
    const Vec3 local{(random01() * 2.0f - 1.0f) * area_.x, (random01() * 2.0f - 1.0f) * area_.y,
                     (random01() * 2.0f - 1.0f) * area_.z};
    // A direction in a cone round the object's up axis; spread 1 covers the whole sphere.
    const float cosTheta = 1.0f - random01() * 2.0f * std::clamp(spread_, 0.0f, 1.0f);
    // With snow's spread of 0.25 cosTheta runs from 1 down to 0.5, a cone of up to 60 degrees from
    // the axis. The max keeps rounding from putting a negative number under the root.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random01() * 6.2831853f;
    const Vec3 dir{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    // A lifetime of 8 gives 6 to 10 seconds. The floor of a millisecond applied below keeps life
    // above zero, as appendTo() divides by it.
    const float life = lifetime_ * (0.75f + 0.5f * random01());
    particles_.push_back(Live{t.position() + t.rotation() * local,
                              t.rotation() * dir * speed_ * (0.6f + 0.4f * random01()), 0.0f,
                              std::max(life, 1e-3f)});
}

void ParticleEmitter::emit(int count) {
    for (int i = 0; i < count; ++i) {
        spawn();
    }
}

void ParticleEmitter::simulate(float dt) {
    // Written so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.0f)) {
        return;
    }
    for (Live& p : particles_) {
        p.velocity += gravity_ * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Dead particles go before new ones are emitted, so their places under the cap are free in the
    // same step.
    std::erase_if(particles_, [](const Live& p) { return p.age >= p.life; });
    if (playing_ && rate_ > 0.0f) {
        // The fraction is carried over: at 10 a second and 60 steps a second each step adds about
        // 0.17, so one particle comes out about every sixth step.
        pending_ += rate_ * dt;
        const int n = static_cast<int>(pending_);
        pending_ -= static_cast<float>(n);
        emit(n);
    }
}

void ParticleEmitter::appendTo(std::vector<Particle>& out) const {
    for (const Live& p : particles_) {
        Vec4 c = colour_;
        if (fade_) {
            // Share of life used, from 0 to 1. At 0.05 the first factor below halves the alpha; at
            // 0.9 the second leaves 0.3 of it.
            const float t = p.age / p.life;
            // Fade in briefly and out over the last third, so nothing pops.
            c.a *= std::min(1.0f, t * 10.0f) * std::min(1.0f, (1.0f - t) * 3.0f);
        }
        out.push_back(Particle{p.position, size_, c});
    }
}

} // namespace engine
