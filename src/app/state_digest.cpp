#include "app/state_digest.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "game/combat/status_c.h"
#include "game/quest/quest_manager.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <string_view>

namespace app {

namespace {

// FNV-1a taken a 64-bit word at a time (bytes at a time costs too much when it runs every frame),
// with a final avalanche so nearby states do not give nearby numbers.
class Hash {
public:
    void word(std::uint64_t v) { h_ = (h_ ^ v) * 0x100000001B3ull; }
    void i32(std::int32_t v) { word(static_cast<std::uint32_t>(v)); }
    void f32(float v) { word(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { word(std::bit_cast<std::uint64_t>(v)); }
    // Length first, so "ab"+"c" and "a"+"bc" differ.
    void text(std::string_view s) {
        word(s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            word(w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, s.data() + i, s.size() - i);
        word(tail);
    }
    std::uint64_t value() const {
        std::uint64_t z = h_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

} // namespace

void StateDigest::collect() {
    engine::World& world = world_;
    membership_ = world.membership();
    // Storage order changes as objects come and go; creation order does not. Each list comes
    // nearly in creation order already, so each is put right by insertion and the four merged;
    // sorting the lot afresh every frame cost more than the rest of the digest.
    cast_.clear();
    std::size_t runs[5] = {0, 0, 0, 0, 0};
    int run = 0;
    auto add = [&](engine::GameObject& o, const game::StatusC* status) {
        cast_.push_back({o.serial(), static_cast<std::uint32_t>(cast_.size()), &o, status});
    };
    for (const char* tag : {"Player", "Enemy", "Ally"}) {
        for (engine::GameObject* o : world.findWithTagIncludingHidden(tag)) {
            add(*o, nullptr);
        }
        runs[++run] = cast_.size();
    }
    for (const game::StatusC* s : world.findObjectsOfType<game::StatusC>(true)) {
        add(s->gameObject(), s);
    }
    runs[++run] = cast_.size();
    const auto before = [](const Member& a, const Member& b) {
        if (a.serial != b.serial) {
            return a.serial < b.serial;
        }
        if ((a.status != nullptr) != (b.status != nullptr)) {
            return a.status != nullptr;
        }
        return a.order < b.order;
    };
    for (int r = 0; r < 4; ++r) {
        const auto first = cast_.begin() + static_cast<std::ptrdiff_t>(runs[r]);
        const auto last = cast_.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]);
        for (auto i = first; i != last; ++i) {
            for (auto j = i; j != first && before(*j, *(j - 1)); --j) {
                std::iter_swap(j, j - 1);
            }
        }
        if (r > 0) {
            merged_.clear();
            std::merge(cast_.begin(), first, first, last, std::back_inserter(merged_), before);
            std::copy(merged_.begin(), merged_.end(), cast_.begin());
        }
    }
    // An object both tagged and with statistics is taken once, with its first listed statistics.
    cast_.erase(std::unique(cast_.begin(), cast_.end(),
                            [](const Member& a, const Member& b) { return a.serial == b.serial; }),
                cast_.end());
}

std::uint64_t StateDigest::operator()() {
    const engine::SettingsStore& settings = settings_;
    Hash h;
    for (const std::string& key : settings.keys()) {
        h.text(key);
        if (const engine::SettingsValue* v = settings.find(key)) {
            if (const auto* i = std::get_if<std::int32_t>(v)) {
                h.word(0);
                h.i32(*i);
            } else {
                h.word(1);
                h.text(std::get<std::string>(*v));
            }
        }
    }

    if (membership_ != world_.membership()) {
        collect();
    }
    for (const Member& m : cast_) {
        const engine::GameObject& o = *m.object;
        h.word(m.serial);
        // A root's world position is its local one; asking for it would build its matrix.
        const engine::Transform& t = o.transform();
        const engine::Vec3 p = t.parent() ? t.position() : t.localPosition();
        h.f32(p.x);
        h.f32(p.y);
        h.f32(p.z);
        h.word((o.activeSelf() ? 1u : 0u) | (o.activeInHierarchy() ? 2u : 0u));
        if (m.status) {
            h.i32(m.status->health);
        }
    }

    if (auto* quest = world_.findObjectOfType<game::QuestManager>(true)) {
        h.i32(quest->questId);
        for (const int amount : *quest->Amount) {
            h.i32(amount);
        }
        h.f64(quest->time);
    }
    return h.value();
}

std::uint64_t stateDigest(engine::World& world, const engine::SettingsStore& settings) {
    return StateDigest(world, settings)();
}

} // namespace app
