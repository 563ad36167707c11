/*
 * Holds the non-template part of content decoding: checked conversion of JSON values to numbers,
 * float lists, object references and templates. Misfits go to ctx.fail, and the code after each
 * such call counts on it not returning. Object paths are checked for kind at once but looked up in
 * a deferred call, while templates are looked up immediately.
 */
#include "engine/core/decode.h"

#include "engine/core/decode_json.h"
#include "engine/core/template_ref.h"

#include <cmath>
#include <limits>

namespace engine {

std::string jsonKind(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::object:
        return "an object";
    default:
        return "a number";
    }
}

long long decodeWhole(const nlohmann::json& j, long long lo, long long hi, LoadContext& ctx) {
    const auto outside = [&] {
        ctx.fail("expected a whole number from " + std::to_string(lo) + " to " +
                 std::to_string(hi) + ", got " + shortJson(j));
    };
    // Must come before the signed test, which is also true for unsigned values:
    // 18446744073709551615 read as long long would turn into -1.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        // A negative `hi` is tested first because the cast would make it a huge positive limit.
        if (hi < 0 || u > static_cast<unsigned long long>(hi)) {
            outside();
        }
        return static_cast<long long>(u);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v < lo || v > hi) {
            outside();
        }
        return v;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 3.0 passes as a whole number, 3.5 does not.
        if (!std::isfinite(d) || d != std::trunc(d)) {
            ctx.fail("expected a whole number, got " + shortJson(j));
        }
        // hi + 1 as a double is exact for every limit of an integer type.
        if (!(d >= static_cast<double>(lo) && d < static_cast<double>(hi) + 1.0)) {
            outside();
        }
        // The range test keeps this cast defined: with `hi` 255, 255.0 gets here and 256.0 does
        // not.
        return static_cast<long long>(d);
    }
    ctx.fail("expected a whole number, got " + jsonKind(j));
}

double decodeNumber(const nlohmann::json& j, double largest, LoadContext& ctx) {
    if (!j.is_number()) {
        ctx.fail("expected a number, got " + jsonKind(j));
    }
    const double d = j.get<double>();
    // Written as a negated comparison so that NaN, which compares false, fails too.
    if (!(std::abs(d) <= largest)) {
        ctx.fail("the number " + shortJson(j) + " is too large");
    }
    return d;
}

void decodeFloats(const nlohmann::json& j, float* out, std::size_t n, LoadContext& ctx) {
    if (!j.is_array() || j.size() != n) {
        ctx.fail("expected a list of " + std::to_string(n) + " numbers, got " + jsonKind(j));
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.fail("expected a list of " + std::to_string(n) + " numbers");
        }
        // The limit is tested while the value is still a double, so 1e39 is refused before the
        // cast to float.
        out[i] = static_cast<float>(
            decodeNumber(j[i], static_cast<double>(std::numeric_limits<float>::max()), ctx));
    }
}

bool deferObjectPath(
    const nlohmann::json& j, LoadContext& ctx,
    std::function<void(GameObject& obj, const std::string& path, LoadContext& c)> resolve) {
    if (j.is_null()) {
        return false;
    }
    if (!j.is_string()) {
        ctx.fail("expected an object path, got " + jsonKind(j));
    }
    std::string path = j.get<std::string>();
    // Path and resolver are captured by value because the call runs after this function has
    // returned.
    ctx.defer([path, resolve = std::move(resolve)](LoadContext& c) {
        GameObject* obj = c.findObject ? c.findObject(path) : nullptr;
        if (!obj) {
            c.fail("no object '" + path + "'");
        }
        resolve(*obj, path, c);
    });
    return true;
}

void deferObjectReference(const nlohmann::json& j, Handle<GameObject>& out, LoadContext& ctx) {
    // `out` is captured by reference, so the field must stay at its address until the deferred
    // call runs; until then it keeps its old value.
    const bool deferred = deferObjectPath(
        j, ctx, [&out](GameObject& obj, const std::string&, LoadContext&) { out = obj.handle(); });
    if (!deferred) {
        out.reset();
    }
}

const std::string& TemplateRef::name() const {
    // Gives an unset reference something lasting to return by reference.
    static const std::string none;
    return target ? target->name : none;
}

void TemplateRef::decodeContent(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.target.reset();
        return;
    }
    if (!j.is_string()) {
        ctx.fail("expected a template name, got " + jsonKind(j));
    }
    const auto name = j.get<std::string>();
    // An unset lookup function counts as not found. The old target is already replaced when the
    // failure is raised.
    out.target = ctx.findTemplate ? ctx.findTemplate(name) : nullptr;
    if (!out.target) {
        ctx.fail("no template '" + name + "'");
    }
}

} // namespace engine
