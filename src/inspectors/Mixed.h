#pragma once

#include <optional>
#include <type_traits>
#include <utility>

// What a pane's control shows for an attribute of the selected objects: the
// one value they share, or why there is none to show.
//
//     Mixed<double> opacity = KPInspectorController::mixedAttribute(nodes, &KPNode::opacity);
//     if (opacity.isValue())
//         slider->setValue(opacity.value());
//     else if (opacity.isMultiple())
//         slider->setMixed();
//
// Two mixed values are equal when their states are and, holding values, the
// values compare equal (so NaN never equals NaN).
template <class T> class Mixed
{
public:
    using ValueType = T;

    enum class State {
        Value,
        NoSelection, // nothing is selected
        Multiple, // the selected objects disagree
        NotApplicable, // the attribute means nothing for the selection
        Unset, // the selected objects have none; the control sets one
    };

    Mixed(const T &value)
        : _state(State::Value)
        , _value(value)
    {
    }
    Mixed(T &&value)
        : _state(State::Value)
        , _value(std::move(value))
    {
    }

    static Mixed noSelection() { return Mixed(State::NoSelection); }
    static Mixed multiple() { return Mixed(State::Multiple); }
    static Mixed notApplicable() { return Mixed(State::NotApplicable); }
    static Mixed unset() { return Mixed(State::Unset); }

    State state() const { return _state; }
    bool isValue() const { return _state == State::Value; }
    bool isNoSelection() const { return _state == State::NoSelection; }
    bool isMultiple() const { return _state == State::Multiple; }
    bool isNotApplicable() const { return _state == State::NotApplicable; }
    bool isUnset() const { return _state == State::Unset; }

    // Only for a value (isValue()).
    const T &value() const { return *_value; }
    T valueOr(const T &fallback) const { return isValue() ? *_value : fallback; }

    friend bool operator==(const Mixed &a, const Mixed &b)
    {
        if (a._state != b._state)
            return false;
        return a._state != State::Value || *a._value == *b._value;
    }

private:
    explicit Mixed(State state)
        : _state(state)
    {
    }

    State _state;
    std::optional<T> _value;
};

// The value type a getter's answer stands for: T for T and for Mixed<T>.
template <class A> struct MixedValueType
{
    using type = A;
};
template <class T> struct MixedValueType<Mixed<T>>
{
    using type = T;
};
