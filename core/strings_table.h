#pragma once
// The rows of the text table, for the lookup and for the checks over every row.

#include <span>

#include "core/text_id.h"

struct StrRow {
    int id;
    const char* ru;
    const char* en;

    // A row is written with its text's name; both languages must take as many arguments as the
    // name says, or the table does not compile.
    template <int Fields>
    consteval StrRow(TextName<Fields> name, const char* ruText, const char* enText)
        : id(static_cast<int>(Str{name})), ru(ruText), en(enText) {
        if (formatArgCount(ru) != Fields || formatArgCount(en) != Fields)
            throw "the text's fields take another number of arguments than its name says";
    }
};

// Every row, in strictly ascending id order.
std::span<const StrRow> strTable();
