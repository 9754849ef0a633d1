#pragma once
// The one shape of a check of what the user typed or chose: the value the input gives, or the
// text of the table that says what is wrong with it (the first check that failed). A form keeps
// that text's id (std::optional<Str>) and shows it where it always does, in the language of the
// frame that draws it.
//
//     Checked<long long> amountOf(const std::string& typed) {
//         if (…) return Refusal{kBadAmount};
//         return amount;
//     }

#include <optional>
#include <utility>

#include "core/strings.h"

// Why an input is refused: the text to show.
struct Refusal {
    Str text;
};

template <class T>
class Checked {
public:
    Checked(T value) : value_(std::move(value)) {}
    Checked(Refusal refusal) : error_(refusal.text) {}

    bool ok() const { return value_.has_value(); }
    const T& value() const { return *value_; }
    // The refusal's text; empty when the input passed.
    std::optional<Str> error() const { return error_; }

private:
    std::optional<T> value_;
    std::optional<Str> error_;
};
