#pragma once

#include "engine/core/component.h"
#include "engine/core/decode.h"
#include "engine/core/field_text.h"
#include "engine/core/value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct FieldInfo : FieldDescription {
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    // The value of a component as a scene file would write it; empty for fields read through a
    // function of their own.
    std::function<std::string(const Component&)> valueText;
    // Out-of-range values would crash or hang the game: the loader pulls them in, with a log line.
    bool clampOnLoad = false;
    std::function<bool(Component&, double lo, double hi)> clamp; // true when it moved a value
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&, const Value&)> call;
};

// What the scene loader, the UI wiring and messages know of a component type.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::type_index baseType = typeid(void);

    const FieldInfo* findField(std::string_view field) const;
    const OperationInfo* findOperation(std::string_view op) const;
};

template <class T> class TypeBuilder;

namespace detail {
// Pulls a number, or each number of a list, into [lo, hi]; true when one moved.
template <class M> bool clampValue(M& v, double lo, double hi) {
    if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
        const double d = static_cast<double>(v);
        if (d < lo || d > hi) {
            v = static_cast<M>(d < lo ? lo : hi);
            return true;
        }
        return false;
    } else if constexpr (IsVector<M>::value || IsArray<M>::value) {
        bool moved = false;
        for (auto& e : v) {
            moved = clampValue(e, lo, hi) || moved;
        }
        return moved;
    } else {
        return false;
    }
}
} // namespace detail

// Maps component type names to their factories, fields and operations.
class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    template <class T> void add(std::string name, void (*describe)(TypeBuilder<T>&));
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<std::string> names() const;

private:
    void insert(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

namespace detail {
template <class A> std::decay_t<A> argumentFrom(const Value& v) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, GameObject*>) {
        if (const auto* h = std::get_if<Handle<GameObject>>(&v)) {
            return h->get();
        }
        return nullptr;
    } else {
        D out{};
        valueAs(v, out);
        return out;
    }
}
} // namespace detail

template <class T> class TypeBuilder : public FieldRules<TypeBuilder<T>> {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A member of T or of one of its bases.
    template <class M, class Owner> TypeBuilder& field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        static_cast<FieldDescription&>(f) = describeField<M>(std::move(name));
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            decode(j, static_cast<T&>(c).*member, ctx);
        };
        f.valueText = [member](const Component& c) {
            return fieldValueText(static_cast<const T&>(c).*member);
        };
        f.clamp = [member](Component& c, double lo, double hi) {
            return detail::clampValue(static_cast<T&>(c).*member, lo, hi);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read through a function, for values that need work when set.
    TypeBuilder& property(std::string name,
                          std::function<void(T&, const nlohmann::json&, LoadContext&)> read) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [read](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            read(static_cast<T&>(c), j, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Besides range, atLeast, help and names (FieldRules), for the field added last:
    // out-of-range values would crash or hang the game, so the loader clamps them.
    TypeBuilder& clampOnLoad() {
        info_.fields.back().clampOnLoad = true;
        return *this;
    }
    // For a field read through a function: the type of its value in a file, for the reference
    // and the checks of enum indexes and records.
    template <class V> TypeBuilder& valueType() {
        FieldInfo& f = info_.fields.back();
        const FieldDescription typed = describeField<V>(f.name);
        f.typeName = typed.typeName;
        f.enumValues = typed.enumValues;
        f.parts = typed.parts;
        return *this;
    }
    // ...and, where T can tell, its current value (the default in the reference).
    template <class R> TypeBuilder& getter(R (T::*get)() const) {
        valueType<std::decay_t<R>>();
        info_.fields.back().valueText = [get](const Component& c) {
            return fieldValueText((static_cast<const T&>(c).*get)());
        };
        return *this;
    }
    template <class M, class Owner> TypeBuilder& shows(M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        valueType<M>();
        info_.fields.back().valueText = [member](const Component& c) {
            return fieldValueText(static_cast<const T&>(c).*member);
        };
        return *this;
    }
    FieldDescription& lastDescription() { return info_.fields.back(); }

    template <class R, class... A> TypeBuilder& op(std::string name, R (T::*method)(A...)) {
        static_assert(sizeof...(A) <= 1, "operations take at most one argument");
        info_.operations.push_back({std::move(name), [method](Component& c, const Value& v) {
                                        if constexpr (sizeof...(A) == 0) {
                                            (static_cast<T&>(c).*method)();
                                        } else {
                                            (static_cast<T&>(c).*
                                             method)(detail::argumentFrom<A...>(v));
                                        }
                                    }});
        return *this;
    }

    // Fields and operations of a registered base type apply to this one too.
    template <class B> TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
void ComponentRegistry::add(std::string name, void (*describe)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    if constexpr (std::is_default_constructible_v<T>) {
        info->create = [] {
            auto c = std::make_unique<T>();
            c->setHooks(Component::hooksOf<T>());
            return std::unique_ptr<Component>(std::move(c));
        };
    }
    TypeBuilder<T> builder(*info);
    describe(builder);
    insert(std::move(info));
}

} // namespace engine

// Registers a component type for scene files under its own name. Use inside the type's namespace:
//   PROWL_COMPONENT(StatusC) { t.field("health", &StatusC::health).op("Death", &StatusC::Death); }
#define PROWL_COMPONENT(Type) PROWL_COMPONENT_NAMED(Type, #Type)
#define PROWL_COMPONENT_NAMED(Type, Name)                                                          \
    static void prowlDescribe##Type(::engine::TypeBuilder<Type>& t);                               \
    [[maybe_unused]] static const bool prowlRegistered##Type =                                     \
        (::engine::ComponentRegistry::instance().add<Type>(Name, &prowlDescribe##Type), true);     \
    static void prowlDescribe##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& t)
