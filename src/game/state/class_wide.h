#pragma once

#include <cstddef>
#include <functional>

namespace game {

// Puts every class-wide field back to the value it had when the process started: a new game
// (the executable's session, a replay) begins from what a fresh run has.
void resetClassWideFields();
// How many class-wide fields the game has.
std::size_t classWideFieldCount();

namespace detail {
void listClassWideField(std::function<void()> reset);
}

// A field shared by every object of a class and every scene of the run, as a static member is,
// that resetClassWideFields() knows about from its declaration on: a new one cannot be missed.
// Reads and writes like the plain value.
template <class T> class ClassWide {
public:
    explicit ClassWide(T initial) : value_(initial), initial_(initial) {
        detail::listClassWideField([this] { value_ = initial_; });
    }
    ClassWide(const ClassWide&) = delete;
    ClassWide& operator=(const ClassWide&) = delete;

    operator T&() { return value_; }
    operator const T&() const { return value_; }
    ClassWide& operator=(T value) {
        value_ = value;
        return *this;
    }
    ClassWide& operator+=(T by) {
        value_ += by;
        return *this;
    }
    ClassWide& operator-=(T by) {
        value_ -= by;
        return *this;
    }
    T initial() const { return initial_; }

private:
    T value_;
    const T initial_;
};

} // namespace game
