#pragma once
// A money operation made by hand, for the tests that fill a ledger.

#include <string>

#include "store/finance_repository.h"

inline FinanceTransaction manualOperation(long long person, FinanceKind kind, long long amount, const std::string& date,
                                          const std::string& label = "Food", const std::string& note = "") {
    FinanceTransaction t;
    t.person_id = person;
    t.kind = kind;
    t.amount_minor = amount;
    t.date = date;
    t.category = label;
    t.note = note;
    t.created_via = "gui";
    return t;
}
