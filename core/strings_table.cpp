#include "core/strings_table.h"

namespace {

// trL finds rows with lower_bound, so a new row must keep ids ascending.
constexpr StrRow kTable[] = {
    {0, "Plumtide", "Plumtide"},
    {1, "Готово", "Ready"},
};

}  // namespace

std::span<const StrRow> strTable() { return kTable; }
