#pragma once
// The search form of a name: what a typed query and the names it is matched against are both
// turned into, so that "уборка" finds "Уборка" and "morning" finds "Morning".

#include <string>

namespace su {

// Latin A-Z and Cyrillic А-Я, Ё lowered; every other byte kept, so the result has the input's
// byte length and a match in it is a match at the same place in the input.
std::string fold(const std::string& text);

}  // namespace su
