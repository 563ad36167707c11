/*
 * Turns JSON values into C++ fields according to their type. decode picks one branch at compile
 * time and calls itself for list items and, through RecordBuilder's stored readers, for the fields
 * of nested records. Handles are filled by deferred calls that keep a reference to the field, so
 * decoded data must not move before those have run. Errors go through LoadContext, and a value may
 * be partly written when one is raised.
 */
#pragma once

#include "engine/core/field_description.h"
#include "engine/core/handle.h"
#include "engine/core/load_context.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

#include <array>
#include <climits>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Declared early because the concepts and decode name it; the full class is needed only when a
// record type is instantiated.
template <class T> class RecordBuilder;

// Enums decode from their index, or from a name when EnumNames<T> lists them in order.
template <class T> struct EnumNames;

// Tested first in decode, so a type with its own decodeContent bypasses the built-in branches.
template <class T>
concept HasContentDecoder = requires(const nlohmann::json& j, T& t, LoadContext& c) {
    T::decodeContent(j, t, c);
};
template <class T>
concept IsRecord = requires(RecordBuilder<T>& r) {
    T::describe(r);
};
// Without a names list, an enum decodes from its index alone.
template <class T>
concept HasEnumNames = requires {
    EnumNames<T>::names;
};

template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class E, std::size_t N> struct IsArray<std::array<E, N>> : std::true_type {};
// `Target` exists only in the Handle specialisation, so it may be named only after IsHandle has
// matched.
template <class T> struct IsHandle : std::false_type {};
template <class U> struct IsHandle<Handle<U>> : std::true_type { using Target = U; };

std::string jsonKind(const nlohmann::json& j);
constexpr std::pair<long long, long long> kIntRange{INT_MIN, INT_MAX};
// The whole number `j` holds, within [lo, hi]; a located error for anything else, so no value
// is cast into a type that cannot hold it.
long long decodeWhole(const nlohmann::json& j, long long lo, long long hi, LoadContext& ctx);
// An index into `names`. One it has no name for stops the load; the content check notes it and
// reads on (nothing, leaving the field as it was), so one file shows all its faults.
template <class Names>
std::optional<long long> decodeEnumIndex(const nlohmann::json& j, const Names& names,
                                         LoadContext& ctx);
// A number no larger in size than `largest` (the field type's limit).
double decodeNumber(const nlohmann::json& j, double largest, LoadContext& ctx);
void decodeFloats(const nlohmann::json& j, float* out, std::size_t n, LoadContext& ctx);
// Reads an object path and hands `resolve` the object it names once the whole file exists;
// false, with nothing deferred, for null (no object).
bool deferObjectPath(
    const nlohmann::json& j, LoadContext& ctx,
    std::function<void(GameObject& obj, const std::string& path, LoadContext& c)> resolve);
// Resolves a reference once the whole file exists: objects by path, components on that object.
void deferObjectReference(const nlohmann::json& j, Handle<GameObject>& out, LoadContext& ctx);
template <class C>
void deferComponentReference(const nlohmann::json& j, Handle<C>& out, LoadContext& ctx);

// Branch order matters: bool is also an integral type, so it has to be matched before the general
// integer branch.
template <class T> void decode(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if constexpr (HasContentDecoder<T>) {
        T::decodeContent(j, out, ctx);
    } else if constexpr (std::is_same_v<T, bool>) {
        // Takes true, false, 0 and 1; the number 2, the float 1.0 and strings fail.
        if (j.is_boolean()) {
            out = j.get<bool>();
        } else if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1)) {
            out = j.get<long long>() == 1;
        } else {
            ctx.fail("expected true or false, got " + jsonKind(j));
        }
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_number_integer()) {
            if constexpr (HasEnumNames<T>) {
                // An empty result means the problem was reported during a check, and the field
                // stays as it was.
                if (const auto index = decodeEnumIndex(j, EnumNames<T>::names, ctx)) {
                    out = static_cast<T>(*index);
                }
            } else {
                out = static_cast<T>(decodeWhole(j, kIntRange.first, kIntRange.second, ctx));
            }
            return;
        }
        if constexpr (HasEnumNames<T>) {
            if (j.is_string()) {
                const auto name = j.get<std::string>();
                // The position in the list becomes the value, so names must follow the enum's
                // values from 0 without gaps: the third name gives 2.
                int i = 0;
                for (std::string_view n : EnumNames<T>::names) {
                    if (n == name) {
                        out = static_cast<T>(i);
                        return;
                    }
                    ++i;
                }
                ctx.fail("unknown value '" + name + "'");
            }
        }
        ctx.fail("expected an enum value, got " + jsonKind(j));
    } else if constexpr (std::is_integral_v<T>) {
        constexpr auto lo = static_cast<long long>(std::numeric_limits<T>::min());
        // Unsigned 64-bit types reach past LLONG_MAX, so their limit is cut to it. Smaller types
        // keep their own: an 8-bit unsigned field takes 0 to 255, and 300 fails instead of
        // wrapping to 44.
        constexpr long long hi =
            std::numeric_limits<T>::max() > static_cast<unsigned long long>(LLONG_MAX)
                ? LLONG_MAX
                : static_cast<long long>(std::numeric_limits<T>::max());
        out = static_cast<T>(decodeWhole(j, lo, hi, ctx));
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(
            decodeNumber(j, static_cast<double>(std::numeric_limits<T>::max()), ctx));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) {
            ctx.fail("expected a string, got " + jsonKind(j));
        }
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                         std::is_same_v<T, Vec4>) {
        // Writes straight into the vector's components; the list must hold exactly as many numbers
        // as the vector has.
        decodeFloats(j, &out[0], static_cast<std::size_t>(T::length()), ctx);
    } else if constexpr (std::is_same_v<T, Quat>) {
        if (j.is_array() && j.size() == 4) {
            float q[4];
            decodeFloats(j, q, 4, ctx);
            // Content lists x, y, z, w while the constructor takes w first. Normalising makes it a
            // unit rotation: [0, 0, 0, 2] becomes Quat(2, 0, 0, 0), then the identity.
            out = glm::normalize(Quat(q[3], q[0], q[1], q[2]));
        } else {
            // Any other shape must be three numbers, so a list of five is reported as not being a
            // list of 3.
            Vec3 e;
            decodeFloats(j, &e[0], 3, ctx);
            out = eulerDegrees(e);
        }
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        if (!j.is_array()) {
            ctx.fail("expected a list, got " + jsonKind(j));
        }
        if constexpr (IsVector<T>::value) {
            // Clearing first gives each item default values; resize alone would keep old contents
            // in fields the JSON leaves out.
            out.clear();
            // Sized in full before any item is read, because deferred handles refer to the items
            // and growing the vector later would move them.
            out.resize(j.size());
        } else if (j.size() != out.size()) {
            ctx.fail("expected a list of " + std::to_string(out.size()) + " items");
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Puts the item's index, such as [2], into the location of errors raised while reading
            // it.
            LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
            decode(j[i], out[i], ctx);
        }
    } else if constexpr (IsHandle<T>::value) {
        using Target = typename IsHandle<T>::Target;
        if constexpr (std::is_same_v<Target, GameObject>) {
            deferObjectReference(j, out, ctx);
        } else {
            deferComponentReference<Target>(j, out, ctx);
        }
    } else if constexpr (IsRecord<T>) {
        if (!j.is_object()) {
            ctx.fail("expected an object, got " + jsonKind(j));
        }
        // Described once: every item of a long list reads through the same fields.
        static const RecordBuilder<T> builder = [] {
            RecordBuilder<T> b;
            T::describe(b);
            return b;
        }();
        builder.read(j, out, ctx);
    } else {
        // The condition depends on T, so it fires only when an unsupported type instantiates this
        // branch.
        static_assert(sizeof(T) == 0, "no content decoder for this field type");
    }
}

