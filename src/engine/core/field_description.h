#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a field of a component or of a nested record is, for the content check and the reference
// `prowl --list-components` prints.
struct FieldDescription {
    std::string name;
    std::string typeName;
    std::vector<std::string> enumValues; // in index order
    std::string help;
    // Numbers outside are reported by the content check.
    std::optional<double> min, max;
    // What the value names ("clip", "texture"), looked up by the content check in NameChecks.
    std::string nameKind;
    // A record's own fields (of each item, for a list of records).
    std::vector<FieldDescription> parts;
};

// Name, type, enum values and record parts of a field of type M (field_text.h).
template <class M> FieldDescription describeField(std::string name);

// Chained after adding a field, by the builders of components and of records.
template <class Builder> class FieldRules {
public:
    Builder& range(double lo, double hi) {
        last().min = lo;
        last().max = hi;
        return self();
    }
    Builder& atLeast(double lo) {
        last().min = lo;
        return self();
    }
    Builder& help(std::string text) {
        last().help = std::move(text);
        return self();
    }
    Builder& names(std::string kind) {
        last().nameKind = std::move(kind);
        return self();
    }

private:
    Builder& self() { return static_cast<Builder&>(*this); }
    FieldDescription& last() { return self().lastDescription(); }
};

} // namespace engine
