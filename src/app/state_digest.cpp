#include "app/state_digest.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "game/combat/status_c.h"
#include "game/quest/quest_manager.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <vector>

namespace app {

namespace {

class Fnv {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h_ = (h_ ^ p[i]) * 0x100000001B3ull;
        }
    }
    void u64(std::uint64_t v) { bytes(&v, sizeof v); }
    void i32(std::int32_t v) { bytes(&v, sizeof v); }
    void f32(float v) { i32(std::bit_cast<std::int32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    // Length first, so "ab"+"c" and "a"+"bc" differ.
    void text(std::string_view s) {
        u64(s.size());
        bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

} // namespace

std::uint64_t stateDigest(engine::World& world, const engine::SettingsStore& settings) {
    Fnv h;
    for (const std::string& key : settings.keys()) {
        h.text(key);
        if (const engine::SettingsValue* v = settings.find(key)) {
            if (const auto* i = std::get_if<std::int32_t>(v)) {
                h.i32(0);
                h.i32(*i);
            } else {
                h.i32(1);
                h.text(std::get<std::string>(*v));
            }
        }
    }

    std::vector<engine::GameObject*> cast;
    for (const char* tag : {"Player", "Enemy", "Ally"}) {
        const auto tagged = world.findWithTagIncludingHidden(tag);
        cast.insert(cast.end(), tagged.begin(), tagged.end());
    }
    for (game::StatusC* s : world.findObjectsOfType<game::StatusC>(true)) {
        cast.push_back(&s->gameObject());
    }
    // Index order changes as objects come and go; creation order does not.
    std::sort(cast.begin(), cast.end(),
              [](const engine::GameObject* a, const engine::GameObject* b) {
                  return a->serial() < b->serial();
              });
    cast.erase(std::unique(cast.begin(), cast.end()), cast.end());
    for (engine::GameObject* o : cast) {
        if (o->destroyed()) {
            continue;
        }
        h.u64(o->serial());
        const engine::Vec3 p = o->transform().position();
        h.f32(p.x);
        h.f32(p.y);
        h.f32(p.z);
        h.i32((o->activeSelf() ? 1 : 0) | (o->activeInHierarchy() ? 2 : 0));
        if (const auto* status = o->getComponent<game::StatusC>()) {
            h.i32(status->health);
        }
    }

    if (auto* quest = world.findObjectOfType<game::QuestManager>(true)) {
        h.i32(quest->questId);
        for (const int amount : *quest->Amount) {
            h.i32(amount);
        }
        h.f64(quest->time);
    }
    return h.value();
}

} // namespace app