// Fields of a nested record (a struct inside a component, lists of them).
template <class T> class RecordBuilder : public FieldRules<RecordBuilder<T>> {
public:
    // The member's type M is known only here, so the matching decode call is wrapped in a
    // std::function; fields of different types can then share one list.
    template <class M> RecordBuilder& field(std::string name, M T::*member) {
        fields_.push_back({describeField<M>(std::move(name)),
                           [member](const nlohmann::json& j, T& rec, LoadContext& ctx) {
                               decode(j, rec.*member, ctx);
                           }});
        return *this;
    }

    std::vector<FieldDescription> descriptions() const {
        std::vector<FieldDescription> out;
        for (const auto& f : fields_) {
            out.push_back(f.description);
        }
        return out;
    }
    // Needs at least one field added before. The reference lasts until the next field call, which
    // may move the list.
    FieldDescription& lastDescription() { return fields_.back().description; }

    // Walks the JSON's keys, not the described fields, so a field missing from the JSON keeps the
    // value it had in `out`.
    void read(const nlohmann::json& j, T& out, LoadContext& ctx) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Field* f = nullptr;
            // The search runs to the end, so with two fields of the same name the later one is
            // used.
            for (const auto& candidate : fields_) {
                if (candidate.description.name == it.key()) {
                    f = &candidate;
                }
            }
            // Opened before the unknown-field test so that this error carries the key too.
            LoadContext::FieldScope scope(ctx, it.key());
            if (!f) {
                ctx.fail("unknown field");
            }
            f->read(it.value(), out, ctx);
        }
    }

private:
    struct Field {
        FieldDescription description;
        std::function<void(const nlohmann::json&, T&, LoadContext&)> read;
    };
    std::vector<Field> fields_;
};

template <class Names>
std::optional<long long> decodeEnumIndex(const nlohmann::json& j, const Names& names,
                                         LoadContext& ctx) {
    // Accepts the full range so that a bad index gets the message below, which lists the names,
    // rather than a plain range error.
    const long long index = decodeWhole(j, LLONG_MIN, LLONG_MAX, ctx);
    // With three names, 0 to 2 pass, while 3 and -1 go on to the message.
    if (index >= 0 && index < static_cast<long long>(std::size(names))) {
        return index;
    }
    std::string known;
    for (std::string_view n : names) {
        known += (known.empty() ? "" : ", ") + std::string(n);
    }
    const std::string problem = "no value " + std::to_string(index) + " (one of " + known + ")";
    // A normal load ends here; only a content check goes on to report the problem and return
    // nothing.
    if (!ctx.checking()) {
        ctx.fail(problem);
    }
    ctx.report(problem);
    return std::nullopt;
}

template <class C>
void deferComponentReference(const nlohmann::json& j, Handle<C>& out, LoadContext& ctx) {
    const bool deferred =
        deferObjectPath(j, ctx, [&out](GameObject& obj, const std::string& path, LoadContext& c) {
            // Looked up in the deferred call, when the object named by the path has been found.
            C* comp = obj.getComponent<C>();
            if (!comp) {
                c.fail("object '" + path + "' has no component of the field's type");
            }
            out = comp->template handle<C>();
        });
    if (!deferred) {
        // Null clears the handle at once; a path leaves the old value in place until the deferred
        // call sets it.
        out.reset();
    }
}

} // namespace engine

// describeField, used by RecordBuilder above, is defined there; every user of a record needs it.
#include "engine/core/field_text.h"
