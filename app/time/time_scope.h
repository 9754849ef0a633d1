#pragma once
// The period of the time screen: the week or the month of the selected day, or the free period
// with its own dates. Rebuilt every frame from UiState; only the free dates are written back.

#include <string>

struct UiState;

namespace timescreen {

struct Scope {
    std::string from;   // first day, YYYY-MM-DD
    std::string to;     // last day, never before from
    std::string label;  // "week", "month", or "mon 02.03 — fri 06.03" for a free period
    int days = 1;       // from..to inclusive
};

// Period kind 0 is the week of UiState::date (Monday to Sunday), 2 the free period, any other
// value the month of UiState::date. The free period starts on this week's Monday and ends today
// (both taken from `today`) until it has a start of its own; an end before the start (or empty)
// becomes the start. The free dates are stored back into state.
Scope currentScope(UiState& state, const std::string& today);

}  // namespace timescreen
